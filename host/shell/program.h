#pragma once
// Program start of the host console: creates every screen once, in the fixed
// order, inside one show window, and shows the launcher.
#include "host/kit/app_context.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class Bank;
class Broadcaster;
class BroadcastFanout;
class BuzzRouter;
class NetServer;
class WebServer;
class RemoteHub;
class OscLink;
class Dialogs;
class ConsoleDialogs;
class ShowModel;
class StageLink;
class Screen;
class ShowWindow;
class ConsoleWindow;
class ScreenArrangement;
class LauncherScreen;

class HostProgram : public QObject {
    Q_OBJECT
public:
    // dialogs: null = the real message boxes.
    explicit HostProgram(const QString &folder, Dialogs *dialogs = nullptr, QObject *parent = nullptr);
    ~HostProgram() override;

    // Creates the screens and runs the launcher's show step.
    void start();
    AppContext &context() { return m_ctx; }
    ShowWindow *window() const { return m_window.get(); }
    // The operator console's window (null before start(); hidden while the
    // show runs in one window).
    ConsoleWindow *consoleWindow() const { return m_console.get(); }
    ScreenArrangement *arrangement() const { return m_arrangement.get(); }
    // quizdesk --console: the console as a second window even on one screen.
    void setConsoleForced(bool on) { m_consoleForced = on; }
    static bool consoleFromArguments(const QStringList &args) { return args.contains(QStringLiteral("--console")); }
    // The program sets the screens' scale factors (the product; off in tests
    // of other things and when the user has set Qt's own).
    void setScalesScreens(bool on) { m_scalesScreens = on; }
    LauncherScreen *launcher() const { return m_launcher; }
    Screen *screen(ScreenId id) const;
    // Screens by object name ("Tshow_main", "Tfrm_grbdt", ...), for tests.
    Screen *screen(const QString &name) const;
    // The network server (null before start()).
    NetServer *network() const { return m_net.get(); }
    // The show model the stage publishes into and the console follows.
    ShowModel *showModel() const { return m_ctx.show; }
    // The show's dialogs: every notice goes to the message log; with a console
    // window set (setConsole) the stage shows no box.
    ConsoleDialogs *showDialogs() const { return m_showDialogs.get(); }
    // The phone and scoreboard pages' server (null before start(), when
    // switched off or when its port could not be bound).
    WebServer *web() const { return m_web.get(); }
    // The presenter's remote pages (null while the pages are off).
    RemoteHub *remote() const { return m_web ? m_remote : nullptr; }
    // The web port for this run instead of the setting (0: any free port).
    void setWebPort(quint16 port) { m_webPort = port; m_webPortSet = true; }
    // Show control over OSC ([外部控制]; null before start()).
    OscLink *osc() const { return m_osc; }
    // Where every broadcast goes (null before start()).
    BroadcastFanout *broadcasts() const { return m_fanout.get(); }

    // Parses --folder DIR; defaults to the executable's folder.
    static QString folderFromArguments(const QStringList &args, const QString &appDir);
    // The server's port (47710 in the product; 0 = any free port, for tests).
    // Takes effect at start().
    void setNetworkPort(quint16 port) { m_port = port; m_portSet = true; }
    // The screen chosen for the stage before the application started (see
    // stage_setup.h); unset, the window chooses by the setting itself.
    void setStageScreen(const QString &name) { m_stageScreen = name; }
    // --port N on the command line (development and end-to-end tests).
    static std::optional<quint16> portFromArguments(const QStringList &args);

private:
    void startWebServer();
    quint16 m_port = 0;
    quint16 m_webPort = 0;
    bool m_webPortSet = false;
    QString m_stageScreen;
    bool m_consoleForced = false;
    bool m_scalesScreens = false;
    bool m_portSet = false;
    class AnswerHub *m_answers = nullptr; // the phones' side of every team answering at once
    AppContext m_ctx;
    std::unique_ptr<Dialogs> m_ownDialogs;
    std::unique_ptr<ConsoleDialogs> m_showDialogs;
    std::unique_ptr<Bank> m_bank;
    std::unique_ptr<BuzzRouter> m_router;
    std::unique_ptr<NetServer> m_net;
    std::unique_ptr<BroadcastFanout> m_fanout;
    std::unique_ptr<WebServer> m_web;
    std::unique_ptr<ShowWindow> m_window;
    // After the stage window: deleted first, handing its screens back.
    std::unique_ptr<ConsoleWindow> m_console;
    std::unique_ptr<ScreenArrangement> m_arrangement;
    StageLink *m_stageLink = nullptr;
    RemoteHub *m_remote = nullptr;
    OscLink *m_osc = nullptr;
    LauncherScreen *m_launcher = nullptr;
    QList<Screen *> m_screens;
};
