// The operator console on a running program: it follows a round played with
// the stage's keys, a round played from its buttons leaves the bank, the
// scores and the broadcasts exactly as the keys do, and with a console the
// show's notices go to its message list instead of a box on the stage.
#include "common/ini_file.h"
#include "common/message_log.h"
#include "host/bank/bank.h"
#include "host/buzz/buzz_entry.h"
#include "host/buzz/station_registry.h"
#include "host/console/console_panel.h"
#include "host/show/show_model.h"
#include "host/show/ui/buzz_desk.h"
#include "tests/show/tst_show_main_harness.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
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
// question, and a console panel on the show model.
struct ConsoleHarness : ShowHarness {
    RecordingSoundClips clips;
    std::unique_ptr<ConsolePanel> panel;
    QList<qint64> rows;

    ConsoleHarness()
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
        panel = std::make_unique<ConsolePanel>(*ctx().show);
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
    void noticesGoToTheMessageListWithAConsole();
};

void TestConsole::panelFollowsARoundPlayedByKeys()
{
    ConsoleHarness h;
    QVERIFY(h.openControl());
    // The control screen's bar, by the stage's object names.
    QVERIFY(h.panel->findChild<QToolButton *>(QStringLiteral("SpeedButton2"))); // "进入颁奖"
    QCOMPARE(h.text("console_score_3"), QString("100"));

    QVERIFY(h.enterRound(1));
    QVERIFY(h.text("console_round").startsWith(QStringLiteral("第1环节")));
    QVERIFY(h.panel->findChild<QToolButton *>(QStringLiteral("but_chuti")));
    QVERIFY(!h.panel->findChild<QToolButton *>(QStringLiteral("SpeedButton2")));
    QVERIFY(h.text("console_next").contains(QStringLiteral("长江流经")));

    h.press(Qt::Key_Up);
    QCOMPARE(h.text("console_question"), QStringLiteral("长江流经几个省级行政区？"));
    QVERIFY(h.text("console_options").contains(QStringLiteral("B. 十一个")));
    // The answer is on the console before the audience sees it.
    QVERIFY(h.text("console_answer").contains(QStringLiteral("未公布")));
    QVERIFY(h.text("console_answer").endsWith(QStringLiteral("B")));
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

    QCOMPARE(console.used(), keys.used());
    QCOMPARE(console.used(), (QList<bool>{true, false, true}));
    QCOMPARE(console.fx.readBytes("config/fenshu.ini"), keys.fx.readBytes("config/fenshu.ini"));
    QCOMPARE(console.model().scores().scores, keys.model().scores().scores);
    QCOMPARE(console.model().scores().scores[4], 110);
    QCOMPARE(console.model().scores().scores[1], 100); // the winner: - once, then "加分"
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

QTEST_MAIN(TestConsole)
#include "tst_console.moc"
