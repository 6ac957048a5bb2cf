#include "host/shell/screen_arrangement.h"

#include "common/message_log.h"
#include "host/console/console_window.h"
#include "host/kit/app_context.h"
#include "host/kit/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#ifdef QD_RESCALE_SCREENS
#include <QtGui/private/qhighdpiscaling_p.h>
#endif

ScreenArrangement::ScreenArrangement(AppContext &ctx, ShowWindow *stage, ConsoleWindow *console, QWidget *backdrop,
                                     QObject *parent)
    : QObject(parent), m_ctx(ctx), m_stage(stage), m_console(console), m_backdrop(backdrop)
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    connect(app, &QGuiApplication::screenAdded, this, &ScreenArrangement::scheduleArrange);
    connect(app, &QGuiApplication::screenRemoved, this, &ScreenArrangement::scheduleArrange);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &ScreenArrangement::scheduleArrange);
}

bool ScreenArrangement::canRescale()
{
#ifdef QD_RESCALE_SCREENS
    return true;
#else
    return false;
#endif
}

void ScreenArrangement::scheduleArrange()
{
    // Several screens may change at once (a projector replaces another); one
    // arrangement after the last of them.
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        arrange();
    });
}

void ScreenArrangement::setFactor(QScreen *screen, qreal factor)
{
    if (!m_scales)
        return;
#ifdef QD_RESCALE_SCREENS
    // Qt keeps these factors by screen name, and the two X screens of one
    // display may have the same name: a factor held by the screen object
    // itself comes first, so each screen keeps its own.
    const bool changes = qAbs(screen->devicePixelRatio() - factor) >= 1e-9;
    screen->setProperty("_q_scaleFactor", factor);
    if (changes)
        QHighDpiScaling::setScreenFactor(screen, factor); // also lays the screen out again
#else
    Q_UNUSED(screen)
    Q_UNUSED(factor)
#endif
}

void ScreenArrangement::arrange()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QList<StageScreen> list;
    for (QScreen *s : screens)
        list.append({s->name(), QRect(s->geometry().topLeft(), s->size() * s->devicePixelRatio()),
                     s == QGuiApplication::primaryScreen()});
    m_plan = stage_plan::arrange(list, m_setting, m_consoleAsked);
    if (m_plan.stage.screen < 0)
        return; // no screen at all: the windows stay where they are until one comes

    QScreen *stageScreen = screens[m_plan.stage.screen];
    if (m_plan.stage.fellBack) {
        QStringList names;
        for (const StageScreen &s : list)
            names << s.name;
        const QString key = m_setting + QLatin1Char('|') + names.join(QLatin1Char(','));
        if (key != m_reportedFallback && m_ctx.messages)
            m_ctx.messages->post(ShowMessage::Level::Warning, QStringLiteral("屏幕"),
                                 QStringLiteral("投影屏幕“%1”不存在（现有屏幕：%2），舞台显示在 %3 上。")
                                     .arg(m_setting.trimmed(), names.join(QStringLiteral("、")), stageScreen->name()));
        m_reportedFallback = key;
    } else {
        m_reportedFallback.clear();
    }

    // Factors first, so each window is laid out once at its screen's scale.
    for (int i = 0; i < screens.size(); ++i)
        setFactor(screens[i], i == m_plan.stage.screen ? m_plan.stage.qtFactor() : 1.0);

    ScreenStack *stack = m_stage ? m_stage->stack() : nullptr;
    if (m_console && m_plan.console >= 0) {
        QScreen *consoleScreen = screens[m_plan.console];
        if (stack)
            stack->setOperatorHost(m_console->operatorArea(), m_backdrop);
        m_console->setScreen(consoleScreen);
        if (m_console->windowHandle() && m_console->windowHandle()->screen() != consoleScreen)
            m_console->windowHandle()->setScreen(consoleScreen);
        const QRect area = consoleScreen->availableGeometry();
        if (m_plan.sharedScreen()) {
            // A rehearsal on one screen: the console over part of the stage.
            const QSize size(area.width() * 3 / 4, area.height() * 3 / 4);
            m_console->setWindowState(Qt::WindowNoState);
            m_console->setGeometry(QRect(area.topLeft() + QPoint(area.width() - size.width(), area.height() - size.height()) / 2, size));
            m_console->show();
        } else {
            m_console->setGeometry(area);
            m_console->showMaximized();
        }
    } else {
        if (stack)
            stack->setOperatorHost(nullptr, nullptr);
        if (m_console)
            m_console->hide();
    }
    if (m_stage) {
        m_stage->placeOn(stageScreen);
        m_stage->show();
        if (m_plan.sharedScreen() && m_console)
            m_console->raise();
    }
    emit arranged();
}
