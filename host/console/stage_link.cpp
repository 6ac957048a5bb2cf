#include "host/console/stage_link.h"

#include "host/kit/screen.h"
#include "host/show/show_model.h"

#include <QAbstractButton>
#include <QEvent>
#include <QTimer>

namespace {
const QString kControlBar = QStringLiteral("Panel_kongzhitai");
}

StageLink::StageLink(ScreenStack *stack, ShowModel *model, QObject *parent)
    : QObject(parent), m_stack(stack), m_model(model)
{
    connect(stack, &ScreenStack::topChanged, this, &StageLink::topChanged);
    connect(model, &ShowModel::commandRequested, this, &StageLink::run);
    // Captions and enabled states follow what the stage does ("计时开始" and
    // "计时停止", "主持人键" in buzz mode 4 only).
    connect(model, &ShowModel::countdownChanged, this, &StageLink::publishActions);
    connect(model, &ShowModel::buzzChanged, this, &StageLink::publishActions);
    topChanged(stack->top());
}

void StageLink::publish() { topChanged(m_stack ? m_stack->top() : nullptr); }

void StageLink::topChanged(Screen *top)
{
    for (QAbstractButton *b : barButtons())
        b->removeEventFilter(this);
    m_top = top;
    m_model->setScreen(top ? top->objectName() : QString(), top ? top->windowTitle() : QString());
    for (QAbstractButton *b : barButtons())
        b->installEventFilter(this);
    publishActions();
}

QList<QAbstractButton *> StageLink::barButtons() const
{
    QList<QAbstractButton *> out;
    if (!m_top)
        return out;
    QWidget *bar = m_top->findChild<QWidget *>(kControlBar);
    if (!bar)
        return out;
    for (QAbstractButton *b : bar->findChildren<QAbstractButton *>()) {
        if (b->objectName().isEmpty() || b->isHidden())
            continue;
        out << b;
    }
    // In the order the bar was built: from left to right, a pair stacked in
    // one place from top to bottom.
    return out;
}

void StageLink::publishActions()
{
    if (!m_top)
        return;
    QList<ShowAction> actions;
    for (QAbstractButton *b : barButtons())
        actions << ShowAction{b->objectName(), b->text(), b->isEnabled()};
    m_model->setActions(m_top->objectName(), actions);
}

bool StageLink::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::EnabledChange && !m_pending) {
        // Several buttons change together: one publication after them.
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            publishActions();
        });
    }
    return QObject::eventFilter(o, e);
}

void StageLink::run(const ShowCommand &c)
{
    if (c.kind != ShowCommand::Kind::Action || !m_top || !m_top->isOnTop())
        return;
    for (QAbstractButton *b : barButtons())
        if (b->objectName() == c.action) {
            b->click(); // exactly what the stage's button does
            publishActions();
            return;
        }
}
