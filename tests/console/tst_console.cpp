// The operator console on a running program: it follows a round played with
// the stage's keys, a round played from its buttons leaves the bank, the
// scores and the broadcasts exactly as the keys do, and with a console the
// show's notices go to its message list instead of a box on the stage.
#include "common/ini_file.h"
#include "common/message_log.h"
#include "host/bank/bank.h"
#include "host/buzz/buzz_entry.h"
#include "host/buzz/buzz_gate.h"
#include "host/buzz/station_registry.h"
#include "host/console/console_panel.h"
#include "host/media/volume.h"
#include "host/show/show_model.h"
#include "host/show/remote_commands.h"
#include "host/show/score_file.h"
#include "host/show/score_history.h"
#include "host/show/show_engine.h"
#include "host/bank/source_readers.h"
#include "common/crew_record.h"
#include "host/show/ui/board_desk.h"
#include "host/show/ui/buzz_desk.h"
#include "host/show/ui/buzz_window_desk.h"
#include "host/show/ui/control_screen.h"
#include "host/show/ui/round_screen.h"
#include "tests/show/tst_show_main_harness.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

namespace {
Question make(const QString &kind, int ctsx, const QString &round, const QString &text)
{
    Question q;
    q.bshj = round;
    q.ctsx = ctsx;
    q.tmlx = kind;
    q.tmmc = text;
    q.tmfont = q.dafont = QStringLiteral("黑体");
    q.tmsize = q.dasize = QStringLiteral("24");
    q.tmcolor = q.dacolor = QStringLiteral("16777215");
    q.tmbjs = q.dabjs = QStringLiteral("0");
    return q;
}

// A program with round 1 holding a choice question (answer B), a broken
// question (a font size that is not a number) and a question-and-answer
// question, and a console panel on the show model and the program's volume.
struct ConsoleHarness : ShowHarness {
    RecordingSoundClips clips;
    std::unique_ptr<ConsolePanel> panel;
    QList<qint64> rows;

    explicit ConsoleHarness(const QList<std::tuple<QString, QString, QString>> &settings = {}) : ShowHarness(settings)
    {
        ctx().clips = &clips;
        Bank &bank = *ctx().bank;
        if (!bank.isOpen())
            QVERIFY(bank.open(ctx().folder.database()));
        const QString r1 = ctx().settings.roundName(1).trimmed();
        Question c = make(cfg::kChoice, 1, r1, QStringLiteral("长江流经几个省级行政区？"));
        c.da[0] = QStringLiteral("九个");
        c.da[1] = QStringLiteral("十一个");
        c.zqda = QStringLiteral("B");
        Question broken = make(cfg::kQA, 2, r1, QStringLiteral("坏题"));
        broken.tmsize = QStringLiteral("大");
        Question qa = make(cfg::kQA, 3, r1, QStringLiteral("珠穆朗玛峰在哪条山脉？"));
        qa.danr = QStringLiteral("喜马拉雅山脉");
        for (Question *q : {&c, &broken, &qa}) {
            QVERIFY(bank.append(*q));
            rows << q->rowid;
        }
        panel = std::make_unique<ConsolePanel>(*ctx().show, ctx().volume);
        panel->resize(1366, 768);
    }
    ShowModel &model() { return *ctx().show; }
    template <class T = QLabel> T *console(const QString &name)
    {
        T *w = panel->findChild<T *>(name);
        if (!w)
            qFatal("the console has no %s", qPrintable(name));
        return w;
    }
    QString text(const QString &name) { return console<QLabel>(name)->text(); }
    void press(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { key(round()->focusHolder(), k, m); }
    void click(const QString &name) { console<QToolButton>(name)->click(); }
    // A number typed into a spin box of the console's bar (Enter).
    void setNumber(const QString &name, int value) { console<QSpinBox>(name)->setValue(value); }
    // An entry chosen in a combo box of the console's bar, as a click on it.
    void choose(const QString &name, int index) { emit console<QComboBox>(name)->activated(index); }
    // Adds a question of round r to the bank (group tmfz, tile th in round 6).
    qint64 add(int r, int ctsx, const QString &tmfz, const QString &text, const QString &th = {})
    {
        Question q = make(cfg::kQA, ctsx, ctx().settings.roundName(r).trimmed(), text);
        q.tmfz = tmfz;
        if (!th.isNull())
            q.th = th;
        q.danr = QStringLiteral("答") + text;
        if (!ctx().bank->append(q))
            qFatal("question not added");
        rows << q.rowid;
        return q.rowid;
    }
    void finishResult()
    {
        int guard = 0;
        while (ui().part<BuzzDesk>()->skipWait() && ++guard < 50) {
        }
    }
    QList<bool> used()
    {
        QList<bool> out;
        for (qint64 id : rows)
            out << ctx().bank->byRowid(id)->tmyes;
        return out;
    }
    QList<QByteArray> sentRecords()
    {
        QList<QByteArray> out;
        for (const NetRecord &r : broadcaster.sent)
            out << r.bytes();
        return out;
    }
};
} // namespace

class TestConsole : public QObject {
    Q_OBJECT
private slots:
    void panelFollowsARoundPlayedByKeys();
    void consoleButtonsAndKeysGiveTheSameShow();
    void typedEntryAndRefusedCommands();
    void buzzWindowFollowsTheStartCountdown();
    void noticesGoToTheMessageListWithAConsole();
    void barBoxesAndVolumeDriveTheStage();
    void hiddenQuestionStaysListedAndMarked();
    void boardTilesPickedFromTheConsole();
    void roundSixValueThenTileFromTheConsole();
    void roundThreeDrawFromTheConsole();
    void buzzTableAppendsUnderAPressFlood();
    void spaceWithAHeldPressPresentsOnce();
    void unwritableDayFileIsSaidOnce();
    void wrongPointsUndoneAndStandingsExported();
};

void TestConsole::panelFollowsARoundPlayedByKeys()
{
    ConsoleHarness h;
    QVERIFY(h.openControl());
    // The control screen's bar, by the stage's object names.
    QVERIFY(h.panel->findChild<QToolButton *>(QStringLiteral("SpeedButton2"))); // "进入颁奖"
    QCOMPARE(h.text("console_score_3"), QString("100"));
    // A console button that changes the screen on top: the stage's own
    // button runs, and the console shows the new screen's bar.
    h.click("but_defen");
    QCOMPARE(h.top()->objectName(), QStringLiteral("Tfrm_xsdw"));
    QVERIFY(!h.panel->findChild<QToolButton *>(QStringLiteral("but_defen")));
    h.top()->closeScreen();
    QCoreApplication::processEvents();
    QVERIFY(h.panel->findChild<QToolButton *>(QStringLiteral("but_defen")));
    // Points and the buzz window belong to the round.
    QVERIFY(!h.console<QToolButton>("console_add_3")->isEnabled());
    QVERIFY(!h.console<QToolButton>("console_buzz_window")->isEnabled());

    QVERIFY(h.enterRound(1));
    QVERIFY(h.text("console_round").startsWith(QStringLiteral("第1环节")));
    QVERIFY(h.panel->findChild<QToolButton *>(QStringLiteral("but_chuti")));
    QVERIFY(!h.panel->findChild<QToolButton *>(QStringLiteral("SpeedButton2")));
    QVERIFY(h.text("console_next").contains(QStringLiteral("长江流经")));

    h.press(Qt::Key_Up);
    QCOMPARE(h.text("console_question"), QStringLiteral("长江流经几个省级行政区？"));
    QVERIFY(h.text("console_options").contains(QStringLiteral("A. 九个\nB. 十一个   ✔"))); // the right option marked
    // The answer is on the console before the audience sees it.
    QVERIFY(h.text("console_answer").contains(QStringLiteral("未公布")));
    QVERIFY(h.text("console_answer").endsWith(QStringLiteral("B")));
    QVERIFY(h.console<QToolButton>("console_add_3")->isEnabled());
    QVERIFY(h.panel->grab().save(QDir(QStringLiteral(QD_BINARY_DIR)).filePath(QStringLiteral("console_panel_question.png"))));
    QVERIFY2(h.text("console_next").contains(QStringLiteral("坏题")), qPrintable(h.text("console_next")));

    h.press(Qt::Key_Apostrophe);
    QVERIFY(h.model().countdown().running);
    QCOMPARE(h.text("console_countdown"), QString("20"));
    h.ui().part<BuzzDesk>()->countdown().tick();
    QCOMPARE(h.text("console_countdown"), QString("19"));
    h.press(Qt::Key_Return);
    QVERIFY(!h.model().countdown().running);
    QVERIFY(h.text("console_answer").contains(QStringLiteral("已公布")));

    h.press(Qt::Key_Space);
    QCOMPARE(h.model().buzz().phase, ShowModel::BuzzPhase::Open);
    QVERIFY(h.text("console_buzz_state").contains(QStringLiteral("抢答开放")));
    h.ctx().gate->press(4, BuzzSource::Network, 0);
    h.ctx().gate->press(2, BuzzSource::Phone, 0); // after the decision: logged, refused
    QCoreApplication::processEvents();
    h.finishResult();
    QCOMPARE(h.model().buzz().phase, ShowModel::BuzzPhase::Decided);
    QVERIFY(h.text("console_buzz_state").contains(QStringLiteral("4号 绿队 抢答成功")));
    auto *log = h.console<QTableWidget>("console_buzz_log");
    QCOMPARE(log->rowCount(), 2);
    QCOMPARE(log->item(0, 1)->text(), QStringLiteral("4号"));
    QCOMPARE(log->item(0, 2)->text(), QStringLiteral("网络"));
    QCOMPARE(log->item(1, 1)->text(), QStringLiteral("2号"));
    QCOMPARE(log->item(1, 2)->text(), QStringLiteral("手机"));
    QVERIFY(log->item(1, 3)->text().startsWith(QStringLiteral("+"))); // the gap to the first press

    // The result selected station 4; = adds the round's 10 points.
    h.press(Qt::Key_Equal);
    QCOMPARE(h.text("console_score_4"), QString("110"));
    QCOMPARE(h.console("console_score_4")->property("selected").toBool(), true);

    // Stations and their links come from the registry.
    h.ctx().stations->claim(3, StationLink::Network, QStringLiteral("c1"), QStringLiteral("10.0.0.7"));
    h.ctx().stations->setOnline(QStringLiteral("c1"), true);
    QCoreApplication::processEvents();
    QVERIFY(h.text("console_link_3").startsWith(QStringLiteral("网络 在线")));
    QCOMPARE(h.text("console_link_5"), QStringLiteral("未连接"));

    // The broken question is said and passed over; the next title is the
    // question after it.
    h.press(Qt::Key_Up);
    QCOMPARE(h.text("console_question"), QString());
    QVERIFY(h.text("console_next").contains(QStringLiteral("珠穆朗玛峰")));
    h.press(Qt::Key_Up);
    QCOMPARE(h.text("console_question"), QStringLiteral("珠穆朗玛峰在哪条山脉？"));
    QVERIFY(h.text("console_answer").contains(QStringLiteral("喜马拉雅山脉")));
    QVERIFY(h.text("console_next").contains(QStringLiteral("已无")));

    const QString shot = QDir(QStringLiteral(QD_BINARY_DIR)).filePath(QStringLiteral("console_panel.png"));
    QVERIFY(h.panel->grab().save(shot));

    // Back on the control screen the round's parts are gone from the console.
    h.press(Qt::Key_Escape);
    QCOMPARE(h.top(), static_cast<Screen *>(h.control()));
    QCOMPARE(h.text("console_round"), QString());
    QCOMPARE(h.text("console_score_4"), QString("110"));
}

// The same round twice: once with the stage's keys, once with the console's
// buttons. The bank, the score file and every record sent are the same.
void TestConsole::consoleButtonsAndKeysGiveTheSameShow()
{
    ConsoleHarness keys, console;
    for (ConsoleHarness *h : {&keys, &console})
        QVERIFY(h->enterRound(1));

    keys.press(Qt::Key_Up);
    console.click("but_chuti");
    keys.press(Qt::Key_Apostrophe);
    console.click("but_time");
    QVERIFY(console.model().countdown().running);
    keys.press(Qt::Key_Return);
    console.click("SpeedButton7");
    keys.press(Qt::Key_Space);
    console.click("console_buzz_window");
    QCOMPARE(console.model().buzz().phase, ShowModel::BuzzPhase::Open);
    for (ConsoleHarness *h : {&keys, &console}) {
        h->ctx().gate->press(2, BuzzSource::Network, 0);
        QCoreApplication::processEvents();
        h->finishResult();
    }
    keys.press(Qt::Key_F5);
    keys.press(Qt::Key_Equal);
    console.click("console_add_5");
    keys.press(Qt::Key_F2);
    keys.press(Qt::Key_Minus);
    console.click("console_take_2");
    for (int i = 0; i < 2; ++i) { // the broken question, then the next one
        keys.press(Qt::Key_Up);
        console.click("but_chuti");
    }
    // The stage's "加分" button, reached from the console by its name.
    keys.ui().find<QAbstractButton>(QStringLiteral("but_jiafen"))->click();
    console.click("but_jiafen");
    // Station 3 chosen in the console's station box, then "加分"; F3 and =
    // with the keys.
    keys.press(Qt::Key_F3);
    keys.press(Qt::Key_Equal);
    console.setNumber("ed_th", 3);
    QCOMPARE(console.model().scores().highlighted, 3);
    console.click("but_jiafen");

    QCOMPARE(console.used(), keys.used());
    QCOMPARE(console.used(), (QList<bool>{true, false, true}));
    QCOMPARE(console.fx.readBytes("config/fenshu.ini"), keys.fx.readBytes("config/fenshu.ini"));
    QCOMPARE(console.model().scores().scores, keys.model().scores().scores);
    QCOMPARE(console.model().scores().scores[4], 110);
    QCOMPARE(console.model().scores().scores[1], 100); // the winner: - once, then "加分"
    QCOMPARE(console.model().scores().scores[2], 110);
    QCOMPARE(console.sentRecords(), keys.sentRecords());
    QVERIFY(console.sentRecords().size() >= 6);
    QCOMPARE(console.dialogs.errors, keys.dialogs.errors);
}

void TestConsole::typedEntryAndRefusedCommands()
{
    ConsoleHarness h;
    QVERIFY(h.enterRound(1));
    auto *entry = h.console<QLineEdit>("console_entry_3");
    entry->setText(QStringLiteral("-15"));
    QTest::keyClick(entry, Qt::Key_Return);
    QCOMPARE(h.model().scores().scores[2], 85);
    QCOMPARE(h.model().scores().highlighted, 3);
    QCOMPARE(IniFile(h.fx.path("config/fenshu.ini")).read("得分", "3号"), QString("-15"));
    QVERIFY(entry->text().isEmpty());
    // Not a number: the score file's rule refuses it with its message.
    entry->setText(QStringLiteral("十"));
    QTest::keyClick(entry, Qt::Key_Return);
    QCOMPARE(h.model().scores().scores[2], 85);
    QCOMPARE(h.dialogs.errors.size(), 1);

    // Stations that do not play, actions the screen on top does not offer or
    // has disabled: no request reaches the stage.
    QSignalSpy requests(&h.model(), &ShowModel::commandRequested);
    h.model().addPoints(7);
    h.model().enterPoints(0, QStringLiteral("5"));
    h.model().trigger(QStringLiteral("SpeedButton2")); // the control screen's, not on top
    h.model().trigger(QStringLiteral("but_zcr"));      // "主持人键" outside buzz mode 4
    QCOMPARE(requests.size(), 0);
    QVERIFY(!h.console<QToolButton>("console_add_7")->isEnabled());
}

// Buzz mode 2: the console shows the start countdown's steps, a press before
// "开始" as a foul, and a new window starts an empty log.
void TestConsole::buzzWindowFollowsTheStartCountdown()
{
    ConsoleHarness h({{QStringLiteral("抢答设置"), QStringLiteral("抢答模式"), QStringLiteral("2")}});
    QVERIFY(h.enterRound(1));
    h.click("console_buzz_window");
    QCOMPARE(h.model().buzz().phase, ShowModel::BuzzPhase::Countdown);
    QVERIFY(h.text("console_buzz_state").endsWith(QStringLiteral("3")));
    h.ui().part<BuzzDesk>()->window().startCountdownTick();
    QVERIFY(h.text("console_buzz_state").endsWith(QStringLiteral("2")));
    h.ctx().gate->press(3, BuzzSource::Serial, 0);
    QCoreApplication::processEvents();
    QCOMPARE(h.model().buzz().phase, ShowModel::BuzzPhase::Decided);
    QVERIFY(h.text("console_buzz_state").contains(QStringLiteral("3号 黄队 犯规")));
    QCOMPARE(h.console<QTableWidget>("console_buzz_log")->rowCount(), 1);
    h.finishResult();
    h.click("console_buzz_window");
    QCOMPARE(h.model().buzz().phase, ShowModel::BuzzPhase::Countdown);
    QCOMPARE(h.console<QTableWidget>("console_buzz_log")->rowCount(), 0);
}

// A broken question while the console is there: its message is in the
// message list with time and source, and the stage has no box; without a
// console the box stays and the list still keeps the message.
void TestConsole::noticesGoToTheMessageListWithAConsole()
{
    for (const bool withConsole : {true, false}) {
        ConsoleHarness h;
        QWidget consoleWindow;
        if (withConsole)
            h.program->showDialogs()->setConsole(&consoleWindow);
        QVERIFY(h.enterRound(1));
        h.press(Qt::Key_Up);
        h.press(Qt::Key_Up); // the broken question: said, passed over
        QCOMPARE(h.model().question().shown.kind, QString());
        auto *list = h.console<QTableWidget>("console_messages");
        QVERIFY(list->rowCount() >= 1);
        const int last = list->rowCount() - 1;
        QVERIFY2(list->item(last, 2)->text().contains(QStringLiteral("tmsize")) || list->item(last, 2)->text().contains(QStringLiteral("大")),
                 qPrintable(list->item(last, 2)->text()));
        QCOMPARE(list->item(last, 1)->text(), QStringLiteral("个人必答题"));
        QVERIFY(QTime::fromString(list->item(last, 0)->text(), QStringLiteral("HH:mm:ss")).isValid());
        QCOMPARE(h.dialogs.errors.size(), withConsole ? 0 : 1);
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!(qobject_cast<QMessageBox *>(w) && w->isVisible()));
        if (withConsole) {
            // Questions that need an answer are still asked (over the console).
            h.dialogs.yesNoAnswers = {true};
            QVERIFY(h.ctx().dialogs->askYesNo(QStringLiteral("确定吗？")));
            QCOMPARE(h.dialogs.questions, QStringList{QStringLiteral("确定吗？")});
        }
    }
}

// The control bar's boxes and slider in the console: the same object names,
// values from the show's state, and a change runs what the stage's control
// runs (wrap of the station box, the modes and their settings, the round box
// and "进 入", the one volume).
void TestConsole::barBoxesAndVolumeDriveTheStage()
{
    ConsoleHarness h;
    QVERIFY(h.openControl());
    ControlScreen *control = h.control();
    QVERIFY(!h.panel->findChild<QComboBox *>(QStringLiteral("combo_qdms")));
    auto *volume = h.console<QSlider>("Track1");
    volume->setValue(100);
    QCOMPARE(h.ctx().volume->slider(), 100);
    QCOMPARE(control->volumeSlider->value(), 100);
    control->volumeSlider->setValue(40); // and the other way round
    QCOMPARE(volume->value(), 40);
    // The round box, then "进 入" from the console.
    h.setNumber("ed_qs1", 1);
    QCOMPARE(control->roundEntry->value(), 1);
    h.click("SpeedButton8");
    QCOMPARE(h.top(), static_cast<Screen *>(h.round()));
    QCOMPARE(h.ctx().state.current_round, 1);

    // The round's bar: station box, the two mode boxes, the volume.
    QVERIFY(!h.panel->findChild<QSpinBox *>(QStringLiteral("ed_qs1")));
    QCOMPARE(h.console<QSlider>("Track1")->value(), 40);
    auto *buzzMode = h.console<QComboBox>("combo_qdms");
    QCOMPARE(buzzMode->currentText(), h.ui().find<QComboBox>(QStringLiteral("combo_qdms"))->currentText());
    QVERIFY(!h.console<QToolButton>("but_zcr")->isEnabled());
    h.choose("combo_qdms", 3);
    QCoreApplication::processEvents(); // the bar's enabled states are published together
    QCOMPARE(h.model().buzz().mode, 4);
    QCOMPARE(h.ui().find<QComboBox>(QStringLiteral("combo_qdms"))->currentText(), QStringLiteral("4"));
    QVERIFY(h.console<QToolButton>("but_zcr")->isEnabled()); // "主持人键" in buzz mode 4
    h.choose("combo_jfms", 1);
    QCOMPARE(h.ui().part<BuzzDesk>()->scores().mode(), 2);
    QCOMPARE(IniFile(h.fx.path("config/config.ini")).read("竞赛设置", "显示单个分数屏"), QString("2"));
    QCOMPARE(h.console<QComboBox>("combo_jfms")->currentText(), QStringLiteral("2"));

    // The station box wraps as the stage's does: below 0 to the team count,
    // above it to 0.
    const int n = h.model().scores().teamCount;
    QVERIFY(n >= 4);
    auto *station = h.console<QSpinBox>("ed_th");
    const struct {
        int typed, selected;
    } steps[] = {{2, 2}, {-1, n}, {n + 1, 0}};
    for (const auto &step : steps) {
        h.setNumber("ed_th", step.typed);
        QCOMPARE(h.round()->session().selectedStation(), step.selected);
        QCOMPARE(h.model().scores().highlighted, step.selected);
        QCOMPARE(station->value(), step.selected);
    }
    // Stations chosen by key show in the box.
    h.press(Qt::Key_F4);
    QCOMPARE(station->value(), 4);

    // Not the bar's control, or outside it: no request reaches the stage.
    QSignalSpy requests(&h.model(), &ShowModel::commandRequested);
    h.model().choose(QStringLiteral("combo_qdms"), 4);
    h.model().choose(QStringLiteral("ed_qs1"), 1); // the control screen's
    h.model().choose(QStringLiteral("Track1"), 9);
    QCOMPARE(requests.size(), 0);
    QVERIFY(h.panel->grab().save(QDir(QStringLiteral(QD_BINARY_DIR)).filePath(QStringLiteral("console_panel_bar.png"))));
}

// "隐藏题目", or a buzz window set to hide the question, takes the question off
// the stage; the console still shows it to the operator, marked as hidden,
// until a question is on the stage again.
void TestConsole::hiddenQuestionStaysListedAndMarked()
{
    for (const char *hide : {"SpeedButton5", "console_buzz_window"}) {
        ConsoleHarness h({{QStringLiteral("抢答设置"), QStringLiteral("抢答隐藏题目窗口"), QStringLiteral("1")}});
        QVERIFY(h.enterRound(1));
        h.click("but_chuti");
        auto *mark = h.console<QLabel>("console_question_hidden");
        QVERIFY(!h.model().question().hidden);
        QVERIFY(!mark->isVisibleTo(h.panel.get()));
        h.click(QLatin1String(hide));
        QVERIFY2(!h.round()->questionShown(), hide);
        QVERIFY(h.model().question().hidden);
        QVERIFY(mark->isVisibleTo(h.panel.get()));
        QCOMPARE(h.text("console_question"), QStringLiteral("长江流经几个省级行政区？"));
        QVERIFY(h.text("console_answer").endsWith(QStringLiteral("B")));
        if (QLatin1String(hide) == QLatin1String("SpeedButton5"))
            QVERIFY(h.panel->grab().save(QDir(QStringLiteral(QD_BINARY_DIR)).filePath(QStringLiteral("console_panel_hidden.png"))));
        else
            h.click("console_buzz_window"); // closed again
        // The broken question shows nothing; the one after it is on the stage.
        h.click("but_chuti");
        h.click("but_chuti");
        QVERIFY(h.round()->questionShown());
        QVERIFY(!h.model().question().hidden);
        QVERIFY(!mark->isVisibleTo(h.panel.get()));
    }
}

// Round 8's board in the console: its tiles with names and colours while the
// board is on the stage; a tile picked there opens the same question, marks
// the same rows used and sends the same records as a click on the stage.
void TestConsole::boardTilesPickedFromTheConsole()
{
    const QString sec = cfg::roundSection(8);
    const QList<std::tuple<QString, QString, QString>> settings = {{sec, QStringLiteral("选择题目个数"), QStringLiteral("56")},
                                                                   {sec, QStringLiteral("题目1"), QStringLiteral("历史")}};
    ConsoleHarness stage(settings), console(settings);
    for (ConsoleHarness *h : {&stage, &console}) {
        h->ctx().state.current_issue = QStringLiteral("0");
        h->add(8, 1, QStringLiteral("53"), QStringLiteral("五十三甲"));
        h->add(8, 2, QStringLiteral("53"), QStringLiteral("五十三乙"));
        h->add(8, 3, QStringLiteral("1"), QStringLiteral("一甲"));
        QVERIFY(h->enterRound(8));
    }
    const ShowModel::Board &board = console.model().board();
    QCOMPARE(board.round, 8);
    QVERIFY(board.shown);
    QCOMPARE(board.tiles.size(), 56);
    QVERIFY(console.console<QWidget>("console_board")->isVisibleTo(console.panel.get()));
    QCOMPARE(console.console<QToolButton>("console_tile_1")->text(), QStringLiteral("1 历史"));
    // Place 55 stands for tile 53; tile 2 has nothing left: red, not offered.
    QVERIFY(console.console<QToolButton>("console_tile_55")->isEnabled());
    QCOMPARE(board.tiles[1].colour, TileColour::Red);
    QVERIFY(!console.console<QToolButton>("console_tile_2")->isEnabled());
    QSignalSpy requests(&console.model(), &ShowModel::commandRequested);
    console.model().pickTile(2);
    console.model().pickTile(57);
    QCOMPARE(requests.size(), 0);
    QVERIFY(console.panel->grab().save(QDir(QStringLiteral(QD_BINARY_DIR)).filePath(QStringLiteral("console_panel_board8.png"))));

    QTest::mousePress(stage.ui().tiles8()[54].label, Qt::LeftButton);
    console.click("console_tile_55");
    QCOMPARE(console.text("console_question"), QStringLiteral("五十三甲"));
    // The board has left the stage, and the console.
    QVERIFY(!console.model().board().shown);
    QVERIFY(!console.console<QWidget>("console_board")->isVisibleTo(console.panel.get()));
    for (ConsoleHarness *h : {&stage, &console})
        h->press(Qt::Key_Escape);
    QVERIFY(console.model().board().shown);
    // Tile 53 taken: red, and place 55 no longer offered.
    QCOMPARE(console.model().board().tiles[52].colour, TileColour::Red);
    QVERIFY(!console.console<QToolButton>("console_tile_55")->isEnabled());
    // "出题" takes the next question of the tile last chosen.
    stage.ui().find<QAbstractButton>(QStringLiteral("but_chuti"))->click();
    console.click("but_chuti");
    QCOMPARE(console.text("console_question"), QStringLiteral("五十三乙"));

    QCOMPARE(console.used(), stage.used());
    QCOMPARE(console.used().mid(3), (QList<bool>{true, true, false}));
    QCOMPARE(console.sentRecords(), stage.sentRecords());
    QVERIFY(console.sentRecords().size() >= 2);
}

// Round 6 from the console: a value tile, then a tile of its question board,
// open the same question as the clicks on the stage; during the second before
// it opens the console offers no tile.
void TestConsole::roundSixValueThenTileFromTheConsole()
{
    const QList<std::tuple<QString, QString, QString>> settings = {
        {cfg::roundSection(6), QStringLiteral("选择题目个数"), QStringLiteral("4")},
        {cfg::roundSection(6), QStringLiteral("分值2"), QStringLiteral("20")}};
    ConsoleHarness stage(settings), console(settings);
    for (ConsoleHarness *h : {&stage, &console}) {
        h->ctx().state.current_issue = QStringLiteral("0");
        h->add(6, 1, QStringLiteral("10"), QStringLiteral("十分三号"), QStringLiteral("3"));
        h->add(6, 2, QStringLiteral("20"), QStringLiteral("二十分三号"), QStringLiteral("3"));
        QVERIFY(h->enterRound(6));
    }
    QVERIFY(console.model().board().valuesShown);
    QVERIFY(console.console<QToolButton>("console_value_2")->text().startsWith(QStringLiteral("20分"))); // then its title
    QVERIFY(!console.panel->findChild<QToolButton *>(QStringLiteral("console_tile_3"))); // question board not on the stage
    QTest::mousePress(stage.ui().valueTiles()[1].label, Qt::LeftButton);
    console.click("console_value_2");
    QVERIFY(console.model().board().shown);
    QTest::mousePress(stage.ui().tiles6()[2].label, Qt::LeftButton);
    console.click("console_tile_3");
    QVERIFY(!console.console<QToolButton>("console_tile_4")->isEnabled()); // the wait before the question
    for (ConsoleHarness *h : {&stage, &console})
        QVERIFY(h->ui().part<BoardDesk>()->finishWait());
    QCOMPARE(console.text("console_question"), QStringLiteral("二十分三号"));
    QCOMPARE(console.used(), stage.used());
    QCOMPARE(console.used().mid(3), (QList<bool>{false, true}));
    QCOMPARE(console.sentRecords(), stage.sentRecords());
}

// Round 3's draw from the console: "开始", "停止" and the drawn number give the
// same draw and the same question as the stage's own buttons and number; what
// the stage would not take now is neither offered nor requested.
void TestConsole::roundThreeDrawFromTheConsole()
{
    ConsoleHarness stage, console;
    for (ConsoleHarness *h : {&stage, &console}) {
        h->ctx().state.current_issue = QStringLiteral("0");
        h->add(3, 1, QString(), QStringLiteral("抽题一"));
        h->add(3, 2, QString(), QStringLiteral("抽题二"));
        QVERIFY(h->enterRound(3));
        h->ui().part<BoardDesk>()->draw.setGenerator([](quint32 n) { return n - 1; }); // always the last entry
    }
    const auto draw = [&] { return console.model().board().draw; };
    QVERIFY(draw().shown && !draw().rolling && !draw().opens);
    QCOMPARE(draw().left, 2);
    QVERIFY(console.console<QWidget>("console_draw")->isVisibleTo(console.panel.get()));
    QVERIFY(!console.console<QToolButton>("console_draw_number")->isEnabled());
    QVERIFY(!console.console<QToolButton>("but_cttz")->isEnabled());
    QSignalSpy requests(&console.model(), &ShowModel::commandRequested);
    console.model().stopDraw();
    console.model().openDrawn();
    QCOMPARE(requests.size(), 0);

    stage.ui().drawStartButton()->click();
    console.click("but_ctks");
    QVERIFY(draw().rolling);
    QVERIFY(console.ui().part<BoardDesk>()->rollTimer->isActive());
    QVERIFY(!console.console<QToolButton>("but_ctks")->isEnabled());
    QVERIFY(!console.console<QToolButton>("console_draw_number")->isEnabled());
    console.model().startDraw(); // rolling already
    console.model().openDrawn();
    QCOMPARE(requests.size(), 1);

    stage.ui().drawStopButton()->click();
    console.click("but_cttz");
    QVERIFY(!draw().rolling && draw().opens);
    QCOMPARE(draw().display, QStringLiteral("2"));
    QCOMPARE(draw().left, 1);
    QCOMPARE(console.ui().drawCount()->text(), stage.ui().drawCount()->text());
    QCOMPARE(console.console<QToolButton>("console_draw_number")->text(), QStringLiteral("第 2 题 出题"));
    QVERIFY(console.panel->grab().save(QDir(QStringLiteral(QD_BINARY_DIR)).filePath(QStringLiteral("console_panel_draw3.png"))));

    QTest::mousePress(stage.ui().drawNumber(), Qt::LeftButton);
    console.click("console_draw_number");
    QCOMPARE(console.text("console_question"), QStringLiteral("抽题二"));
    QVERIFY(!draw().shown);
    QVERIFY(!console.console<QWidget>("console_draw")->isVisibleTo(console.panel.get()));
    // Back on the draw: the number shows "0" again, and one number is left.
    for (ConsoleHarness *h : {&stage, &console})
        h->press(Qt::Key_Escape);
    QVERIFY(draw().shown && !draw().opens);
    QCOMPARE(draw().left, 1);
    QCOMPARE(console.console<QToolButton>("console_draw_number")->text(), QStringLiteral("未抽"));

    QCOMPARE(console.used(), stage.used());
    QCOMPARE(console.used().mid(3), (QList<bool>{false, true}));
    QCOMPARE(console.sentRecords(), stage.sentRecords());
}

// A flood of presses in one window: the table grows row by row (the rows
// shown stay the same items) up to what the gate's log keeps, and its last
// row is the log's last press.
void TestConsole::buzzTableAppendsUnderAPressFlood()
{
    ConsoleHarness h;
    QVERIFY(h.enterRound(1));
    h.press(Qt::Key_Space);
    QCOMPARE(h.model().buzz().phase, ShowModel::BuzzPhase::Open);
    auto *table = h.console<QTableWidget>("console_buzz_log");
    BuzzGate *gate = h.ctx().gate;
    gate->press(4, BuzzSource::Serial, 0);
    QCoreApplication::processEvents();
    QCOMPARE(table->rowCount(), 1);
    QTableWidgetItem *first = table->item(0, 0);
    for (int i = 1; i < 3000; ++i) {
        gate->press(1 + i % 12, i % 2 ? BuzzSource::Network : BuzzSource::Serial, 0);
        if (i % 100 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    const QList<BuzzPress> log = gate->windowLog();
    QCOMPARE(log.size(), BuzzGate::kLogCap);
    QCOMPARE(table->rowCount(), int(log.size()));
    QCOMPARE(table->item(0, 0), first);
    QCOMPARE(table->item(0, 5)->text(), QStringLiteral("抢答成功"));
    QCOMPARE(table->item(table->rowCount() - 1, 0)->text(), QString::number(log.last().seq));
    QCOMPARE(table->item(table->rowCount() - 1, 1)->text(), QStringLiteral("%1号").arg(log.last().station));
}

// A phone press held for its settle time when Space closes the window: Space
// judges it first, and its verdict is presented once (one result shown, one
// result sound), not once by its report and again by Space.
void TestConsole::spaceWithAHeldPressPresentsOnce()
{
    ConsoleHarness h;
    QVERIFY(h.enterRound(1));
    BuzzGate *gate = h.ctx().gate;
    gate->setSettleThread(false);
    gate->setSettleNs(BuzzGate::kMaxSettleNs);
    h.press(Qt::Key_Space);
    QCOMPARE(h.model().buzz().phase, ShowModel::BuzzPhase::Open);
    const qint64 now = monotonicNs();
    QVERIFY(gate->pressAt(5, BuzzSource::Phone, now, now, 1000000).held);
    QCOMPARE(gate->heldCount(), 1);
    QSignalSpy shown(&h.ui().part<BuzzDesk>()->window(), &BuzzWindowDesk::resultShown);
    const int soundsBefore = int(h.clips.played.size());
    h.press(Qt::Key_Space);
    QCoreApplication::processEvents();
    QCOMPARE(gate->heldCount(), 0);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0][0].toInt(), 5);
    QCOMPARE(h.model().buzz().decidedStation, 5);
    QCOMPARE(int(h.clips.played.size()) - soundsBefore, 1);
}

// The buzz day file cannot be written (a file stands where its folder
// goes): the show runs on, and the message list says so once per window.
void TestConsole::unwritableDayFileIsSaidOnce()
{
    ConsoleHarness h;
    const QString folder = QFileInfo(h.ctx().folder.buzzLogFile(QDate::currentDate())).absolutePath();
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(h.enterRound(1));
    auto dayFileMessages = [&h] {
        int n = 0;
        for (const ShowMessage &m : h.ctx().messages->messages())
            n += m.source == QStringLiteral("抢答记录") && m.level == ShowMessage::Level::Error;
        return n;
    };
    h.press(Qt::Key_Space);
    h.ctx().gate->press(2, BuzzSource::Serial, 0);
    h.ctx().gate->press(3, BuzzSource::Serial, 0);
    QCoreApplication::processEvents();
    QCOMPARE(h.model().buzz().decidedStation, 2);
    QCOMPARE(dayFileMessages(), 1);
    auto *list = h.console<QTableWidget>("console_messages");
    QVERIFY(list->item(list->rowCount() - 1, 2)->text().contains(QStringLiteral("抢答记录")));
}

// A wrong 加分 taken back from the console's UndoScoreButton, another from
// the presenter's phone ("undo"), Backspace with nothing left says so; the
// day's record lists each change and its undo with their sources, and the
// export's per-round columns add up to the totals in fenshu.ini.
void TestConsole::wrongPointsUndoneAndStandingsExported()
{
    ConsoleHarness h;
    QVERIFY(h.enterRound(1));
    const QString ini = h.ctx().folder.scoresIni();
    auto stored = [&](int st) { return ScoreFile(ini).storedScore(st).value_or(-9999); };
    auto orders = [&] {
        int n = 0;
        for (const NetRecord &r : h.broadcaster.sent)
            n += r.isCommand("ORDER");
        return n;
    };
    const int base = h.ctx().engine->scores().baseScore();
    // Right: 1 gets its points. Wrong: 2 gets them too.
    h.press(Qt::Key_F1);
    h.press(Qt::Key_Equal);
    const int step = stored(1);
    QVERIFY(step != 0);
    h.press(Qt::Key_F2);
    h.press(Qt::Key_Equal);
    QCOMPARE(stored(2), step);
    h.broadcaster.sent.clear();
    h.click("UndoScoreButton");
    QCOMPARE(stored(2), 0);
    QCOMPARE(stored(1), step);
    QCOMPARE(orders(), 1);
    QCOMPARE(h.text("console_score_2"), QString::number(base));
    QVERIFY(h.ctx().messages->messages().last().text.startsWith(QStringLiteral("撤销计分：撤销第 2 次计分（2号 ")));
    // From the presenter's phone: a wrong 加分 to 3, then "undo".
    h.press(Qt::Key_F3);
    h.press(Qt::Key_Equal);
    QCOMPARE(stored(3), step);
    const remote::Decision d = remote::run(h.model(), QStringLiteral("undo"));
    QCOMPARE(d.result, remote::Decision::Result::Run);
    QCoreApplication::processEvents();
    QCOMPARE(stored(3), 0);
    // Backspace on the stage goes on back: 1's right points too; then nothing is left.
    h.press(Qt::Key_Backspace);
    QCOMPARE(stored(1), 0);
    const QByteArray file = h.fx.readBytes("config/fenshu.ini");
    h.broadcaster.sent.clear();
    h.press(Qt::Key_Backspace);
    QCOMPARE(h.fx.readBytes("config/fenshu.ini"), file);
    QCOMPARE(orders(), 0);
    QCOMPARE(h.dialogs.infos.value(h.dialogs.infos.size() - 1), QStringLiteral("没有可撤销的计分。"));
    h.press(Qt::Key_F4);
    h.press(Qt::Key_Equal);

    const QList<QStringList> rows = CrewRecordFile::read(h.ctx().folder.scoreHistoryFile(QDate::currentDate())).mid(1);
    QCOMPARE(rows.size(), 7);
    const QStringList sources = {"按键", "按键", "控制台", "按键", "主持人手机", "按键", "按键"};
    const QStringList undoes = {"", "", "2", "", "4", "1", ""};
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i][2], sources[i]);
        QCOMPARE(rows[i][12], undoes[i]);
        QCOMPARE(rows[i][5], h.ctx().settings.roundName(1).trimmed());
    }

    // "导出成绩": the workbook's round column and the totals agree with fenshu.ini.
    h.dialogs.infos.clear();
    h.click("ExportScoresButton");
    QCOMPARE(h.dialogs.infos.size(), 1);
    QVERIFY2(h.dialogs.infos[0].startsWith(QStringLiteral("成绩已导出：")), qPrintable(h.dialogs.infos[0]));
    const QStringList xlsx = QDir(h.fx.path("成绩")).entryList({QStringLiteral("成绩_*.xlsx")}, QDir::Files);
    QCOMPARE(xlsx.size(), 1);
    const auto sheets = sources::readXlsxSheets(h.fx.path("成绩/") + xlsx[0]);
    QVERIFY(sheets && sheets->size() == 2);
    const QList<QStringList> &table = sheets->at(0).rows;
    const int teams = h.ctx().settings.teamCount();
    QCOMPARE(table.size(), teams + 1);
    QCOMPARE(table[0].mid(2), (QStringList{h.ctx().settings.roundName(1).trimmed(), "基础分", "总分", "名次"}));
    for (int st = 1; st <= teams; ++st) {
        QCOMPARE(table[st][2].toInt(), stored(st));
        QCOMPARE(table[st][4].toInt(), base + stored(st));
        QCOMPARE(table[st][5], st == 4 ? QStringLiteral("1") : QStringLiteral("2"));
    }
    QCOMPARE(sheets->at(1).rows.size(), 8);
    if (!qEnvironmentVariableIsEmpty("QD_SHOTS"))
        h.panel->grab().save(qEnvironmentVariable("QD_SHOTS") + QStringLiteral("/console_undo.png"));
}

QTEST_MAIN(TestConsole)
#include "tst_console.moc"
