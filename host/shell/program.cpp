#include "host/shell/program.h"

#include "host/bank/bank.h"
#include "host/bank/ui/editor_screen.h"
#include "host/bank/ui/question_maintenance_screen.h"
#include "host/buzz/buzz_entry.h"
#include "host/buzz/buzz_gate.h"
#include "host/buzz/net_server.h"
#include "host/console/console_panel.h"
#include "host/console/console_window.h"
#include "host/kit/picture_box.h"
#include "host/show/score_file.h"
#include "host/web/web_server.h"
#include "host/shell/launcher.h"
#include "host/shell/screen_arrangement.h"
#include "host/media/qt_players.h"
#include "host/media/volume.h"
#include "common/broadcaster.h"
#include "common/broadcast_fanout.h"
#include "common/message_log.h"
#include "host/buzz/station_registry.h"
#include "host/kit/dialogs.h"
#include "host/console/stage_link.h"
#include "host/show/show_model.h"
#include "host/web/answer_hub.h"
#include "host/buzz/ui/device_test_screen.h"
#include "host/kit/placeholder_screen.h"
#include "host/kit/screen.h"
#include "host/show/ui/round_screen.h"
#include "host/show/ui/control_screen.h"
#include "host/screens/ui/ceremony_screens.h"
#include "host/screens/ui/countdown_screen.h"
#include "host/screens/ui/leaderboard_screen.h"
#include "host/screens/ui/lottery_screen.h"
#include "host/screens/ui/team_display_screen.h"
#include "host/config/ui/settings_screen.h"
#include "host/bank/ui/import_screen.h"
#include "host/web/ui/join_screen.h"
#include "host/web/ui/remote_address_view.h"
#include "host/web/remote_hub.h"
#include "host/show/show_engine.h"
#include "host/osc/osc_link.h"
#include "host/screens/score_record_commands.h"

#include <QApplication>
#include <malloc.h>

HostProgram::HostProgram(const QString &folder, Dialogs *dialogs, QObject *parent)
    : QObject(parent), m_ctx(folder)
{
#ifdef M_ARENA_MAX
    // The network, serial and media threads each got a malloc arena of their
    // own, and over a long show their freed blocks stayed resident: two arenas
    // keep a show's memory flat and well below that (the memory soak
    // benchmark shows both). MALLOC_ARENA_MAX in the environment still wins.
    if (qEnvironmentVariableIsEmpty("MALLOC_ARENA_MAX"))
        mallopt(M_ARENA_MAX, 2);
#endif
    if (!dialogs) {
        m_ownDialogs = std::make_unique<WidgetDialogs>();
        dialogs = m_ownDialogs.get();
    }
    // Every notice and error of the show is kept in the message log; the
    // boxes go to the stage only while there is no console.
    m_ctx.messages = new MessageLog(this);
    // Every row is kept on disk too, in the program folder (as it is then).
    m_ctx.messages->setDayFile([ctx = &m_ctx](const QDate &day) { return ctx->folder.messageLogFile(day); });
    m_ctx.show = new ShowModel(this);
    m_ctx.engine = new ShowEngine(m_ctx.show, this);
    m_showDialogs = std::make_unique<ConsoleDialogs>(*dialogs, m_ctx.messages);
    m_showDialogs->setSource([model = m_ctx.show] {
        return model->screenCaption().isEmpty() ? QStringLiteral("主程序") : model->screenCaption();
    });
    m_ctx.dialogs = m_showDialogs.get();
    // The show's score history goes to the day's record; "撤销计分" and
    // "导出成绩" run from any view.
    m_ctx.engine->setHistoryFile([this](const QDate &day) { return m_ctx.folder.scoreHistoryFile(day); });
    m_ctx.engine->setRoundNames([this](int round) { return m_ctx.settings.roundName(round).trimmed(); });
    new ScoreRecordCommands(*m_ctx.show, *m_ctx.engine, m_ctx.folder, m_ctx.settings, m_ctx.messages,
                            [this](bool error, const QString &text) {
                                if (!m_ctx.dialogs)
                                    return;
                                error ? m_ctx.dialogs->error(text) : m_ctx.dialogs->info(text);
                            },
                            this);
    // One volume for the whole program, applied to every player and clip.
    m_ctx.volume = new Volume(this);
    m_ctx.clips = new ResourceSoundClips(this);
    m_ctx.volume->attach(m_ctx.clips);
    m_ctx.players = new QtPlayerFactory(m_ctx.volume, this);
}

HostProgram::~HostProgram()
{
    // No record may reach a screen while the screens are being destroyed.
    if (m_web)
        m_web->stop();
    if (m_net)
        m_net->stop();
    m_ctx.messages->setDayFile({}); // the folder goes before the log
    m_arrangement.reset();
    m_console.reset();
}

QString HostProgram::folderFromArguments(const QStringList &args, const QString &appDir)
{
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--folder") && i + 1 < args.size())
            return args[i + 1];
        if (args[i].startsWith(QLatin1String("--folder=")))
            return args[i].mid(9);
    }
    return appDir;
}

std::optional<quint16> HostProgram::portFromArguments(const QStringList &args)
{
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--port")) {
            bool ok = false;
            const uint v = args[i + 1].toUInt(&ok);
            if (ok && v <= 65535)
                return quint16(v);
        }
    return std::nullopt;
}

Screen *HostProgram::screen(ScreenId id) const { return m_ctx.screens.get(id); }

Screen *HostProgram::screen(const QString &name) const
{
    for (Screen *s : m_screens)
        if (s->objectName() == name)
            return s;
    return nullptr;
}

void HostProgram::start()
{
    // Notices of the start (ports, settings, bank) wait until the windows are
    // arranged, then go where every later notice goes.
    m_showDialogs->holdNotices();
    m_window = std::make_unique<ShowWindow>();
    m_window->setWindowTitle(QStringLiteral("主界面"));
    m_ctx.stack = m_window->stack();
    // Buzz-ins and test presses reach whichever screen installs itself here.
    m_router = std::make_unique<BuzzRouter>();
    m_ctx.buzzRouter = m_router.get();
    // Every buzz-in is judged by the gate at its arrival; the round screen
    // drives the gate's window and shows its verdicts.
    // A child of the program: deleted after the server and the screens.
    auto *gate = new BuzzGate(this);
    m_router->setBuzzSink(gate);
    m_ctx.gate = gate;
    m_ctx.stations = new StationRegistry(this);
    m_ctx.show->setParts(gate, m_ctx.stations, m_ctx.messages);
    // The screen on top and its control bar, published as screens change.
    m_stageLink = new StageLink(m_ctx.stack, m_ctx.show, this);
    // Lighting desks, video mixers and button decks ([外部控制]): a further
    // view of the show model, set again whenever the settings are saved.
    // Made before the screens, so it hears each change of the model before
    // the stage starts painting it (a podium lights with the verdict, not
    // after the result panel is drawn).
    m_osc = new OscLink(*m_ctx.show, this);
    m_osc->apply(OscLink::configFrom(m_ctx.settings));

    // Screens and data modules, once each, in the program's start order. Every
    // screen is registered under its ScreenId, through which the others open it.
    auto add = [&](ShowScreen *s) {
        m_screens << s;
        m_ctx.screens.add(s->id(), s);
        m_ctx.stack->adopt(s);
        return s;
    };
    auto placeholder = [&](ScreenId id, const char *caption) {
        return add(new PlaceholderScreen(m_ctx, id, QString::fromUtf8(caption)));
    };
    m_launcher = new LauncherScreen(m_ctx, m_window.get());
    add(m_launcher);
    add(new ControlScreen(m_ctx));
    add(new RoundScreen(m_ctx));
    auto *maintenance = new MaintenanceScreen(m_ctx);
    add(maintenance);
    auto *editor = new QuestionEditorScreen(m_ctx);
    add(editor);
    maintenance->setEditor(editor);
    m_bank = std::make_unique<Bank>();
    m_ctx.bank = m_bank.get();
    add(new LeaderboardScreen(m_ctx));
    add(new SettingsScreen(m_ctx));
    add(new TitleScreen(m_ctx));
    add(new TeamDisplayScreen(m_ctx));
    add(new DeviceTestScreen(m_ctx));
    add(new AwardScreen(m_ctx));
    add(new CountdownScreen(m_ctx));
    add(new PublicityScreen(m_ctx));
    add(new CountUpScreen(m_ctx));
    add(new LotteryScreen(m_ctx));
    add(new ImportScreen(m_ctx));
    add(new RulesScreen(m_ctx));
    add(new JoinScreen(m_ctx));
    // The network data module last: the server listens from here on. A taken
    // port is reported once and the show runs on without network clients.
    const quint16 port = m_portSet ? m_port : NetServer::kProductPort;
    m_net = std::make_unique<NetServer>(port);
    m_net->setHostKeyAddresses(m_ctx.settings.hostKeyAddresses());
    m_net->setMaxConnections(m_ctx.settings.maxConnections());
    m_net->setMaxConnectionsPerAddress(m_ctx.settings.maxConnectionsPerAddress());
    m_net->setStations(m_ctx.stations); // who holds each station, shown on the device test screen
    m_net->setGate(gate); // presses judged on the network thread
    m_net->setTestSink(m_router.get());
    // Every record goes to all receivers (the TCP clients; later the web pages).
    m_fanout = std::make_unique<BroadcastFanout>();
    m_fanout->add(m_net.get());
    m_ctx.broadcaster = m_fanout.get();
    if (!m_net->start())
        m_showDialogs->post(true, QStringLiteral("网络"),
                            QStringLiteral("网络服务无法在端口 %1 启动（%2），抢答器客户端将无法连接。")
                                .arg(port)
                                .arg(m_net->errorText()));
    startWebServer();
    if (auto *join = m_ctx.screens.get<JoinScreen>(ScreenId::Join))
        join->setServer(m_web.get());
    // The OSC link (made before the screens) follows the settings screen.
    if (auto *settings = m_ctx.screens.get<SettingsScreen>(ScreenId::Settings))
        connect(settings, &SettingsScreen::saved, m_osc, [this] { m_osc->apply(OscLink::configFrom(m_ctx.settings)); });
    // The presenter's address: in the console ("主持人手机"), or without one
    // on the control screen by Shift+J.
    const RemoteAddressView::Source presenterAddress = [this](QString *problem) {
        if (!m_web)
            *problem = QStringLiteral("手机网页未开启，主持人手机不可用");
        return RemoteHub::venueRemoteUrl(m_web.get());
    };
    if (auto *control = m_ctx.screens.get<ControlScreen>(ScreenId::Control))
        control->setPresenterCard(new RemoteAddressView(presenterAddress, true));

    m_launcher->setTargets(m_ctx.screens.get(ScreenId::Control), m_ctx.screens.get(ScreenId::BankMaintenance),
                           m_ctx.screens.get(ScreenId::DeviceTest), m_ctx.screens.get(ScreenId::Settings));
    connect(m_launcher, &LauncherScreen::exitRequested, qApp, &QApplication::quit);

    // The preparation screens belong to the operator: with a console window
    // they show there while the stage holds its backdrop.
    for (ScreenId id : {ScreenId::Launcher, ScreenId::BankMaintenance, ScreenId::QuestionEditor, ScreenId::QuestionImport,
                        ScreenId::Settings, ScreenId::DeviceTest})
        if (Screen *s = m_ctx.screens.get(id))
            s->setOperatorScreen(true);
    auto *backdrop = new PictureBox;
    backdrop->setObjectName(QStringLiteral("stage_backdrop"));
    backdrop->setFixedSize(1024, 768);
    backdrop->setFallback(QColor(8, 18, 48), QColor(8, 18, 48), 0);
    backdrop->load(m_ctx.folder.picture(QStringLiteral("主界面.jpg")));
    m_window->stack()->addWidget(backdrop);

    m_console = std::make_unique<ConsoleWindow>(m_ctx.dialogs);
    m_console->setWindowTitle(QStringLiteral("操作台 - %1").arg(QApplication::applicationDisplayName()));
    m_console->attach(m_ctx.stack);
    m_console->setPanel(new ConsolePanel(*m_ctx.show, m_ctx.volume));
    m_console->addStripButton(new RemoteButton(presenterAddress));
    connect(m_console.get(), &ConsoleWindow::endShowRequested, qApp, &QApplication::quit);
    m_arrangement = std::make_unique<ScreenArrangement>(m_ctx, m_window.get(), m_console.get(), backdrop);
    m_arrangement->setStageSetting(m_stageScreen.isEmpty() ? m_ctx.settings.stageScreen() : m_stageScreen);
    m_arrangement->setConsoleAsked(m_consoleForced || m_ctx.settings.consoleWindow());
    m_arrangement->setScalesScreens(m_scalesScreens);
    m_window->setStageScreen(m_stageScreen.isEmpty() ? m_ctx.settings.stageScreen() : m_stageScreen);
    // While the console is shown the stage shows no message box.
    connect(m_arrangement.get(), &ScreenArrangement::arranged, this, [this] {
        m_showDialogs->setConsole(m_console->isVisible() ? m_console.get() : nullptr);
    });
    m_arrangement->arrange();
    m_console->setMessages(m_ctx.messages);
    m_ctx.stack->push(m_launcher);
    m_showDialogs->releaseNotices();
}

void HostProgram::startWebServer()
{
    // [网络设置] 网页端口 (0 = no pages); a test run on any free network port
    // takes any free web port as well.
    int port = m_ctx.settings.webPort();
    if (m_webPortSet)
        port = m_webPort;
    else if (m_portSet && m_port == 0 && port != 0)
        port = -1;
    if (port == 0)
        return;
    m_web = std::make_unique<WebServer>(quint16(port < 0 ? 0 : port));
    m_web->setGate(m_ctx.gate);
    m_web->setStations(m_ctx.stations);
    m_web->setMessages(m_ctx.messages);
    m_web->setMaxConnectionsPerAddress(m_ctx.settings.maxConnectionsPerAddress()); // as the TCP server
    // The presenter's remote: a further view of the show model with a token
    // of its own, shown only by the console (or by Shift+J without one).
    if (!m_remote)
        m_remote = new RemoteHub(*m_ctx.show, this);
    m_remote->attach(*m_web);
    // What the pages show before the first broadcast.
    const ScoreFile scores(m_ctx.folder.scoresIni());
    // A setting that is not a number is reported by the screens that use it;
    // here the pages just start without scores until the first broadcast.
    int teams = 0;
    int base = 0;
    try {
        teams = m_ctx.settings.teamCount();
        base = m_ctx.settings.baseScore();
    } catch (const ConversionError &) {
        teams = 0;
        base = 0;
    }
    QStringList names;
    QList<int> values;
    for (int s = 1; s <= 12; ++s) {
        names << scores.teamName(s);
        values << (s <= teams ? base + scores.storedScore(s).value_or(0) : base);
    }
    m_web->setShowFacts(names, teams, values);
    // Every team answering at once: the phones' answers and answer views.
    if (!m_answers)
        m_answers = new AnswerHub(*m_ctx.show, this);
    m_answers->attach(*m_web);
    if (!m_web->start()) {
        const QString text = QStringLiteral("手机网页服务无法在端口 %1 启动（%2），手机将无法加入。")
                                 .arg(port)
                                 .arg(m_web->errorText());
        m_showDialogs->post(true, QStringLiteral("网络"), text);
        m_web.reset();
        return;
    }
    m_fanout->add(m_web.get());
}
