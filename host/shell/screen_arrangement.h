#pragma once
// Puts the stage window and the operator console on the screens, following
// the screens as they come and go: a projector plugged in during the show
// takes the stage (and the console moves to the operator's screen), a screen
// removed brings both back to the one that is left, without a restart. The
// choice is stage_plan::arrange(); the stage's screen gets the scale factor
// that fits the 1024 x 768 stage to it, the other screens none.
//
// A setting [系统设置] "投影屏幕" that names no screen falls back to the
// automatic choice and says so in the show's message list.
#include <QObject>
#include <QPointer>
#include <QString>

#include "host/kit/stage_plan.h"

struct AppContext;
class ConsoleWindow;
class QScreen;
class QWidget;
class ShowWindow;

class ScreenArrangement : public QObject {
    Q_OBJECT
public:
    ScreenArrangement(AppContext &ctx, ShowWindow *stage, ConsoleWindow *console, QWidget *backdrop,
                      QObject *parent = nullptr);

    // [系统设置] "投影屏幕" (a name or number; "" or "0": automatic).
    void setStageSetting(const QString &setting) { m_setting = setting; }
    // A console window also on a single screen.
    void setConsoleAsked(bool on) { m_consoleAsked = on; }
    // Whether this program sets the screens' scale factors (off when the
    // user has set Qt's own through the environment, and in tests of other
    // things). Changes after the start need Qt's private scaling interface;
    // without it a screen plugged in later keeps the factor it came with.
    void setScalesScreens(bool on) { m_scales = on; }
    static bool canRescale();

    // Chooses the screens and places and shows both windows.
    void arrange();
    const WindowPlan &plan() const { return m_plan; }

signals:
    void arranged();

private:
    void scheduleArrange();
    void setFactor(QScreen *screen, qreal factor);

    AppContext &m_ctx;
    QPointer<ShowWindow> m_stage;
    QPointer<ConsoleWindow> m_console;
    QPointer<QWidget> m_backdrop;
    QString m_setting;
    bool m_consoleAsked = false;
    bool m_scales = false;
    bool m_pending = false;
    WindowPlan m_plan;
    QString m_reportedFallback; // the setting and screens last reported
};
