// The stage and the operator console on the screens: a laptop with a
// projector beside it (Qt's offscreen platform with two virtual screens),
// screens plugged in and removed during the show, a stage setting that names
// no screen, keys typed in the console, closing the console, start-up
// notices and the notice strip. With QD_GRAB_DIR set, both windows are saved
// as PNG.
#include "common/message_log.h"
#include "common/ui/key_script_widgets.h"
#include "common/key_script.h"
#include "host/bank/bank.h"
#include "host/console/console_window.h"
#include "host/console/notice_strip.h"
#include "host/show/show_model.h"
#include "host/kit/screen.h"
#include "host/screens/lottery_draw.h"
#include "host/screens/ui/lottery_screen.h"
#include "host/shell/program.h"
#include "host/shell/screen_arrangement.h"
#include "tests/support/fixture.h"
#include "tests/support/scripted_dialogs.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QTcpServer>
#include <QStackedWidget>
#include <QtTest>
#include <qpa/qplatformnativeinterface.h>

namespace {
QJsonObject screenJson(const QString &name, int x, QSize size)
{
    return QJsonObject{{"name", name}, {"x", x}, {"y", 0}, {"width", size.width()}, {"height", size.height()},
                       {"logicalDpi", 96}, {"logicalBaseDpi", 96}, {"dpr", 1}};
}

const QSize kLaptop(1366, 768), kProjector(1920, 1080);

QByteArray screensConfig(const QList<QJsonObject> &screens)
{
    QJsonArray list;
    for (const QJsonObject &s : screens)
        list.append(s);
    return QJsonDocument(QJsonObject{{"screens", list}}).toJson();
}

// Plugs screens in and out: the offscreen platform takes a new screen list
// while the program runs, as a display server reports a projector.
void setScreens(const QList<QJsonObject> &screens)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    using SetConfiguration = void (*)(const QJsonObject &, QPlatformNativeInterface *);
    auto set = reinterpret_cast<SetConfiguration>(native->nativeResourceForIntegration("setConfiguration"));
    QVERIFY(set);
    set(QJsonDocument::fromJson(screensConfig(screens)).object(), native);
}

QScreen *screenNamed(const QString &name)
{
    for (QScreen *s : QGuiApplication::screens())
        if (s->name() == name)
            return s;
    return nullptr;
}

void grab(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("QD_GRAB_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    w->grab().save(QStringLiteral("%1/%2.png").arg(dir, name));
}
} // namespace

class TestScreens : public QObject {
    Q_OBJECT
private slots:
    void init();
    void stageOnProjectorConsoleOnLaptop();
    void keysTypedInTheConsoleReachTheShow();
    void screensPluggedInAndRemovedMoveTheWindows();
    void settingNamingNoScreenFallsBackAndSaysSo();
    void consoleWindowSettingOnOneScreen();
    void closingTheConsoleAsksFirst();
    void startWithBothPortsTakenShowsNoBox();
    void consoleEntriesGiveTheShowKeysBack();
    void lotteryWriteFailureIsTheConsoles();

private:
    struct Run {
        ProgramFolderFixture fx;
        ScriptedDialogs dialogs;
        std::unique_ptr<HostProgram> program;
        explicit Run(const QString &stageSetting = {}, bool consoleForced = false, const QString &consoleSetting = {},
                     const std::function<void(HostProgram &)> &beforeStart = {})
        {
            fx.copyDefaultFolder();
            if (!stageSetting.isNull())
                IniFile(fx.path("config/config.ini")).write("系统设置", "投影屏幕", stageSetting);
            if (!consoleSetting.isNull())
                IniFile(fx.path("config/config.ini")).write("系统设置", "操作台窗口", consoleSetting);
            program = std::make_unique<HostProgram>(fx.root(), &dialogs);
            program->setNetworkPort(0);
            program->setScalesScreens(true);
            program->setConsoleForced(consoleForced);
            if (beforeStart)
                beforeStart(*program);
            program->start();
        }
        ShowWindow *stage() const { return program->window(); }
        ConsoleWindow *console() const { return program->consoleWindow(); }
        ScreenStack *stack() const { return program->context().stack; }
    };
};

void TestScreens::init()
{
    // Every test starts on the laptop (primary) with the projector plugged in.
    const QList<QScreen *> now = QGuiApplication::screens();
    if (now.size() == 2 && now[0]->name() == QLatin1String("eDP-1") && now[1]->name() == QLatin1String("HDMI-1"))
        return;
    // The laptop alone first, so that it is the primary screen, then the projector.
    setScreens({screenJson("eDP-1", 0, kLaptop)});
    setScreens({screenJson("eDP-1", 0, kLaptop), screenJson("HDMI-1", 1366, kProjector)});
    QTRY_COMPARE(QGuiApplication::screens().size(), 2);
    QCOMPARE(QGuiApplication::primaryScreen()->name(), QString("eDP-1"));
}

void TestScreens::stageOnProjectorConsoleOnLaptop()
{
    Run r;
    QScreen *projector = screenNamed("HDMI-1"), *laptop = screenNamed("eDP-1");
    QVERIFY(projector && laptop);
    QVERIFY(r.stage()->isVisible());
    QCOMPARE(r.stage()->screen(), projector);
    QCOMPARE(r.stage()->geometry(), projector->geometry());
    if (ScreenArrangement::canRescale())
        QCOMPARE(projector->devicePixelRatio(), 1.40625); // 1080 / 768: the stage fills the projector's height
    QVERIFY(r.console()->isVisible());
    QCOMPARE(r.console()->screen(), laptop);
    QCOMPARE(laptop->devicePixelRatio(), 1.0);

    // The launcher is the operator's: it shows in the console, and the stage
    // holds its backdrop.
    Screen *launcher = r.stack()->top();
    QCOMPARE(launcher->objectName(), QString("Tfrm_main"));
    QCOMPARE(launcher->window(), r.console());
    QVERIFY(launcher->isVisible());
    QCOMPARE(r.stack()->currentWidget()->objectName(), QString("stage_backdrop"));
    grab(r.stage(), "two_screens_stage_launcher");
    grab(r.console(), "two_screens_console_launcher");

    // The contest control screen goes on the stage; the console shows its panel.
    QTest::mouseClick(launcher->findChild<QWidget *>("Label1"), Qt::LeftButton);
    Screen *control = r.stack()->top();
    QCOMPARE(control->objectName(), QString("Tshow_main"));
    QCOMPARE(control->window(), r.stage());
    QCOMPARE(r.stack()->currentWidget(), control);
    QVERIFY(!r.console()->showsOperatorScreen());
    // The projector shows only the stage: the control bar's buttons are the
    // console's, V still shows them on the stage.
    QWidget *bar = control->findChild<QWidget *>("Panel_kongzhitai");
    QVERIFY(bar && !bar->isVisible());
    QTest::keyClick(control, Qt::Key_V);
    QVERIFY(bar->isVisible());
    QTest::keyClick(control, Qt::Key_V);
    QVERIFY(!bar->isVisible());
    grab(r.stage(), "two_screens_stage_control");
    grab(r.console(), "two_screens_console_control");

    // Settings from the control screen's launcher again: back in the console.
    QTest::keyClick(control, Qt::Key_Escape);
    QCOMPARE(r.stack()->top(), launcher);
    QVERIFY(r.console()->showsOperatorScreen());
    QTest::mouseClick(launcher->findChild<QWidget *>("Label4"), Qt::LeftButton);
    QCOMPARE(r.stack()->top()->objectName(), QString("Tfrm_cssz"));
    QCOMPARE(r.stack()->top()->window(), r.console());
    QCOMPARE(r.stack()->currentWidget()->objectName(), QString("stage_backdrop"));
}

void TestScreens::keysTypedInTheConsoleReachTheShow()
{
    Run r;
    QTest::mouseClick(r.stack()->top()->findChild<QWidget *>("Label1"), Qt::LeftButton);
    QCOMPARE(r.stack()->top()->objectName(), QString("Tshow_main"));
    // The console does not leave its focus in a score field of the panel,
    // where show keys would be typed as text.
    QWidget *focus = r.console()->focusWidget();
    QVERIFY2(!focus || !focus->testAttribute(Qt::WA_InputMethodEnabled), focus ? qPrintable(focus->objectName()) : "");
    // Page Up in the console window opens the team display on the stage.
    QWidget *panel = r.console()->panel();
    QTest::keyClick(panel, Qt::Key_PageUp);
    QCOMPARE(r.stack()->top()->objectName(), QString("Tfrm_xsdw"));
    QTest::keyClick(r.console(), Qt::Key_Escape);
    QCOMPARE(r.stack()->top()->objectName(), QString("Tshow_main"));

    // A text field of the console keeps what is typed into it.
    auto *field = new QLineEdit(r.console()->panel());
    field->show();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_PageUp);
    QTest::keyClicks(field, "12");
    QCOMPARE(field->text(), QString("12"));
    QCOMPARE(r.stack()->top()->objectName(), QString("Tshow_main"));
}

void TestScreens::screensPluggedInAndRemovedMoveTheWindows()
{
    Run r;
    QTest::mouseClick(r.stack()->top()->findChild<QWidget *>("Label1"), Qt::LeftButton);
    Screen *control = r.stack()->top();

    // The projector is unplugged: one window on the laptop, every screen in it.
    setScreens({screenJson("eDP-1", 0, kLaptop)});
    QTRY_VERIFY(!r.console()->isVisible());
    QScreen *laptop = screenNamed("eDP-1");
    QCOMPARE(r.stage()->screen(), laptop);
    QCOMPARE(r.stage()->geometry(), laptop->geometry());
    QCOMPARE(r.stack()->currentWidget(), control);
    // Without the console the stage's control bar is the operator's again.
    QWidget *bar = control->findChild<QWidget *>("Panel_kongzhitai");
    QVERIFY(bar && bar->isVisible());
    QTest::keyClick(control, Qt::Key_Escape);
    QCOMPARE(r.stack()->top()->window(), r.stage()); // the launcher on the stage, as with one screen

    // A 1280 x 720 television plugged in late takes the stage, scaled down to
    // fit; the console comes back on the laptop with the launcher in it.
    setScreens({screenJson("eDP-1", 0, kLaptop), screenJson("HDMI-2", 1366, QSize(1280, 720))});
    QTRY_VERIFY(r.console()->isVisible());
    QScreen *tv = screenNamed("HDMI-2");
    QTRY_COMPARE(r.stage()->screen(), tv);
    QCOMPARE(r.console()->screen(), screenNamed("eDP-1"));
    QCOMPARE(r.stack()->top()->window(), r.console());
    QVERIFY(r.stack()->top()->isVisible());
    QVERIFY(r.console()->showsOperatorScreen());
    // Qt keeps its factor 1 there; the window draws the stage smaller.
    QCOMPARE(tv->devicePixelRatio(), 1.0);
    QCOMPARE(r.stage()->drawnScale(), 0.9375);
    QCOMPARE(r.stage()->geometry(), tv->geometry());
    const QRect stage(r.stack()->mapToGlobal(QPoint(0, 0)), r.stack()->mapToGlobal(QPoint(1023, 767)));
    QVERIFY(tv->geometry().contains(stage));
    QCOMPARE(stage.size(), QSize(960, 720));

    // A rehearsal asks for the console on one screen: the television goes,
    // both windows stay on the laptop.
    r.program->arrangement()->setConsoleAsked(true);
    setScreens({screenJson("eDP-1", 0, kLaptop)});
    QTRY_COMPARE(QGuiApplication::screens().size(), 1);
    QTRY_VERIFY(r.program->arrangement()->plan().sharedScreen());
    QCOMPARE(r.stage()->screen(), screenNamed("eDP-1"));
    QVERIFY(r.console()->isVisible());
    QCOMPARE(r.console()->screen(), screenNamed("eDP-1"));
    QVERIFY(r.stack()->top()->isVisible()); // the launcher, in the console
    grab(r.stage(), "one_screen_stage");
    grab(r.console(), "one_screen_console");
}

void TestScreens::settingNamingNoScreenFallsBackAndSaysSo()
{
    Run r("VGA-9");
    QCOMPARE(r.stage()->screen(), screenNamed("HDMI-1")); // the automatic choice
    auto screenMessages = [](const Run &run) {
        QList<ShowMessage> found;
        for (const ShowMessage &m : run.program->context().messages->messages())
            if (m.text.contains("投影屏幕"))
                found << m;
        return found;
    };
    const QList<ShowMessage> log = screenMessages(r);
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0].level, ShowMessage::Level::Warning);
    QVERIFY2(log[0].text.contains("VGA-9") && log[0].text.contains("HDMI-1"), qPrintable(log[0].text));
    QVERIFY(r.dialogs.all().join("").indexOf("VGA-9") < 0); // listed, not a box on the stage
    // A setting that names a screen that is there says nothing.
    Run named("eDP-1");
    QCOMPARE(named.stage()->screen(), screenNamed("eDP-1"));
    QCOMPARE(named.console()->screen(), screenNamed("HDMI-1"));
    QVERIFY(screenMessages(named).isEmpty());
}

void TestScreens::consoleWindowSettingOnOneScreen()
{
    setScreens({screenJson("eDP-1", 0, kLaptop)});
    QTRY_COMPARE(QGuiApplication::screens().size(), 1);
    {
        Run plain(QString(), false, "0");
        QVERIFY(!plain.console()->isVisible());
        QCOMPARE(plain.stack()->top()->window(), plain.stage());
    }
    for (const auto &[setting, forced] : {std::pair{QString("1"), false}, std::pair{QString("0"), true}}) {
        Run r(QString(), forced, setting);
        QVERIFY(r.console()->isVisible());
        QCOMPARE(r.console()->screen(), r.stage()->screen());
        QCOMPARE(r.stack()->top()->window(), r.console()); // the launcher in the console
        QVERIFY(r.stack()->top()->isVisible());
        QCOMPARE(r.stack()->currentWidget()->objectName(), QString("stage_backdrop"));
    }
}

void TestScreens::closingTheConsoleAsksFirst()
{
    Run r;
    QSignalSpy ended(r.console(), &ConsoleWindow::endShowRequested);
    QObject::disconnect(r.console(), &ConsoleWindow::endShowRequested, qApp, nullptr);
    r.dialogs.yesNoAnswers = {false};
    QVERIFY(!r.console()->close());
    QCOMPARE(r.dialogs.questions.size(), 1);
    QVERIFY(r.console()->isVisible());
    QCOMPARE(ended.size(), 0);
    r.dialogs.yesNoAnswers = {true};
    QVERIFY(r.console()->close());
    QCOMPARE(ended.size(), 1);
}

int main(int argc, char **argv)
{
    // The offscreen platform's screens are set by init(), as a display
    // server reports them.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screens.moc"

// Laptop + projector, and both the buzzer port and the web port already taken
// (another copy of the program): the program starts without any box, each
// failure is one entry in the message list, the strip above the console shows
// it over whatever the console holds, and a key script opening the bank
// screen runs to its end while the projector holds the stage alone.
void TestScreens::startWithBothPortsTakenShowsNoBox()
{
    QTcpServer buzzers, pages;
    QVERIFY(buzzers.listen(QHostAddress::Any, 0));
    QVERIFY(pages.listen(QHostAddress::Any, 0));
    const auto takenPorts = [&](HostProgram &p) {
        p.setNetworkPort(buzzers.serverPort());
        p.setWebPort(pages.serverPort());
        // A bank that is there already: its start says nothing.
        QVERIFY(Bank().open(p.context().folder.database()));
    };
    Run r(QString(), false, QString(), takenPorts);
    QVERIFY2(r.dialogs.all().isEmpty(), qPrintable(r.dialogs.all().join("|")));
    QVERIFY(!r.program->web());
    QStringList network;
    for (const ShowMessage &m : r.program->context().messages->messages())
        if (m.source == QStringLiteral("网络")) {
            QCOMPARE(m.level, ShowMessage::Level::Error);
            network << m.text;
        }
    QCOMPARE(network.size(), 2);
    QVERIFY2(network[0].contains(QString::number(buzzers.serverPort())), qPrintable(network[0]));
    QVERIFY2(network[1].contains(QString::number(pages.serverPort())), qPrintable(network[1]));

    WidgetKeyScriptTarget target([&r]() -> QWidget * { return r.stack()->top(); });
    target.addWindow(QStringLiteral("console"), [&r]() -> QWidget * { return r.console(); });
    KeyScript script(*KeyScript::parse(QStringLiteral("click:Label2,until:console:NoticeStrip")), &target);
    QSignalSpy done(&script, &KeyScript::finished);
    script.start();
    QTRY_COMPARE(done.size(), 1);
    Screen *bank = r.stack()->top();
    QCOMPARE(bank, r.program->screen(ScreenId::BankMaintenance));
    QCOMPARE(bank->window(), r.console());
    QVERIFY(r.console()->showsOperatorScreen());

    NoticeStrip *strip = r.console()->noticeStrip();
    QVERIFY(strip->isVisible());
    QVERIFY2(strip->text().contains(network[1]), qPrintable(strip->text()));
    QCOMPARE(strip->unseenErrors(), 2);
    // The projector holds the stage alone; no box anywhere.
    QScreen *projector = screenNamed("HDMI-1");
    for (QWidget *w : QApplication::topLevelWidgets()) {
        QVERIFY(!(qobject_cast<QMessageBox *>(w) && w->isVisible()));
        if (w->isVisible() && w->screen() == projector)
            QCOMPARE(w, static_cast<QWidget *>(r.stage()));
    }
    QCOMPARE(r.stack()->currentWidget()->objectName(), QString("stage_backdrop"));

    // A later notice raised on the preparation screen (an import refused) is
    // the strip's newest; the unseen errors stay counted until the list opens.
    r.program->context().dialogs->info(QStringLiteral("数据源中没有可导入的题目，没有导入。"));
    QVERIFY2(strip->text().contains(QStringLiteral("没有导入")), qPrintable(strip->text()));
    QVERIFY2(strip->text().contains(QStringLiteral("2 条错误未看")), qPrintable(strip->text()));
    QVERIFY(r.dialogs.all().isEmpty());
    grab(r.console(), "ports_taken_console_bank");
    grab(r.stage(), "ports_taken_stage");
    strip->click();
    QVERIFY(strip->listWindow() && strip->listWindow()->isVisible());
    auto *list = strip->listWindow()->findChild<QTableWidget *>("console_messages");
    QCOMPARE(list->rowCount(), r.program->context().messages->messages().size());
    QVERIFY(list->item(list->rowCount() - 1, 2)->text().contains(QStringLiteral("没有导入")));
    QCOMPARE(strip->unseenErrors(), 0);
    QVERIFY(!strip->text().contains(QStringLiteral("未看")));
    strip->listWindow()->close();

    // On one screen, without a console, the start-up notices are boxes that
    // do not wait for an answer, one per failure.
    setScreens({screenJson("eDP-1", 0, kLaptop)});
    QTRY_COMPARE(QGuiApplication::screens().size(), 1);
    Run alone(QString(), false, "0", takenPorts);
    QVERIFY(!alone.console()->isVisible());
    QCOMPARE(alone.dialogs.startupNotices, alone.dialogs.errors);
    QCOMPARE(alone.dialogs.errors.size(), 2);
}

// A number typed in the console (the control screen's round box, an entry of
// a station, the round screen's station box) and ended with Enter gives the
// show's keys back: the next key reaches the stage (Page Up opens the team
// display, Space opens or closes the buzz window).
void TestScreens::consoleEntriesGiveTheShowKeysBack()
{
    Run r;
    QTest::mouseClick(r.stack()->top()->findChild<QWidget *>("Label1"), Qt::LeftButton);
    r.console()->activateWindow();
    QTRY_VERIFY(r.console()->isActiveWindow());
    // Typed into a field, ended with Enter, then the next key: the control
    // screen's round box, then Page Up (the team display).
    auto typeThenKey = [&r](const QString &name, const char *typed, Qt::Key next) {
        auto *field = r.console()->findChild<QWidget *>(name);
        QVERIFY2(field && field->isEnabled(), qPrintable(name));
        QTRY_VERIFY(field->isVisible()); // a box made for a new screen shows once the events run
        field->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), field->focusProxy() ? field->focusProxy() : field);
        QWidget *typing = QApplication::focusWidget();
        if (auto *spin = qobject_cast<QSpinBox *>(field))
            spin->selectAll();
        QTest::keyClicks(typing, typed);
        QTest::keyClick(typing, Qt::Key_Return);
        QWidget *now = QApplication::focusWidget();
        QTest::keyClick(now ? now : r.console(), next);
    };
    typeThenKey(QStringLiteral("ed_qs1"), "2", Qt::Key_PageUp);
    QCOMPARE(r.stack()->top()->objectName(), QString("Tfrm_xsdw"));
    QTest::keyClick(r.console(), Qt::Key_Escape);
    QCOMPARE(r.stack()->top()->objectName(), QString("Tshow_main"));

    Screen *round = r.program->screen(QStringLiteral("Tfrm_grbdt"));
    r.program->context().state.current_round = 1;
    QVERIFY(r.stack()->push(round));
    ShowModel *model = r.program->showModel();
    const int scoreBefore = model->scores().scores[0];
    for (const QString &name : {QStringLiteral("console_entry_1"), QStringLiteral("ed_th")}) {
        const ShowModel::BuzzPhase phase = model->buzz().phase;
        typeThenKey(name, "2", Qt::Key_Space);
        QVERIFY2(model->buzz().phase != phase, qPrintable(name));
    }
    QCOMPARE(model->scores().scores[0], scoreBefore + 2);
    QCOMPARE(model->scores().highlighted, 2); // the station box took the typed 2
}

// A lottery list that cannot be saved after a draw: with a console the notice
// is in the console's list and strip, not on the stage; once the console has
// gone (projector unplugged) the stage says it again.
void TestScreens::lotteryWriteFailureIsTheConsoles()
{
    Run r;
    QString names;
    for (int i = 1; i <= 12; ++i)
        names += QStringLiteral("选手%1号\n").arg(i);
    r.fx.writeGbk("抽奖/抽奖名单.txt", names);
    QTest::mouseClick(r.stack()->top()->findChild<QWidget *>("Label1"), Qt::LeftButton);
    QTest::keyClick(r.stack()->top(), Qt::Key_F12);
    auto *lottery = qobject_cast<LotteryScreen *>(r.stack()->top());
    QVERIFY(lottery);
    LotteryFiles::failWritesTo(r.fx.path("抽奖/抽奖名单.txt"));
    lottery->chooseLevel(3);
    lottery->startRolling();
    lottery->stopRolling();
    LotteryFiles::failWritesTo({});
    QVERIFY(!lottery->noticeLabel()->text().isEmpty());
    QVERIFY(!lottery->noticeLabel()->isVisibleTo(lottery));
    NoticeStrip *strip = r.console()->noticeStrip();
    QVERIFY2(strip->text().contains(QStringLiteral("抽奖")) && strip->text().contains(QStringLiteral("抽奖名单无法保存")),
             qPrintable(strip->text()));
    QCOMPARE(strip->unseenErrors(), 1);
    QVERIFY(r.dialogs.all().isEmpty());

    setScreens({screenJson("eDP-1", 0, kLaptop)});
    QTRY_VERIFY(!r.console()->isVisible());
    QVERIFY(lottery->noticeLabel()->isVisibleTo(lottery));
}
