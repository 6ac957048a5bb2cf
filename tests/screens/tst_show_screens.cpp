// The show screens in a running host program: team display, leaderboard,
// stand-alone countdown and count-up, lottery, title, award, publicity and
// rules, opened from the control and round screens. With QD_GRAB_DIR set,
// every screen is also saved there as a PNG.
#include "common/ini_file.h"
#include "common/message_log.h"
#include "common/text_codec.h"
#include "host/bank/bank.h"
#include "host/screens/ui/ceremony_screens.h"
#include "host/screens/ui/countdown_screen.h"
#include "host/screens/ui/leaderboard_screen.h"
#include "host/screens/ui/lottery_screen.h"
#include "host/screens/ui/stage_art.h"
#include "host/screens/ui/team_display_screen.h"
#include "host/media/volume.h"
#include "host/kit/shadow_label.h"
#include "tests/show/tst_show_main_harness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

class TestShowScreens : public QObject {
    Q_OBJECT
private slots:
    void teamDisplay();
    void teamDisplayFontAndBadInput();
    void leaderboard();
    void countdownFromRoundScreen();
    void lotteryDraws();
    void lotteryBadLists();
    void lotteryUnwritableFiles();
    void titleScreenIntoRound();
    void awardAndPublicity();
    void rulesPageShownAndCleared();
};

namespace {
template <class T> T *screenOf(ShowHarness &h, const char *name)
{
    auto *s = qobject_cast<T *>(h.program->screen(QLatin1String(name)));
    if (!s)
        qFatal("no screen %s", name);
    return s;
}

void grab(Screen *s, const QString &name)
{
    const QString dir = qEnvironmentVariable("QD_GRAB_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    s->window()->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QString scores(const QList<int> &stored)
{
    QString names = "[参赛队伍]\n", values = "[得分]\n";
    const QStringList teams = {"红队", "橙队", "黄队", "绿队", "青队", "蓝队", "紫队", "白队", "黑队", "金队", "银队", "铜队"};
    for (int i = 0; i < stored.size(); ++i) {
        names += QStringLiteral("%1号=%2\n").arg(i + 1).arg(teams[i]);
        values += QStringLiteral("%1号=%2\n").arg(i + 1).arg(stored[i]);
    }
    return names + values;
}
} // namespace

void TestShowScreens::teamDisplay()
{
    ShowHarness h({{"竞赛设置", "参赛队伍个数", "5"}, {"竞赛设置", "基础分", "100"}});
    h.fx.writeGbk("config/fenshu.ini", scores({0, 20, -30, 0, 5})); // after the launch's reset to 0
    QVERIFY(h.openControl());
    h.key(h.control(), Qt::Key_PageUp);
    auto *t = screenOf<TeamDisplayScreen>(h, "Tfrm_xsdw");
    QCOMPARE(h.top(), t);
    for (int s = 1; s <= 12; ++s) {
        QCOMPARE(t->card(s)->isVisibleTo(t), s <= 5);
        QCOMPARE(t->nameLabel(s)->isVisibleTo(t), s <= 5);
    }
    QCOMPARE(t->nameLabel(2)->text(), QString("橙队"));
    QCOMPARE(t->totalLabel(1)->text(), QString("100")); // base score read at show
    QCOMPARE(t->totalLabel(2)->text(), QString("120"));
    QCOMPARE(t->totalLabel(3)->text(), QString("70"));
    // Every card lies inside the stage, in four rows of three.
    for (int s = 1; s <= 12; ++s)
        QVERIFY(QRect(0, 0, 1024, 768).contains(t->card(s)->geometry()));
    QCOMPARE(t->card(4)->y(), t->card(6)->y());
    QVERIFY(t->card(4)->y() > t->card(3)->y());
    // Fonts of the demo settings: 黑体 28 white names, 黑体 36 yellow totals.
    QCOMPARE(t->nameLabel(1)->font().pointSize(), 28);
    QCOMPARE(t->totalLabel(1)->color(), QColor(255, 255, 0));

    QTest::mouseClick(t->nameLabel(3), Qt::LeftButton);
    QVERIFY(t->highlighted(3));
    QVERIFY(!t->nameLabel(3)->isTransparent());
    grab(t, "team_display");
    // Page Down passes on to the leaderboard; closing that returns to the control screen.
    h.key(t, Qt::Key_PageDown);
    QCOMPARE(h.top()->objectName(), QString("Tfrm_paihangbang"));
    QVERIFY(!h.stack()->contains(t));
    h.key(h.top(), Qt::Key_Escape);
    QCOMPARE(h.top(), h.control());
    // The highlight lasts until the next show.
    h.control()->teamDisplayButton->click();
    QCOMPARE(h.top(), t);
    QVERIFY(!t->highlighted(3));
    QVERIFY(t->nameLabel(3)->isTransparent());
}

void TestShowScreens::teamDisplayFontAndBadInput()
{
    ShowHarness h({{"竞赛设置", "参赛队伍个数", "13"}});
    h.fx.writeGbk("config/fenshu.ini", scores({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}).replace("\n3号=3\n", "\n3号=abc\n"));
    QVERIFY(h.openControl());
    auto *t = screenOf<TeamDisplayScreen>(h, "Tfrm_xsdw");
    QVERIFY(h.stack()->push(t));
    // 13 teams are more than the cards: all twelve show. A stored score that
    // is not a number counts as 0 and is reported.
    QVERIFY(t->card(12)->isVisibleTo(t));
    QCOMPARE(t->totalLabel(3)->text(), QString("100"));
    QCOMPARE(h.dialogs.errors.size(), 1);
    QVERIFY(h.dialogs.errors[0].contains("abc"));

    // Shift + click on station 1's name: the chosen font goes to config.ini and onto every name.
    QFont chosen(QStringLiteral("宋体"));
    chosen.setPointSize(40);
    h.dialogs.fontAnswer = chosen;
    QTest::mouseClick(t->nameLabel(1), Qt::LeftButton, Qt::ShiftModifier);
    QVERIFY(!t->highlighted(1)); // Shift-click on station 1 does not highlight
    IniFile ini(h.fx.path("config/config.ini"));
    QCOMPARE(ini.read("选手姓名", "大小"), QString("40"));
    QCOMPARE(ini.read("选手姓名", "颜色"), QString("16777215")); // the colour stays
    QCOMPARE(t->nameLabel(7)->font().pointSize(), 40);
    QCOMPARE(t->totalLabel(7)->font().pointSize(), 36);
    QTest::mouseClick(t->totalLabel(1), Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(ini.read("选手分数", "大小"), QString("40"));

    // No teams at all: no card, a note instead.
    h.key(t, Qt::Key_Escape);
    ini.write("竞赛设置", "参赛队伍个数", "0");
    QVERIFY(h.stack()->push(t));
    QVERIFY(!t->card(1)->isVisibleTo(t));
    QVERIFY(t->findChild<QWidget *>("lab_noteams")->isVisibleTo(t));
}

void TestShowScreens::leaderboard()
{
    ShowHarness h({{"竞赛设置", "参赛队伍个数", "4"}, {"竞赛设置", "基础分", "100"}});
    h.fx.writeGbk("config/fenshu.ini", scores({-50, 70, 70, -200}));
    QVERIFY(h.openControl());
    h.key(h.control(), Qt::Key_PageDown);
    auto *l = screenOf<LeaderboardScreen>(h, "Tfrm_paihangbang");
    QCOMPARE(h.top(), l);
    const QStringList names = {"橙队", "黄队", "红队", "绿队"};
    const QStringList ranks = {"1", "1", "2", "3"};
    const QStringList totals = {"170", "170", "50", "-100"};
    for (int k = 1; k <= 4; ++k) {
        QVERIFY(l->row(k)->isVisibleTo(l));
        QCOMPARE(l->nameLabel(k)->text(), names[k - 1]);
        QCOMPARE(l->rankLabel(k)->text(), ranks[k - 1]);
        QCOMPARE(l->totalLabel(k)->text(), totals[k - 1]);
        QVERIFY(QRect(0, 0, 1024, 768).contains(l->row(k)->geometry()));
    }
    QVERIFY(!l->row(5)->isVisibleTo(l));
    QVERIFY(QRect(0, 0, 1024, 768).contains(l->row(12)->geometry()));
    grab(l, "leaderboard");

    // End toggles the award music ([音效] 颁奖音乐 = 背景音乐_F.mp3); Esc closes the player.
    h.key(l, Qt::Key_End);
    auto *player = qobject_cast<RecordingMediaPlayer *>(l->player());
    QVERIFY(player->isPlaying());
    QVERIFY(player->openFile().endsWith("音效/背景音乐_F.mp3"));
    h.key(l, Qt::Key_End);
    QVERIFY(!player->isPlaying());
    QVERIFY(!player->isOpen());
    h.key(l, Qt::Key_End);
    h.key(l, Qt::Key_A); // swallowed
    QCOMPARE(h.top(), l);
    h.key(l, Qt::Key_Escape);
    QVERIFY(!player->isOpen());
    QCOMPARE(h.top(), h.control());
    // A missing music file is reported and the screen stays.
    IniFile(h.fx.path("config/config.ini")).write("音效", "颁奖音乐", "没有.mp3");
    h.control()->leaderboardButton->click();
    h.key(l, Qt::Key_End);
    QCOMPARE(h.dialogs.errors.size(), 1);
    QCOMPARE(h.top(), l);
}

void TestShowScreens::countdownFromRoundScreen()
{
    ShowHarness h({{"竞赛环节1设置", "倒计时音效开始", "3"}});
    QVERIFY(h.ctx().bankOpen);
    for (int s : {90, 5, 30})
        QVERIFY(h.ctx().bank->addPreset(s));
    QVERIFY(h.enterRound(1));
    h.key(h.round(), Qt::Key_M);
    auto *c = screenOf<CountdownScreen>(h, "Tfrm_djs");
    QCOMPARE(h.top(), c);
    QCOMPARE(c->display()->text(), QString()); // blank on show
    QCOMPARE(c->presets()->count(), 3);
    QCOMPARE(c->presets()->itemText(0), QString("5"));
    QCOMPARE(c->presets()->itemText(2), QString("90"));
    h.key(c, Qt::Key_Apostrophe); // nothing chosen: nothing starts
    QVERIFY(!c->timer()->isActive());

    c->choosePreset(0); // 5 seconds
    QCOMPARE(c->display()->text(), QString("5"));
    h.key(c, Qt::Key_Apostrophe);
    QVERIFY(c->timer()->isActive());
    auto *player = qobject_cast<RecordingMediaPlayer *>(h.players.lastMedia());
    QStringList heard;
    for (int i = 0; i < 6; ++i) {
        const int before = player ? player->played.size() : 0;
        c->tick();
        player = qobject_cast<RecordingMediaPlayer *>(h.players.lastMedia());
        QStringList now;
        for (int k = before; player && k < player->played.size(); ++k)
            now << QFileInfo(player->played[k]).fileName();
        heard << now.join('+');
    }
    // 4 silent, 3 2 1 tick, 0 ticks and sounds time-up, then it stops at 0.
    QCOMPARE(heard, (QStringList{"", "倒计时.wav", "倒计时.wav", "倒计时.wav", "倒计时.wav+时间到.wav", ""}));
    QCOMPARE(c->display()->text(), QString("0"));
    QVERIFY(!c->timer()->isActive());
    grab(c, "countdown");

    // ";" shows the start again; running goes on from it.
    c->choosePreset(1);
    h.key(c, Qt::Key_Apostrophe);
    c->tick();
    QCOMPARE(c->display()->text(), QString("29"));
    h.key(c, Qt::Key_Semicolon);
    QCOMPARE(c->display()->text(), QString("30"));
    QVERIFY(c->timer()->isActive());

    // Z: the count-up clock.
    h.key(c, Qt::Key_Z);
    auto *up = screenOf<CountUpScreen>(h, "Tfrm_zjs");
    QCOMPARE(h.top(), up);
    QVERIFY(!c->timer()->isActive());
    h.key(up, Qt::Key_Apostrophe);
    for (int i = 0; i < 65; ++i)
        up->tick();
    QCOMPARE(up->display()->text(), QString("1:05"));
    grab(up, "count_up");
    h.key(up, Qt::Key_Escape);
    QCOMPARE(h.top(), c);
    h.key(c, Qt::Key_Escape);
    QCOMPARE(h.top(), h.round());
}

void TestShowScreens::lotteryDraws()
{
    ShowHarness h;
    QString list;
    for (int i = 1; i <= 12; ++i)
        list += QStringLiteral("20240%1 选手%1\n").arg(i, 2, 10, QLatin1Char('0'));
    h.fx.writeGbk("抽奖/抽奖名单.txt", list);
    QVERIFY(h.openControl());
    h.key(h.control(), Qt::Key_F12);
    auto *s = screenOf<LotteryScreen>(h, "Tfrm_cj");
    QCOMPARE(h.top(), s);
    QCOMPARE(s->remainingLabel()->text(), QString("12"));
    QRandomGenerator rng(42);
    s->draw().setGenerator([&rng](quint32 n) { return rng.bounded(n); });

    s->startRolling(); // no level chosen
    QVERIFY(!s->rollTimer()->isActive());
    QVERIFY(!s->statusLabel()->text().isEmpty());
    s->chooseLevel(3);
    QVERIFY(s->page(3)->isVisibleTo(s));
    QVERIFY(!s->page(1)->isVisibleTo(s));
    s->findChild<QPushButton *>("But_start")->click();
    QVERIFY(s->rollTimer()->isActive());
    QVERIFY(s->soundTimer()->isActive());
    s->rollTick();
    QVERIFY(!s->winnerLabels(3)[9]->text().isEmpty());
    s->soundTick();
    s->exitScreen(); // ignored while rolling
    QCOMPARE(h.top(), s);
    s->findChild<QPushButton *>("But_stop")->click();
    QVERIFY(!s->rollTimer()->isActive());
    QSet<QString> won;
    for (ShadowLabel *l : s->winnerLabels(3))
        won.insert(l->text());
    QCOMPARE(won.size(), 10);
    QCOMPARE(s->remainingLabel()->text(), QString("2"));
    auto *player = qobject_cast<RecordingMediaPlayer *>(h.players.lastMedia());
    QVERIFY(player->played.last().endsWith("停止抽奖.wav"));
    grab(s, "lottery_level3");
    // The result file has the draw, the list no longer has the winners.
    const QStringList result = gbkDecode(h.fx.readBytes("抽奖/抽奖结果.txt")).split("\r\n");
    QVERIFY(QRegularExpression("^----\\d{4}/\\d+/\\d+ \\d+:\\d\\d:\\d\\d-----$").match(result[0]).hasMatch());
    QCOMPARE(result[1], QString("三等奖"));
    for (int i = 0; i < 10; ++i)
        QCOMPARE(result[2 + i], s->winnerLabels(3)[i]->text());
    const QString left = gbkDecode(h.fx.readBytes("抽奖/抽奖名单.txt"));
    QCOMPARE(left.count("\r\n"), 2);
    for (const QString &w : won)
        QVERIFY(!left.contains(w));

    // Ten more are refused; a renamed second prize then empties the list.
    s->startRolling();
    QVERIFY(!s->rollTimer()->isActive());
    QVERIFY(s->statusLabel()->text().contains("2"));
    s->chooseLevel(2);
    s->editTitle(2);
    s->findChild<QLineEdit *>("Edit1")->setText(QStringLiteral(" 特别奖 "));
    s->findChild<QPushButton *>("Button1")->click();
    QCOMPARE(s->title(2), QString("特别奖"));
    s->startRolling();
    // "音效" unticked while the names roll: the rolling sound stops at once,
    // and the stop plays no sound.
    auto *soundBox = s->findChild<QCheckBox *>("Check_yx");
    QVERIFY(s->soundTimer()->isActive());
    const int playedBefore = int(player->played.size());
    soundBox->setChecked(false);
    QVERIFY(!s->soundTimer()->isActive());
    s->stopRolling();
    QVERIFY(!s->soundTimer()->isActive());
    QCOMPARE(player->played.size(), playedBefore);
    soundBox->setChecked(true);
    QVERIFY(!s->soundTimer()->isActive()); // ticked when still: nothing rolls
    QCOMPARE(s->remainingLabel()->text(), QString("0"));
    grab(s, "lottery_level2");
    const QStringList result2 = gbkDecode(h.fx.readBytes("抽奖/抽奖结果.txt")).split("\r\n");
    QCOMPARE(result2[13], QString("特别奖"));
    QCOMPARE(result2.size(), 17); // 12 + 4 lines and the final line end
    QCOMPARE(h.fx.readBytes("抽奖/抽奖名单.txt"), QByteArray());
    s->findChild<QPushButton *>("Button3")->click();
    QCOMPARE(h.top(), h.control());

    // Reopened: the list is read again (now empty), the titles stay as edited.
    h.key(h.control(), Qt::Key_F12);
    QCOMPARE(s->remainingLabel()->text(), QString("0"));
    QCOMPARE(s->title(2), QString("特别奖"));
    QCOMPARE(s->level(), 0);
}

void TestShowScreens::lotteryBadLists()
{
    ShowHarness h;
    QFile::remove(h.fx.path("抽奖/抽奖名单.txt"));
    QVERIFY(h.openControl());
    auto *s = screenOf<LotteryScreen>(h, "Tfrm_cj");
    QVERIFY(h.stack()->push(s));
    QCOMPARE(s->remainingLabel()->text(), QString("0"));
    QVERIFY(s->statusLabel()->text().contains("抽奖名单.txt"));
    s->chooseLevel(1);
    s->startRolling();
    QVERIFY(!s->rollTimer()->isActive());
    s->exitScreen();
    QVERIFY(!QFile::exists(h.fx.path("抽奖/抽奖名单.txt"))); // no draw: nothing written

    // A UTF-8 list with blank lines: read as UTF-8, blanks skipped, written back as UTF-8.
    h.fx.writeBytes("抽奖/抽奖名单.txt", QStringLiteral("张三\r\n\r\n李四\r\n  \r\n").toUtf8());
    QVERIFY(h.stack()->push(s));
    QCOMPARE(s->remainingLabel()->text(), QString("2"));
    QVERIFY(s->statusLabel()->text().contains("2"));
    s->draw().setGenerator([](quint32) { return 0u; });
    s->chooseLevel(1);
    s->startRolling();
    s->stopRolling();
    QCOMPARE(s->winnerLabels(1)[0]->text(), QString("张三"));
    QCOMPARE(h.fx.readBytes("抽奖/抽奖名单.txt"), QStringLiteral("李四\r\n").toUtf8());

    // One failed write of the result file: the winner is shown in the
    // notice and kept; the close step writes it.
    LotteryFiles::failNextWriteAfter(0);
    s->startRolling();
    s->stopRolling();
    QVERIFY(s->noticeLabel()->isVisibleTo(s));
    QVERIFY(s->noticeLabel()->text().contains("李四"));
    QCOMPARE(h.fx.readBytes("抽奖/抽奖名单.txt"), QByteArray()); // the winner is out of the list at once
    s->exitScreen();
    const QString result = gbkDecode(h.fx.readBytes("抽奖/抽奖结果.txt"));
    QVERIFY(result.contains("张三"));
    QVERIFY(result.contains("李四"));
    QVERIFY(h.dialogs.errors.isEmpty()); // said on the screen, not in a box after it closed
}

void TestShowScreens::lotteryUnwritableFiles()
{
    ShowHarness h;
    QString list;
    // No name is a part of another, so "contains" below finds one winner only.
    for (int i = 1; i <= 12; ++i)
        list += QStringLiteral("选手%1号\n").arg(i);
    h.fx.writeGbk("抽奖/抽奖名单.txt", list);
    const QByteArray stale = h.fx.readBytes("抽奖/抽奖名单.txt");
    QVERIFY(h.openControl());
    auto *s = screenOf<LotteryScreen>(h, "Tfrm_cj");
    MessageLog *log = h.ctx().messages;
    QVERIFY(log);
    log->clear();
    auto fromLottery = [log] {
        int n = 0;
        for (const ShowMessage &m : log->messages())
            n += m.source == QStringLiteral("抽奖") && m.level == ShowMessage::Level::Error;
        return n;
    };
    const QString listPath = h.fx.path("抽奖/抽奖名单.txt");
    const QString resultPath = h.fx.path("抽奖/抽奖结果.txt");

    // The list file cannot be written after a draw of ten.
    h.key(h.control(), Qt::Key_F12);
    QCOMPARE(h.top(), s);
    QVERIFY(!s->noticeLabel()->isVisibleTo(s));
    LotteryFiles::failWritesTo(listPath);
    s->chooseLevel(3);
    s->startRolling();
    s->stopRolling();
    QStringList winners;
    for (ShadowLabel *l : s->winnerLabels(3))
        winners << l->text();
    QCOMPARE(s->remainingLabel()->text(), QString("2"));
    QVERIFY(s->noticeLabel()->isVisibleTo(s));
    QVERIFY(s->noticeLabel()->text().contains("抽奖名单"));
    QCOMPARE(fromLottery(), 1);
    QCOMPARE(h.fx.readBytes("抽奖/抽奖名单.txt"), stale); // still all twelve
    grab(s, "lottery_unsaved_list");

    // No further draw while the list is unsaved.
    s->chooseLevel(1);
    s->startRolling();
    QVERIFY(!s->rollTimer()->isActive());
    QVERIFY(!s->draw().rolling());
    QCOMPARE(fromLottery(), 2);

    // Closed and reopened: the winners stay out (the list in memory stands
    // in for the stale file), and the screen still says so.
    s->exitScreen();
    QCOMPARE(h.top(), h.control());
    h.key(h.control(), Qt::Key_F12);
    QCOMPARE(h.top(), s);
    QCOMPARE(s->remainingLabel()->text(), QString("2"));
    for (const QString &w : winners)
        QVERIFY2(!s->draw().candidates().contains(w), qPrintable(w));
    QVERIFY(s->noticeLabel()->isVisibleTo(s));

    // The file can be written again: the next start saves the list and draws.
    LotteryFiles::failWritesTo({});
    s->chooseLevel(1);
    s->startRolling();
    QVERIFY(s->rollTimer()->isActive());
    QVERIFY(!s->noticeLabel()->isVisibleTo(s));
    QCOMPARE(gbkDecode(h.fx.readBytes("抽奖/抽奖名单.txt")).count("\r\n"), 2);

    // Now the result file fails: the winner stays in memory and in the notice
    // (with the name), the list is saved without the winner, and the close
    // writes the result once the file can be written.
    LotteryFiles::failWritesTo(resultPath);
    s->stopRolling();
    const QString last = s->winnerLabels(1)[0]->text();
    QVERIFY(s->noticeLabel()->text().contains(last));
    QCOMPARE(gbkDecode(h.fx.readBytes("抽奖/抽奖名单.txt")).count("\r\n"), 1);
    QVERIFY(!gbkDecode(h.fx.readBytes("抽奖/抽奖结果.txt")).contains(last));
    LotteryFiles::failWritesTo({});
    s->exitScreen();
    QVERIFY(gbkDecode(h.fx.readBytes("抽奖/抽奖结果.txt")).contains(last));
    h.key(h.control(), Qt::Key_F12);
    QVERIFY(!s->noticeLabel()->isVisibleTo(s));
    QCOMPARE(s->remainingLabel()->text(), QString("1"));
}

void TestShowScreens::titleScreenIntoRound()
{
    ShowHarness h;
    QVERIFY(h.openControl());
    h.key(h.control(), Qt::Key_0);
    auto *t = screenOf<TitleScreen>(h, "Tfrm_biaoti");
    QCOMPARE(h.top(), t);
    auto *anim = qobject_cast<RecordingAnimationPlayer *>(t->animation());
    QVERIFY(anim->movie().endsWith("第十环节标题.swf"));
    QVERIFY(anim->resolvedFile().endsWith("第十环节标题.gif"));
    QVERIFY(anim->isPlaying());
    QVERIFY(!anim->loops());
    auto *music = qobject_cast<RecordingMediaPlayer *>(t->music());
    QVERIFY(music->isPlaying());
    QVERIFY(music->openFile().endsWith("背景音乐_A.mp3"));
    QVERIFY(t->fallbackTitle()->text().isEmpty());
    h.key(t, Qt::Key_F3);
    QCOMPARE(h.top(), h.round());
    QCOMPARE(h.ctx().state.current_round, 3);
    QVERIFY(music->isPlaying()); // the music plays on into the round
    h.key(h.round(), Qt::Key_Escape);

    // No animation file for the round: the round's word and name are painted instead.
    QFile::remove(h.fx.path("系统图片/动画/第二环节标题.gif"));
    h.key(h.control(), Qt::Key_2);
    QCOMPARE(h.top(), t);
    QCOMPARE(t->fallbackTitle()->text(), QString("第二环节"));
    grab(t, "title_fallback");
    h.key(t, Qt::Key_Escape);
    QCOMPARE(h.top(), h.control());
}

void TestShowScreens::awardAndPublicity()
{
    ShowHarness h;
    QVERIFY(h.openControl());
    h.key(h.control(), Qt::Key_Period);
    auto *a = screenOf<AwardScreen>(h, "Tfrm_banjiangjm");
    QCOMPARE(h.top(), a);
    auto *anim = qobject_cast<RecordingAnimationPlayer *>(a->animation());
    QVERIFY(anim->resolvedFile().endsWith("颁奖界面.gif"));
    QVERIFY(anim->isPlaying());
    QCOMPARE(a->playButton()->text(), QString("播放"));
    h.key(a, Qt::Key_End);
    auto *player = qobject_cast<RecordingMediaPlayer *>(a->player());
    QVERIFY(player->isPlaying());
    QCOMPARE(a->playButton()->text(), QString("停止"));
    h.key(a, Qt::Key_End);
    QVERIFY(!player->isPlaying());
    QCOMPARE(a->playButton()->text(), QString("播放"));
    a->playButton()->click();
    QVERIFY(player->isPlaying());
    grab(a, "award");
    // One volume behind the three sliders (control bar, round screen, award):
    // each shows it, and moving one moves the others. The top end ("小") of
    // the award slider silences every player.
    QSlider *controlSlider = h.control()->volumeSlider;
    auto *roundSlider = h.round()->findChild<QSlider *>("Track1");
    QVERIFY(roundSlider);
    const QList<QSlider *> sliders{a->volumeSlider(), controlSlider, roundSlider};
    QCOMPARE(h.ctx().volume->slider(), 255);
    for (QSlider *s : sliders)
        QCOMPARE(s->value(), 255);
    a->volumeSlider()->setValue(0);
    QCOMPARE(h.ctx().volume->level(), 0.0);
    QCOMPARE(player->volume, 0.0);
    for (QSlider *s : sliders)
        QCOMPARE(s->value(), 0);
    controlSlider->setValue(77);
    QCOMPARE(h.ctx().volume->slider(), 77);
    for (QSlider *s : sliders)
        QCOMPARE(s->value(), 77);
    a->volumeSlider()->setValue(255);
    h.key(a, Qt::Key_Escape);
    QVERIFY(!player->isOpen());
    QCOMPARE(h.top(), h.control());

    h.key(h.control(), Qt::Key_Comma);
    auto *p = screenOf<PublicityScreen>(h, "Tfrm_xuanchuan");
    QCOMPARE(h.top(), p);
    QVERIFY(p->picture()->hasPicture());
    h.key(p, Qt::Key_S);
    auto *music = qobject_cast<RecordingMediaPlayer *>(p->player());
    QVERIFY(music->openFile().endsWith("背景音乐_S.mp3"));
    QVERIFY(music->isPlaying());
    h.key(p, Qt::Key_D); // a second key stops the music
    QVERIFY(!music->isPlaying());
    grab(p, "publicity");
    h.key(p, Qt::Key_Escape);
    QCOMPARE(h.top(), h.control());
}

void TestShowScreens::rulesPageShownAndCleared()
{
    ShowHarness h;
    QVERIFY(h.ctx().bankOpen);
    RulesPage page{"4", "2", "第四环节规则第二页：\n每题 30 秒。", "黑体", "255", "30", "2", "规则背景.jpg"};
    QVERIFY(h.ctx().bank->replaceRulesPage(page));
    RulesPage bare{"0", "1", "总体规则", "宋体", "clYellow", "大", "2", "../config/config.ini"};
    QVERIFY(h.ctx().bank->replaceRulesPage(bare));
    QVERIFY(h.enterRound(4));
    auto *r = screenOf<RulesScreen>(h, "Tfrm_jinzhen");
    // Round 4's second rules page through the round screen's button "规则2".
    h.round()->findChild<QAbstractButton *>("SpeedButton6")->click();
    QCOMPARE(h.top(), r);
    QCOMPARE(h.ctx().state.rules_round, QString("4"));
    QCOMPARE(h.ctx().state.rules_page, QString("2"));
    QCOMPARE(r->text()->text(), page.gznr);
    QCOMPARE(r->text()->color(), QColor(255, 0, 0));
    QCOMPARE(r->text()->font().pointSize(), 30);
    QVERIFY(r->background()->hasPicture());
    grab(r, "rules");
    h.key(r, Qt::Key_Escape);
    QCOMPARE(h.top(), h.round());

    // Page 3 does not exist: the screen is cleared, not left on page 2.
    h.round()->findChild<QAbstractButton *>("SpeedButton8")->click();
    QCOMPARE(h.top(), r);
    QCOMPARE(r->text()->text(), QString());
    QVERIFY(!r->background()->hasPicture());
    h.key(r, Qt::Key_Escape);
    h.key(h.round(), Qt::Key_Escape);

    // The overall rules: a size that is no number and a background that is no
    // bare name fall back to a default size and the painted stage.
    h.control()->rulesButton->click();
    QCOMPARE(h.top(), r);
    QCOMPARE(r->text()->text(), QString("总体规则"));
    QCOMPARE(r->text()->color(), QColor(255, 255, 0));
    QCOMPARE(r->text()->font().pointSize(), 24);
    QVERIFY(!r->background()->hasPicture());
}

QTEST_MAIN(TestShowScreens)
#include "tst_show_screens.moc"
