// The buzz-in, countdown, timing and scoring side of the round screen, driven
// with keys and buzz-ins on the demo program folder. Waits are ended with
// skipWait() and timer ticks are called directly: nothing waits real seconds.
#include "common/ini_file.h"
#include "host/buzz/buzz_entry.h"
#include "host/kit/shadow_label.h"
#include "host/show/ui/buzz_desk.h"
#include "host/show/ui/buzz_views.h"
#include "host/show/ui/score_window.h"
#include "tst_show_main_harness.h"

#include "host/kit/picture_box.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <thread>

using Settings3 = QList<std::tuple<QString, QString, QString>>;

namespace {
// Extends ShowHarness with the buzz side: installs a clip recorder, supplies a router when the
// context has none, and caches the round screen's buzz desk and players so tests can read them
// after each key or buzz-in.
struct BuzzHarness : ShowHarness {
    // Installed as the context's clips in the constructor; tests read its played list to see which
    // clips the desk asked for, in order.
    RecordingSoundClips clips;
    // Used only when ctx().buzzRouter is still null after ShowHarness is built; it lives as long
    // as the harness that stores its address in the context.
    BuzzRouter ownRouter;
    BuzzDesk *desk = nullptr;
    RecordingMediaPlayer *sound = nullptr;
    RecordingAnimationPlayer *flash = nullptr;
    // The settings go to ShowHarness first, so ctx() and ui() exist before the body rewires them.
    explicit BuzzHarness(const Settings3 &settings = {}) : ShowHarness(settings)
    {
        // Replaced before any round is entered, so every clip played during a test lands in the
        // recorder.
        ctx().clips = &clips;
        sound = ui().soundPlayer();
        flash = ui().buzzResultAnimation();
        // The recording animation player is told not to require a file; tests later read its
        // recorded calls and current frame.
        flash->requireFile = false;
        // A router the base already provides is kept; buzzIn calls in the tests go through
        // whichever router the context ends up holding.
        if (!ctx().buzzRouter)
            ctx().buzzRouter = &ownRouter;
        // Fetched before any round is entered; tests keep using this pointer across leaving and
        // re-entering a round.
        desk = ui().part<BuzzDesk>();
    }
    RoundScreen *s() { return round(); }
    // Keys go to the round screen's focus holder, where the screen's key handling reads them, with
    // modifiers such as Shift, Ctrl or Alt.
    void press(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { key(s()->focusHolder(), k, m); }
    void finishResult()
    {
        // Each pass ends one pending wait; the loop stops when skipWait reports none left, or
        // after at most 50 calls, so a wait that keeps coming back cannot hang the test.
        int guard = 0;
        while (desk->skipWait() && ++guard < 50) {
        }
    }
    // Uses isHidden, so the check does not depend on whether the round screen itself is on screen.
    bool resultShown() { return !ui().buzzResultPanel()->isHidden(); }
    // Collects the text field of every broadcast record carrying the given command, in send order;
    // tests clear broadcaster.sent first when only later sends matter.
    QStringList sent(const char *cmd)
    {
        QStringList out;
        for (const NetRecord &r : broadcaster.sent)
            if (r.isCommand(cmd))
                out << r.text(NetRecord::Text);
        return out;
    }
    // Reads the station's "N号" key straight from config/fenshu.ini, so it shows what reached the
    // file rather than what the labels show.
    QString stored(const QString &section, int station)
    {
        return IniFile(fx.path("config/fenshu.ini")).read(section, QStringLiteral("%1号").arg(station));
    }
};
} // namespace

// Each test builds its own BuzzHarness with the settings it needs, so nothing carries from one
// test to the next.
class TestBuzzDesk : public QObject {
    Q_OBJECT
private slots:
    void fullQuestionInModeOne();
    void modeTwoCountdownFoulAndSuccess();
    void modeFourHostKeyFromClient();
    void answerCountdownKeysAndSync();
    void manualResults();
    void scoreWindowModeTwo();
    void scoreWindowModeThreeRoundSix();
    void scoreLabelClicksAndFailingWrite();
    void timingPanelsAndEscape();
    void buzzModeControls();
    void debugKeyInjectsBuzz();
    void verdictAtArrivalLeadAndLog();
    void decisionMadeWhileBusyIsShownBeforeReopening();
};

void TestBuzzDesk::fullQuestionInModeOne()
{
    // Mode 1, a 3-second result window, base score 100 and a round-1 step of 10: the + key later
    // takes station 3 from 100 to 110.
    BuzzHarness h({{"抢答设置", "抢答模式", "1"}, {"抢答设置", "抢答结果音效模式", "2"},
                   {"抢答设置", "抢答窗口显示时间", "3"}, {"竞赛设置", "基础分", "100"},
                   {"竞赛环节1设置", "加减分值", "10"}});
    QVERIFY(h.enterRound(1));
    // Once round 1 is entered the desk's gate is the router's sink; every buzzIn below reaches the
    // desk through it.
    QCOMPARE(h.ctx().buzzRouter->buzzSink(), static_cast<BuzzSink *>(&h.desk->gate()));
    QSignalSpy shown(&h.desk->window(), &BuzzWindowDesk::resultShown);
    h.ctx().buzzRouter->buzzIn(3, BuzzSource::Network, 0); // closed window: nothing
    QVERIFY(!h.resultShown());
    h.press(Qt::Key_Space);
    QCOMPARE(h.ui().buzzIndicator()->color(), QColor(Qt::green));
    QVERIFY(h.ui().buzzCountdownPanel()->isHidden()); // mode 1: no start countdown
    // Two presses handed over together: one result.
    h.ctx().buzzRouter->buzzIn(3, BuzzSource::Network, 0);
    h.ctx().buzzRouter->buzzIn(5, BuzzSource::Network, 0);
    // Only station 3's press is decided; a single resultShown proves station 5 made no second
    // result.
    QCOMPARE(shown.size(), 1);
    QVERIFY(h.resultShown());
    QCOMPARE(h.desk->window().resultView->nameLabel->text(), QStringLiteral("黄队"));
    QCOMPARE(h.ui().buzzIndicator()->color(), QColor(Qt::red));
    // Only the generic success clip plays while the result is up; station 3's clip "3h" follows
    // once the waits end.
    QCOMPARE(h.clips.played, QStringList{"qdcg"});
    h.press(Qt::Key_Space); // ignored while the result is on screen
    QVERIFY(!h.desk->windowState().isOpen());
    h.finishResult();
    QCOMPARE(h.clips.played, (QStringList{"qdcg", "3h"}));
    QVERIFY(!h.resultShown());
    QVERIFY(!h.desk->window().resultView->blinking());
    QCOMPARE(h.s()->session().selectedStation(), 3);
    QCOMPARE(h.s()->highlightedStation(), 3);
    // + scores the selected station, saves both sections and broadcasts.
    h.broadcaster.sent.clear();
    h.press(Qt::Key_Equal);
    QCOMPARE(h.ui().scoreLabels()[2]->text(), QStringLiteral("110"));
    QCOMPARE(h.stored("得分", 3), QStringLiteral("10"));
    QCOMPARE(h.stored("得分备份", 3), QStringLiteral("10"));
    // The ORDER payload starts with 6, then the six scores with station 3 at 110, then six fields
    // of 1000.
    QCOMPARE(h.sent("ORDER"), QStringList{"6|100|100|110|100|100|100|1000|1000|1000|1000|1000|1000"});
    // The score survives closing the round and entering it again.
    h.press(Qt::Key_Escape);
    QVERIFY(h.top() != h.s());
    QVERIFY(!h.desk->gate().isAccepting()); // presses are refused off the round screen
    h.ctx().buzzRouter->buzzIn(3, BuzzSource::Network, 0);
    // Two entries remain, matching the two presses handed over while the window was open.
    QCOMPARE(h.desk->gate().windowLog().size(), 2);
    QVERIFY(h.enterRound(1));
    QCOMPARE(h.ui().scoreLabels()[2]->text(), QStringLiteral("110"));
    // No dialog was raised in the whole sequence, including the writes to fenshu.ini.
    QVERIFY(h.dialogs.all().isEmpty());
}

void TestBuzzDesk::modeTwoCountdownFoulAndSuccess()
{
    // Mode 2 runs a start countdown; with this sound mode the clips carry the station number at
    // once, and the result window has no display time.
    BuzzHarness h({{"抢答设置", "抢答模式", "2"}, {"抢答设置", "抢答结果音效模式", "1"},
                   {"抢答设置", "抢答窗口显示时间", "0"}});
    QVERIFY(h.enterRound(1));
    h.press(Qt::Key_Space);
    QVERIFY(!h.ui().buzzCountdownPanel()->isHidden());
    QCOMPARE(h.desk->window().startView->countdownLabel->text(), QStringLiteral("3"));
    // The countdown ticks every 600 ms; the test calls startCountdownTick directly instead of
    // waiting.
    QCOMPARE(h.desk->window().startCountdownTimer->interval(), 600);
    h.desk->window().startCountdownTick(); // 600 ms
    QCOMPARE(h.desk->window().startView->countdownLabel->text(), QStringLiteral("2"));
    // A press before "开始" is a foul: the station is still selected.
    h.ctx().buzzRouter->buzzIn(4, BuzzSource::Network, 0);
    QVERIFY(h.resultShown());
    QVERIFY(h.ui().buzzCountdownPanel()->isHidden());
    QVERIFY(!h.desk->window().startCountdownTimer->isActive());
    // In order: countdown clips for 3 and 2, then station 4's foul clip.
    QCOMPARE(h.clips.played, (QStringList{"djs3", "djs2", "4qdsb"}));
    // The foul sends the result animation to frame 20; after finishResult it is back at frame 0
    // and stopped.
    QCOMPARE(h.flash->calls.filter("gotoFrame").join(','), QStringLiteral("gotoFrame 20"));
    h.finishResult();
    QCOMPARE(h.flash->currentFrame(), 0);
    QVERIFY(!h.flash->isPlaying());
    QCOMPARE(h.s()->session().selectedStation(), 4);
    QCOMPARE(h.s()->highlightedStation(), 4);
    // Next opening: after "开始" the first press wins.
    h.clips.played.clear();
    h.press(Qt::Key_Space);
    // Three ticks take the label from 3 through 2 and 1 to "开始", playing djs1 and djs0 on the way.
    for (int i = 0; i < 3; ++i)
        h.desk->window().startCountdownTick();
    QCOMPARE(h.desk->window().startView->countdownLabel->text(), QStringLiteral("开始"));
    QCOMPARE(h.clips.played, (QStringList{"djs3", "djs2", "djs1", "djs0"}));
    h.ctx().buzzRouter->buzzIn(6, BuzzSource::Network, 0);
    QCOMPARE(h.clips.played.last(), QStringLiteral("6qdcg"));
    h.finishResult();
    QCOMPARE(h.s()->session().selectedStation(), 6);
    // Shift+Space with the window closed: only the countdown.
    h.press(Qt::Key_Space, Qt::ShiftModifier);
    QVERIFY(!h.ui().buzzCountdownPanel()->isHidden());
    QVERIFY(!h.desk->windowState().isOpen());
    QCOMPARE(h.ui().buzzIndicator()->color(), QColor(Qt::red));
}

void TestBuzzDesk::modeFourHostKeyFromClient()
{
    // Mode 4 waits for the host signal; with sound mode 0 the success clip has no station prefix.
    BuzzHarness h({{"抢答设置", "抢答模式", "4"}, {"抢答设置", "抢答结果音效模式", "0"}});
    QVERIFY(h.enterRound(1));
    QVERIFY(h.ui().hostButton()->isEnabled());
    h.press(Qt::Key_Space);
    h.ctx().buzzRouter->buzzIn(0, BuzzSource::Network, 0); // "khd0"
    QVERIFY(!h.resultShown());
    QCOMPARE(h.ui().buzzIndicator()->color(), QColor(Qt::red));
    // The window stays open and now has the go signal, so the next valid station decides.
    QVERIFY(h.desk->windowState().isOpen() && h.desk->windowState().goSignal());
    h.ctx().buzzRouter->buzzIn(13, BuzzSource::Network, 0); // unknown station
    h.ctx().buzzRouter->buzzIn(7, BuzzSource::Network, 0);  // above the 6 teams
    QVERIFY(!h.resultShown());
    // Station 2 is the first valid press after the signal; only "qdcg" plays.
    h.ctx().buzzRouter->buzzIn(2, BuzzSource::Network, 0);
    QVERIFY(h.resultShown());
    QCOMPARE(h.clips.played, QStringList{"qdcg"});
}

void TestBuzzDesk::answerCountdownKeysAndSync()
{
    // A 10-second choice countdown whose sound starts at 3 seconds left, with the score screen
    // mirroring the timer.
    BuzzHarness h({{"竞赛环节1设置", "选择题倒计时", "10"}, {"竞赛环节1设置", "倒计时音效开始", "3"},
                   {"抢答设置", "记分屏是否同步显示计时", "1"}});
    QVERIFY(h.enterRound(1));
    // The question kind is set to 选择题 so the apostrophe key drives the choice countdown shown in
    // choiceCountdown.
    h.s()->session().setQuestionKind(QStringLiteral("选择题"));
    h.press(Qt::Key_Apostrophe);
    QVERIFY(h.desk->countdown().timer->isActive());
    QCOMPARE(h.ui().countdownButton()->text(), QStringLiteral("计时开始")); // the key leaves the caption
    h.desk->countdown().tick();
    QCOMPARE(h.ui().choiceCountdown()->text(), QStringLiteral("9"));
    QVERIFY(h.sent("djs").isEmpty()); // no station selected
    // F2 selects station 2; from then on each tick broadcasts "station|seconds", so five ticks
    // from 9 leave 4 and the last send is "2|4".
    h.press(Qt::Key_F2);
    for (int i = 0; i < 5; ++i)
        h.desk->countdown().tick();
    QCOMPARE(h.ui().choiceCountdown()->text(), QStringLiteral("4"));
    QCOMPARE(h.sent("djs").last(), QStringLiteral("2|4"));
    // Pause with the key (a station is selected: scores go out), restart.
    h.broadcaster.sent.clear();
    h.press(Qt::Key_Apostrophe);
    QVERIFY(!h.desk->countdown().timer->isActive());
    QCOMPARE(h.sent("ORDER").size(), 1);
    h.press(Qt::Key_Apostrophe);
    h.desk->countdown().tick();
    QCOMPARE(h.ui().choiceCountdown()->text(), QStringLiteral("3"));
    // At 3 seconds left, matching 倒计时音效开始, the countdown sound file is loaded.
    QCOMPARE(h.sound->fileName().section('/', -1), QStringLiteral("倒计时.wav"));
    // ";" restores while the countdown goes on.
    h.press(Qt::Key_Semicolon);
    QCOMPARE(h.ui().choiceCountdown()->text(), QStringLiteral("10"));
    QVERIFY(h.desk->countdown().timer->isActive());
    // Esc does nothing while the countdown runs.
    h.press(Qt::Key_Escape);
    QCOMPARE(h.top(), h.s());
    // The button toggles with its caption.
    QTest::mouseClick(h.ui().countdownButton(), Qt::LeftButton);
    QVERIFY(!h.desk->countdown().timer->isActive());
    QCOMPARE(h.ui().countdownButton()->text(), QStringLiteral("计时开始"));
}

void TestBuzzDesk::manualResults()
{
    BuzzHarness h({{"抢答设置", "抢答模式", "1"}, {"抢答设置", "抢答结果音效模式", "1"}});
    QVERIFY(h.enterRound(1));
    // Shift+F5 shows station 5's success with no window open; only "5h" plays and station 5
    // becomes selected.
    h.press(Qt::Key_F5, Qt::ShiftModifier); // window closed
    QVERIFY(h.resultShown());
    QCOMPARE(h.desk->window().resultView->nameLabel->text(), QStringLiteral("青队"));
    QCOMPARE(h.s()->session().selectedStation(), 5);
    QCOMPARE(h.clips.played, QStringList{"5h"});
    // Home takes the result off screen at once; finishResult then ends whatever wait is left.
    h.press(Qt::Key_Home);
    QVERIFY(!h.resultShown());
    h.finishResult();
    // Ctrl+F1 shows a foul for station 1, played as "1qdsb".
    h.press(Qt::Key_F1, Qt::ControlModifier);
    QVERIFY(h.resultShown());
    QCOMPARE(h.clips.played.last(), QStringLiteral("1qdsb"));
    h.finishResult();
    h.clips.played.clear();
    h.press(Qt::Key_F3, Qt::ControlModifier); // only selects
    QVERIFY(!h.resultShown());
    QVERIFY(h.clips.played.isEmpty());
    QCOMPARE(h.s()->session().selectedStation(), 3);
}

void TestBuzzDesk::scoreWindowModeTwo()
{
    // Score window mode 2 shows an entry for typed amounts, on a base of 100.
    BuzzHarness h({{"竞赛设置", "显示单个分数屏", "2"}, {"竞赛设置", "基础分", "100"}});
    QVERIFY(h.enterRound(1));
    h.press(Qt::Key_Minus); // nothing highlighted: nothing
    QVERIFY(h.ui().scorePanel()->isHidden());
    // F3 highlights station 3 (黄队), so the minus key opens the score window for it.
    h.press(Qt::Key_F3);
    h.press(Qt::Key_Minus);
    ScoreWindowView *w = h.desk->scores().window;
    QVERIFY(!h.ui().scorePanel()->isHidden());
    QVERIFY(w->scoreEntry->isVisibleTo(h.ui().scorePanel()));
    QCOMPARE(w->teamLabel->text(), QStringLiteral("黄队"));
    QCOMPARE(w->scoreLabel->text(), QStringLiteral("100"));
    // While the entry has focus, key preview is off so typed text does not reach the round
    // screen's keys; the hide button turns it back on.
    emit w->entryFocusChanged(true);
    QVERIFY(!h.s()->keyPreview());
    // Non-numeric text raises one error and leaves the score at 100.
    w->scoreEntry->setText("abc");
    emit w->entered(w->scoreEntry->text());
    QCOMPARE(h.dialogs.errors.size(), 1);
    QCOMPARE(h.ui().scoreLabels()[2]->text(), QStringLiteral("100"));
    // The amount is trimmed and, after minus, subtracted: 100 - 15 = 85, and 得分 stores -15, the
    // change from the base score.
    emit w->entered(" 15 ");
    QCOMPARE(h.ui().scoreLabels()[2]->text(), QStringLiteral("85"));
    QCOMPARE(w->scoreLabel->text(), QStringLiteral("85"));
    QCOMPARE(h.stored("得分", 3), QStringLiteral("-15"));
    // Empty input leaves the score at 85.
    emit w->entered("");
    QCOMPARE(h.ui().scoreLabels()[2]->text(), QStringLiteral("85"));
    QTest::mouseClick(w->hideButton, Qt::LeftButton);
    QVERIFY(h.ui().scorePanel()->isHidden());
    QVERIFY(h.s()->keyPreview());
}

void TestBuzzDesk::scoreWindowModeThreeRoundSix()
{
    BuzzHarness h({{"竞赛设置", "显示单个分数屏", "3"}, {"竞赛设置", "基础分", "100"},
                   {"竞赛环节1设置", "加减分值", "10"}});
    QVERIFY(h.enterRound(1)); // round 6 keeps the step of the round before
    h.press(Qt::Key_Escape);
    QVERIFY(h.enterRound(6));
    // Round 6's point value is set to 30 at level 3; F2 then Shift+= adds it to station 2: 100 +
    // 30 = 130.
    h.s()->session().setPoint(QStringLiteral("30"), 3);
    h.press(Qt::Key_F2);
    h.press(Qt::Key_Equal, Qt::ShiftModifier);
    QVERIFY(!h.ui().scorePanel()->isHidden());
    // Mode 3 shows no entry; its label keeps the old 100 until the first wait ends.
    QVERIFY(h.desk->scores().window->scoreEntry->isHidden());
    QCOMPARE(h.desk->scores().window->scoreLabel->text(), QStringLiteral("100"));
    QCOMPARE(h.sound->fileName().section('/', -1), QStringLiteral("加分.wav"));
    // The first wait applies the change to the window and the station label; the second hides the
    // panel.
    QVERIFY(h.desk->skipWait()); // 1 s
    QCOMPARE(h.desk->scores().window->scoreLabel->text(), QStringLiteral("130"));
    QCOMPARE(h.ui().scoreLabels()[1]->text(), QStringLiteral("130"));
    QVERIFY(!h.ui().scorePanel()->isHidden());
    QVERIFY(h.desk->skipWait()); // 2 s
    QVERIFY(h.ui().scorePanel()->isHidden());
    // A click on a score label in round 6 uses the step, not the point value.
    QTest::mouseClick(h.ui().scoreLabels()[1], Qt::LeftButton);
    QCOMPARE(h.ui().scoreLabels()[1]->text(), QStringLiteral("140"));
}

void TestBuzzDesk::scoreLabelClicksAndFailingWrite()
{
    BuzzHarness h({{"竞赛设置", "基础分", "100"}, {"竞赛环节1设置", "加减分值", "5"}});
    QVERIFY(h.enterRound(1));
    // A right click subtracts the step of 5: 95, with -5 in 得分备份.
    QTest::mouseClick(h.ui().scoreLabels()[0], Qt::RightButton);
    QCOMPARE(h.ui().scoreLabels()[0]->text(), QStringLiteral("95"));
    QCOMPARE(h.stored("得分备份", 1), QStringLiteral("-5"));
    h.broadcaster.sent.clear();
    // Shift with a left click leaves the score alone but broadcasts ORDER once.
    QTest::mouseClick(h.ui().scoreLabels()[0], Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(h.ui().scoreLabels()[0]->text(), QStringLiteral("95"));
    QCOMPARE(h.sent("ORDER").size(), 1);
    // A failing write is reported; the label keeps the new value; the next
    // write catches up.
    IniFile::failNextWriteAfter(0);
    QTest::mouseClick(h.ui().scoreLabels()[0], Qt::LeftButton);
    QCOMPARE(h.dialogs.errors.size(), 1);
    QCOMPARE(h.ui().scoreLabels()[0]->text(), QStringLiteral("100"));
    QCOMPARE(h.stored("得分", 1), QStringLiteral("-5"));
    // The following click takes the label to 105 and writes 5 to both sections, so the file
    // catches up with the label.
    QTest::mouseClick(h.ui().scoreLabels()[0], Qt::LeftButton);
    QCOMPARE(h.stored("得分", 1), QStringLiteral("5"));
    QCOMPARE(h.stored("得分备份", 1), QStringLiteral("5"));
}

void TestBuzzDesk::timingPanelsAndEscape()
{
    // Four timer stations in timing mode 1, each counting down from 5; station 1's name " 一号 " is
    // shown trimmed.
    BuzzHarness h({{"多路计时设置", "显示个数", "4"}, {"多路计时设置", "计时模式", "1"},
                   {"多路计时设置", "倒计时时间", "5"}, {"多路计时设置", "1号", " 一号 "}});
    QVERIFY(h.enterRound(1));
    h.press(Qt::Key_Space);
    // B opens the multi-timer panel and closes the buzz window Space had just opened.
    h.press(Qt::Key_B);
    MultiTimerView *m = h.desk->timing().multiView;
    QVERIFY(!h.ui().multiTimerPanel()->isHidden());
    QCOMPARE(h.ui().buzzIndicator()->color(), QColor(Qt::red));
    QVERIFY(!h.desk->windowState().isOpen());
    QCOMPARE(m->stationPanels[0]->text(), QStringLiteral("一号"));
    QVERIFY(m->stationPanels[3]->isVisibleTo(h.ui().multiTimerPanel()));
    QVERIFY(!m->stationPanels[4]->isVisibleTo(h.ui().multiTimerPanel()));
    // Reset loads 5 into the time labels.
    QTest::mouseClick(m->resetButton, Qt::LeftButton);
    QCOMPARE(m->timeLabels[0]->text(), QStringLiteral("5"));
    QTest::mouseClick(m->clockButton, Qt::LeftButton);
    QVERIFY(h.desk->timing().multiTimerClock->isActive());
    h.press(Qt::Key_Space); // no buzz window over a timing panel
    QVERIFY(!h.desk->windowState().isOpen());
    h.press(Qt::Key_Escape); // the clock runs: nothing
    QVERIFY(!h.ui().multiTimerPanel()->isHidden());
    QTest::mouseClick(m->stationPanels[1], Qt::LeftButton); // station 2 stops
    // Six ticks take the master count from 5 to -1 and stop the clock; station 1 ran down to 0
    // while the stopped station 2 still reads 5.
    for (int i = 0; i < 6; ++i)
        h.desk->timing().multiTimerTick();
    QCOMPARE(m->masterCount->text(), QStringLiteral("-1"));
    QCOMPARE(m->timeLabels[0]->text(), QStringLiteral("0"));
    QCOMPARE(m->timeLabels[1]->text(), QStringLiteral("5"));
    QVERIFY(!h.desk->timing().multiTimerClock->isActive());
    // With the clock stopped, Esc closes the panel but stays on the round screen.
    h.press(Qt::Key_Escape);
    QVERIFY(h.ui().multiTimerPanel()->isHidden());
    QCOMPARE(h.top(), h.s());

    // N opens the stopwatch, whose clock runs a seconds timer and a sub-seconds timer together.
    h.press(Qt::Key_N);
    StopwatchView *w = h.desk->timing().watchView;
    QVERIFY(!h.ui().stopwatchPanel()->isHidden());
    QCOMPARE(w->timeLabel->text(), QStringLiteral("00:00:00"));
    QTest::mouseClick(w->clockButton, Qt::LeftButton);
    QVERIFY(h.desk->timing().stopwatchSeconds->isActive() && h.desk->timing().stopwatchSubSeconds->isActive());
    h.press(Qt::Key_Escape);
    QVERIFY(!h.ui().stopwatchPanel()->isHidden());
    // A hardware stop from station 12 stops the watch and restores the button caption; only then
    // does Esc close the panel.
    h.desk->timing().hardwareStop(12);
    QCOMPARE(w->clockButton->text(), QStringLiteral("开始计时"));
    h.press(Qt::Key_Escape);
    QVERIFY(h.ui().stopwatchPanel()->isHidden());
    h.press(Qt::Key_Escape); // now back: round 1 closes
    QVERIFY(h.top() != h.s());
}

void TestBuzzDesk::buzzModeControls()
{
    BuzzHarness h({{"抢答设置", "抢答模式", "3"}});
    QVERIFY(h.enterRound(1));
    QVERIFY(!h.ui().hostButton()->isEnabled());
    // Each click on the digit moves the mode on, 3 → 4 → 1, and writes it to 抢答模式.
    QTest::mouseClick(h.ui().buzzModeDigit(), Qt::LeftButton);
    QCOMPARE(h.ui().buzzModeDigit()->text(), QStringLiteral("4"));
    QCOMPARE(h.desk->windowState().mode(), 4);
    QCOMPARE(h.ctx().settings.text("抢答设置", "抢答模式"), QStringLiteral("4"));
    QVERIFY(!h.ui().hostButton()->isEnabled()); // the cycle leaves the button alone
    QTest::mouseClick(h.ui().buzzModeDigit(), Qt::LeftButton);
    QCOMPARE(h.ui().buzzModeDigit()->text(), QStringLiteral("1"));
    // Box index 3 gives mode 4 and, unlike the digit, enables the host button.
    h.ui().buzzModeBox()->setCurrentIndex(3);
    emit h.ui().buzzModeBox()->activated(3);
    QCOMPARE(h.desk->windowState().mode(), 4);
    QVERIFY(h.ui().hostButton()->isEnabled());
    // "主持人键" gives the signal in mode 4.
    h.press(Qt::Key_Space);
    QVERIFY(!h.desk->windowState().goSignal());
    QTest::mouseClick(h.ui().hostButton(), Qt::LeftButton);
    QVERIFY(h.desk->windowState().goSignal());
    // Scoring box index 2 gives mode 3, written to 显示单个分数屏.
    emit h.ui().scoringModeBox()->activated(2);
    QCOMPARE(h.desk->scores().mode(), 3);
    QCOMPARE(h.ctx().settings.text("竞赛设置", "显示单个分数屏"), QStringLiteral("3"));

    // A settings file that cannot be written: the chosen modes hold for the
    // show, the file keeps the old ones, and the operator is told why.
    QFile config(h.ctx().folder.configIni());
    // The file's bytes before the refused writes, compared with the file at the end.
    const QByteArray before = [&] { QFile f(config.fileName()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // Read-only for everyone, so both writes below fail.
    QVERIFY(config.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    h.ui().buzzModeBox()->setCurrentIndex(1);
    emit h.ui().buzzModeBox()->activated(1);
    emit h.ui().scoringModeBox()->activated(0);
    QVERIFY(config.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Box index 1 gives buzz mode 2 and scoring index 0 gives mode 1; both hold for the show
    // though neither was saved.
    QCOMPARE(h.desk->windowState().mode(), 2);
    QCOMPARE(h.desk->scores().mode(), 1);
    QCOMPARE(h.dialogs.errors.size(), 2);
    QVERIFY(h.dialogs.errors[0].startsWith(QStringLiteral("抢答模式没有写入设置文件")));
    QVERIFY(h.dialogs.errors[1].startsWith(QStringLiteral("记分模式没有写入设置文件")));
    QFile after(config.fileName());
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
}

void TestBuzzDesk::debugKeyInjectsBuzz()
{
    BuzzHarness h({{"抢答设置", "抢答模式", "1"}});
    QVERIFY(h.enterRound(1));
    h.press(Qt::Key_Space);
    // Ctrl+Alt+F2 hands a press from station 2 (橙队) to the open window.
    h.press(Qt::Key_F2, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(h.resultShown());
    QCOMPARE(h.desk->window().resultView->nameLabel->text(), QStringLiteral("橙队"));
    QCOMPARE(h.s()->session().selectedStation(), 2);
}

void TestBuzzDesk::verdictAtArrivalLeadAndLog()
{
    // Mode 2, sound mode 0, with the lead between the first and next press shown.
    BuzzHarness h({{"抢答设置", "抢答模式", "2"}, {"抢答设置", "抢答结果音效模式", "0"},
                   {"抢答设置", "抢答窗口显示时间", "3"}, {"抢答设置", "显示抢答时间差", "1"}});
    QVERIFY(h.enterRound(1));
    h.press(Qt::Key_Space);
    // Pressed now, handed over only after the screen has shown "开始" (a
    // busy screen, a slow link): judged by when it arrived, a foul.
    const qint64 early = monotonicNs();
    for (int i = 0; i < 3; ++i)
        h.desk->window().startCountdownTick();
    QCOMPARE(h.desk->window().startView->countdownLabel->text(), QStringLiteral("开始"));
    h.ctx().buzzRouter->buzzIn(4, BuzzSource::Serial, early);
    QVERIFY(h.resultShown());
    QCOMPARE(h.clips.played.last(), QStringLiteral("qdfg"));
    QVERIFY(h.desk->window().resultView->leadLabel->isHidden()); // no next press yet
    // The next station's press tells by how much: shown under the name.
    const qint64 decided = h.desk->gate().decision().stampNs;
    // 12,000,000 ns after the decision stamp is 12 ms, shown as "+0.012 秒".
    h.ctx().buzzRouter->buzzIn(2, BuzzSource::Network, decided + 12'000'000);
    QVERIFY(!h.desk->window().resultView->leadLabel->isHidden());
    QCOMPARE(h.desk->window().resultView->leadLabel->text(), QStringLiteral("+0.012 秒"));
    // Shift+V lists the window's presses.
    h.press(Qt::Key_V, Qt::ShiftModifier);
    QVERIFY(h.desk->window().logView->panel()->isVisible());
    const QStringList lines = h.desk->window().logView->pressLog->toPlainText().split('\n');
    QCOMPARE(lines.size(), 2);
    // The first line is the foul from 4号 before the start over the wired link; the second, from
    // the network, is marked as 0.012 s behind the existing result.
    QVERIFY2(lines[0].startsWith(QStringLiteral("#1  4号  开始前 -")) && lines[0].endsWith(QStringLiteral("犯规  有线")),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].endsWith(QStringLiteral("已有结果（落后 0.012 秒）  网络")), qPrintable(lines[1]));
    // With QD_SHOTS set, the screen is saved there with the log open and again after toggling it
    // off.
    if (!qEnvironmentVariableIsEmpty("QD_SHOTS")) {
        h.s()->grab().save(qEnvironmentVariable("QD_SHOTS") + QStringLiteral("/buzz_log.png"));
        h.press(Qt::Key_V, Qt::ShiftModifier);
        h.s()->grab().save(qEnvironmentVariable("QD_SHOTS") + QStringLiteral("/buzz_lead.png"));
    } else {
        h.press(Qt::Key_V, Qt::ShiftModifier);
    }
    QVERIFY(!h.desk->window().logView->panel()->isVisible());
    // Every press went to the day's file in the program folder.
    QFile f(h.ctx().folder.buzzLogFile(QDate::currentDate()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList fileLines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(fileLines.size(), 2);
    QVERIFY(fileLines[0].contains(QStringLiteral("窗口1  模式2  #1  4号")));
    QVERIFY(fileLines[1].contains(QStringLiteral("#2  2号")));
    // With the setting off the lead stays hidden.
    h.finishResult();
    // Written to config.ini directly; after leaving and re-entering round 1 the lead stays hidden
    // though a second press arrives.
    IniFile(h.fx.path("config/config.ini")).write(QStringLiteral("抢答设置"), QStringLiteral("显示抢答时间差"), QStringLiteral("0"));
    h.press(Qt::Key_Escape);
    QVERIFY(h.enterRound(1));
    h.press(Qt::Key_Space);
    for (int i = 0; i < 3; ++i)
        h.desk->window().startCountdownTick();
    h.ctx().buzzRouter->buzzIn(5, BuzzSource::Network, 0);
    h.ctx().buzzRouter->buzzIn(6, BuzzSource::Network, 0);
    QVERIFY(h.resultShown());
    QVERIFY(h.desk->window().resultView->leadLabel->isHidden());
    // The lead is still measured and not negative; only its display is off.
    QVERIFY(h.desk->gate().decision().leadNs >= 0);
}

void TestBuzzDesk::decisionMadeWhileBusyIsShownBeforeReopening()
{
    // A press judged on another thread while this one is busy: its report is
    // still queued when the host presses Space. Space shows the decision
    // instead of opening a new window over it, and the late report changes
    // nothing.
    BuzzHarness h({{"抢答设置", "抢答模式", "1"}, {"抢答设置", "抢答结果音效模式", "0"}});
    QVERIFY(h.enterRound(1));
    QSignalSpy shown(&h.desk->window(), &BuzzWindowDesk::resultShown);
    h.press(Qt::Key_Space);
    // The press runs on a separate thread and is joined before the checks, so the decision is
    // stored while its report still waits in this thread's event queue.
    std::thread other([&] { h.desk->gate().press(5, BuzzSource::Network, 0); });
    other.join();
    QCOMPARE(shown.size(), 0); // the report waits in this thread's queue
    QCOMPARE(h.desk->gate().decision().station, 5);
    // Space with a decided but unshown result shows it and leaves the window closed.
    h.press(Qt::Key_Space);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(h.desk->window().resultView->nameLabel->text(), QStringLiteral("青队"));
    QVERIFY(!h.desk->windowState().isOpen());
    // Handling the queued report now adds no second resultShown, and the window number stays 1.
    QCoreApplication::processEvents();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(h.desk->gate().windowNumber(), 1);
}

QTEST_MAIN(TestBuzzDesk)
#include "tst_buzz_desk.moc"
