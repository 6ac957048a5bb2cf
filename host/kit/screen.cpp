#include "host/kit/screen.h"

#include "host/kit/stage_plan.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <QTimer>
#include <QVBoxLayout>

Screen::Screen(QWidget *parent) : QWidget(parent)
{
    setFixedSize(1024, 768);
    setAttribute(Qt::WA_StyledBackground, true);
}

bool Screen::isOnTop() const { return m_stack && m_stack->top() == this; }

void Screen::closeScreen()
{
    if (m_stack)
        m_stack->pop(this);
}

ScreenStack::ScreenStack(QWidget *parent) : QStackedWidget(parent) {}

void ScreenStack::adopt(Screen *s)
{
    s->m_stack = this;
    if (indexOf(s) < 0)
        addWidget(s);
}

bool ScreenStack::contains(Screen *s) const
{
    for (const Entry &e : m_stack)
        if (e.screen == s)
            return true;
    return false;
}

Screen *ScreenStack::top() const { return m_stack.isEmpty() ? nullptr : m_stack.last().screen.data(); }

bool ScreenStack::push(Screen *s, std::function<void()> onReturn)
{
    if (!s || contains(s))
        return false;
    adopt(s);
    m_stack.append({s, std::move(onReturn)});
    setCurrentWidget(s);
    s->setFocus();
    if (!s->onShow()) {
        // The show step failed and reported why: the screen closes again.
        pop(s);
        return false;
    }
    emit topChanged(s);
    return true;
}

void ScreenStack::pop(Screen *s)
{
    if (m_stack.isEmpty() || m_stack.last().screen != s)
        return;
    Entry e = m_stack.takeLast();
    s->onClose();
    if (Screen *t = top()) {
        setCurrentWidget(t);
        t->setFocus();
    }
    if (e.onReturn)
        e.onReturn();
    // The continuation may have pushed another screen; activate whatever is on top.
    if (Screen *t = top()) {
        if (t != s) {
            setCurrentWidget(t);
            t->onActivate();
        }
    }
    emit topChanged(top());
}

ShowWindow::ShowWindow(QWidget *parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    m_stack = new ScreenStack(this);
    m_stack->setGeometry(0, 0, stage_plan::kWidth, stage_plan::kHeight);
    placeOnScreen();
}

QRect ShowWindow::stageRect() const { return m_stack->geometry(); }

void ShowWindow::placeOnScreen()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QList<StageScreen> list;
    for (QScreen *s : screens)
        list.append({s->name(), s->geometry(), s == QGuiApplication::primaryScreen()});
    const StagePlan plan = stage_plan::choose(list, m_stageScreen);
    const QRect stage(0, 0, stage_plan::kWidth, stage_plan::kHeight);
    if (plan.screen < 0) {
        setGeometry(stage);
        m_stack->setGeometry(stage);
        return;
    }
    QScreen *target = screens[plan.screen];
    const QRect g = target->geometry();
    if (windowHandle())
        windowHandle()->setScreen(target);
    // A fractional scale factor may leave the screen a pixel short of the stage.
    if (g.width() >= stage.width() - 1 && g.height() >= stage.height() - 1) {
        setGeometry(g);
        m_stack->setGeometry(stage_plan::stageRect(g.size()));
    } else {
        setGeometry(QRect(g.topLeft(), stage.size()));
        m_stack->setGeometry(stage);
    }
}

void ShowWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}
