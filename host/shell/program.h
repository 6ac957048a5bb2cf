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
class Dialogs;
class Screen;
class ShowWindow;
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
    LauncherScreen *launcher() const { return m_launcher; }
    Screen *screen(ScreenId id) const;
    // Screens by object name ("Tshow_main", "Tfrm_grbdt", ...), for tests.
    Screen *screen(const QString &name) const;
    // The network server (null before start()).
    NetServer *network() const { return m_net.get(); }
    // The phone and scoreboard pages' server (null before start(), when
    // switched off or when its port could not be bound).
    WebServer *web() const { return m_web.get(); }
    // The web port for this run instead of the setting (0: any free port).
    void setWebPort(quint16 port) { m_webPort = port; m_webPortSet = true; }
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
    bool m_portSet = false;
    AppContext m_ctx;
    std::unique_ptr<Dialogs> m_ownDialogs;
    std::unique_ptr<Bank> m_bank;
    std::unique_ptr<BuzzRouter> m_router;
    std::unique_ptr<NetServer> m_net;
    std::unique_ptr<BroadcastFanout> m_fanout;
    std::unique_ptr<WebServer> m_web;
    std::unique_ptr<ShowWindow> m_window;
    LauncherScreen *m_launcher = nullptr;
    QList<Screen *> m_screens;
};
