/*
 * Key-driven tests of the show's control screen and round screen, run through ShowHarness over a
 * throw-away copy of the demo program folder. Each test first writes the settings and scores it
 * needs, then opens the control screen. It then clicks buttons or sends key events and checks
 * three things: which screen is on top, the shared contest state in ctx().state, and what reached
 * the recording broadcaster, players and scripted dialogs. The last test calls
 * contest::presentationCommand directly, with no screens.
 */
#include "host/show/contest_control.h"
#include "tst_show_main_harness.h"

#include <QAbstractButton>
#include <QSpinBox>

class TestShowMain : public QObject {
    Q_OBJECT
private slots:
    void functionKeyRunsEveryRoundOfThatKey();
    void enterButtonUsesRoundBox_data();
    void enterButtonUsesRoundBox();
    void digitKeyGoesThroughTitleScreen();
    void restoreScores();
    void restoreRefusesNonIntegerBackupAndWritesNothing();
    void sendBaseScoreAndTeamNames();
    void musicToggleOnOnePlayer();
    void controlBarManualModeAndHelpBar();
    void publicityProgramMissing();
    void presentationCommandLine();
};

void TestShowMain::functionKeyRunsEveryRoundOfThatKey()
{
    // Round 5's shortcut is written as " F2 ", with spaces. F2 still opens round 2 first and,
    // after Escape, round 5, so one key can run several rounds one after another.
    ShowHarness h({{"竞赛环节名称", "第5环节快捷键", " F2 "}});
    QVERIFY(h.openControl());
    ControlScreen *c = h.control();
    h.key(c, Qt::Key_F2);
    QCOMPARE(h.top(), h.round());
    QCOMPARE(h.ctx().state.current_round, 2);
    // Escaping a round run by a shortcut moves on to the next round with the same key. After the
    // last one, Escape returns to the control screen.
    h.key(h.round(), Qt::Key_Escape); // round 2 closes, round 5 follows
    QCOMPARE(h.top(), h.round());
    QCOMPARE(h.ctx().state.current_round, 5);
    QCOMPARE(h.ctx().state.current_round_name, QString("团队挑战"));
    h.key(h.round(), Qt::Key_Escape);
    QCOMPARE(h.top(), c);
    // A key no round carries does nothing.
    h.key(c, Qt::Key_F5);
    QCOMPARE(h.top(), c);
    QCOMPARE(h.ctx().state.current_round, 5);
}

// Each row pairs the current issue with the round the enter button should open. A value of 0 means
// no round opens, which happens for issue "0" and issue "25".
void TestShowMain::enterButtonUsesRoundBox_data()
{
    QTest::addColumn<QString>("issue");
    QTest::addColumn<int>("entered");
    QTest::newRow("issue 3") << "3" << 3;
    QTest::newRow("issue 10") << "10" << 10;
    QTest::newRow("issue 0") << "0" << 0;
    QTest::newRow("issue 25") << "25" << 0;
}

void TestShowMain::enterButtonUsesRoundBox()
{
    QFETCH(QString, issue);
    QFETCH(int, entered);
    ShowHarness h;
    h.ctx().state.current_issue = issue;
    QVERIFY(h.openControl());
    ControlScreen *c = h.control();
    c->enterButton->click();
    // When no round is expected, the control screen must stay on top.
    if (entered == 0) {
        QCOMPARE(h.top(), c);
        return;
    }
    QCOMPARE(h.top(), h.round());
    QCOMPARE(h.ctx().state.current_round, entered);
}

void TestShowMain::digitKeyGoesThroughTitleScreen()
{
    ShowHarness h;
    QVERIFY(h.openControl());
    ControlScreen *c = h.control();
    // Key 0 stands for round 10. It sets current_round to 10 and shows the title screen
    // Tfrm_biaoti, not the round screen.
    h.key(c, Qt::Key_0);
    QCOMPARE(h.ctx().state.current_round, 10);
    QCOMPARE(h.top()->objectName(), QString("Tfrm_biaoti"));
    h.key(h.top(), Qt::Key_Escape); // Esc on the title screen: back, no round
    QCOMPARE(h.top(), c);
    h.key(c, Qt::Key_7);
    QCOMPARE(h.top()->objectName(), QString("Tfrm_biaoti"));
    // From the title screen, a function key picks the round. F3 after digit 7 gives round 3, so
    // the digit only led to the title screen.
    h.key(h.top(), Qt::Key_F3); // F3 enters round 3, not round 7
    QCOMPARE(h.top(), h.round());
    QCOMPARE(h.ctx().state.current_round, 3);
    h.key(h.round(), Qt::Key_Escape);
    QCOMPARE(h.top(), c);
}

void TestShowMain::restoreScores()
{
    // Four teams, while [得分] and [得分备份] both hold five entries. Entry 3's backup " 5 " has spaces,
    // and entry 5 lies above the team count.
    ShowHarness h({{"竞赛设置", "参赛队伍个数", "4"}},
                  "[得分]\n1号=0\n2号=0\n3号=0\n4号=0\n5号=9\n[得分备份]\n1号=30\n2号=-10\n3号= 5 \n4号=0\n5号=77\n");
    QVERIFY(h.openControl());
    ControlScreen *c = h.control();
    IniFile scores(h.fx.path("config/fenshu.ini"));
    h.key(c, Qt::Key_Slash); // "?" without Shift does nothing
    QCOMPARE(scores.read("得分", "1号"), QString("0"));
    QVERIFY(h.dialogs.infos.isEmpty());
    h.key(c, Qt::Key_Question, Qt::ShiftModifier);
    QCOMPARE(h.dialogs.infos, QStringList{"分数已经成功恢复！"});
    // The backup is restored for teams 1 to 4 only, with " 5 " read as 5. Team 5 keeps its current
    // 9, not the backup's 77.
    const QStringList expected = {"30", "-10", "5", "0", "9"};
    for (int i = 1; i <= 5; ++i)
        QCOMPARE(scores.read("得分", QString("%1号").arg(i)), expected[i - 1]);
    // The button does the same, and reports also with no teams.
    IniFile(h.fx.path("config/config.ini")).write("竞赛设置", "参赛队伍个数", "0");
    c->restoreScoresButton->click();
    QCOMPARE(h.dialogs.infos.size(), 2);
}

void TestShowMain::restoreRefusesNonIntegerBackupAndWritesNothing()
{
    // Team 2's backup "x1" is not an integer. The test expects one error naming it, no success
    // notice, and fenshu.ini unchanged byte for byte.
    ShowHarness h({{"竞赛设置", "参赛队伍个数", "3"}}, "[得分]\n1号=0\n2号=0\n3号=0\n[得分备份]\n1号=30\n2号=x1\n3号=5\n");
    QVERIFY(h.openControl());
    const QByteArray before = h.fx.readBytes("config/fenshu.ini");
    h.control()->restoreScoresButton->click();
    QVERIFY(h.dialogs.infos.isEmpty());
    QCOMPARE(h.dialogs.errors.size(), 1);
    QVERIFY(h.dialogs.errors[0].contains("x1"));
    QCOMPARE(h.fx.readBytes("config/fenshu.ini"), before);
}

void TestShowMain::sendBaseScoreAndTeamNames()
{
    // Eight teams with an empty base score. Team 1's name has spaces around it, team 3's is empty,
    // and entry 9 lies above the team count.
    ShowHarness h({{"竞赛设置", "参赛队伍个数", "8"}, {"竞赛设置", "基础分", ""}},
                  "[参赛队伍]\n1号= 红队 \n2号=蓝队\n3号=\n9号=旧名\n");
    QVERIFY(h.openControl());
    ControlScreen *c = h.control();
    c->sendBaseScoreButton->click();
    QVERIFY(h.broadcaster.sent.isEmpty()); // empty base score: nothing sent
    c->sendTeamNamesButton->click();
    QCOMPARE(h.broadcaster.sent.size(), 1);
    QVERIFY(h.broadcaster.sent[0].isCommand("dwmc"));
    // Entries above N are not read.
    QCOMPARE(h.broadcaster.sent[0].text(NetRecord::Text), QString("8|红队|蓝队||0|0|0|0|0||||"));
    h.broadcaster.sent.clear();
    IniFile(h.fx.path("config/config.ini")).write("竞赛设置", "基础分", "100");
    // The base score is written to config.ini between opening and closing. The button only sends
    // it after the control screen is closed and opened again.
    c->closeScreen();
    QVERIFY(h.openControl());
    c->sendBaseScoreButton->click();
    QCOMPARE(h.broadcaster.sent.size(), 1);
    QVERIFY(h.broadcaster.sent[0].isCommand("ORDER"));
    // The ORDER record is the team count followed by the base score twelve times: "8|100|100|…".
    QCOMPARE(h.broadcaster.sent[0].text(NetRecord::Text), QString("8") + QString("|100").repeated(12));
}

void TestShowMain::musicToggleOnOnePlayer()
{
    ShowHarness h;
    // Stub music files so the player has something to open for keys A, S and End.
    for (const char *f : {"背景音乐_A.mp3", "背景音乐_S.mp3", "背景音乐_F.mp3"})
        h.fx.writeBytes(QString("音效/") + QString::fromUtf8(f), "x");
    QVERIFY(h.openControl());
    ControlScreen *c = h.control();
    auto *p = qobject_cast<RecordingMediaPlayer *>(c->player());
    QVERIFY(p);
    h.key(c, Qt::Key_A);
    QVERIFY(p->isPlaying());
    QVERIFY(p->openFile().endsWith("背景音乐_A.mp3"));
    // A second music key, while music plays, only stops it. Pressing S again then opens and plays
    // 背景音乐_S.mp3 on the same player.
    h.key(c, Qt::Key_S); // a second music key stops the music
    QVERIFY(!p->isPlaying());
    h.key(c, Qt::Key_S);
    QVERIFY(p->isPlaying());
    QVERIFY(p->openFile().endsWith("背景音乐_S.mp3"));
    c->stopMusicButton->click();
    QVERIFY(!p->isPlaying());
    // The stop button halts playback but leaves the file open. Pressing End twice, by contrast,
    // plays and then closes.
    QVERIFY(p->isOpen());
    // End: award music ("颁奖音乐" = 背景音乐_F.mp3 in the demo) stops and closes.
    h.key(c, Qt::Key_End);
    QVERIFY(p->isPlaying());
    h.key(c, Qt::Key_End);
    QVERIFY(!p->isOpen());
    // A missing file is reported and nothing plays.
    QFile::remove(h.fx.path("音效/上场音乐.mp3"));
    c->entranceMusicButton->click();
    QCOMPARE(h.dialogs.errors.size(), 1);
    QVERIFY(!p->isPlaying());
}

void TestShowMain::controlBarManualModeAndHelpBar()
{
    // Setting 控制台显示 to 1 makes the control bar available. The bar starts hidden at the bottom 45
    // pixels of a 1024 by 768 area.
    ShowHarness h({{"竞赛设置", "控制台显示", "1"}});
    QVERIFY(h.openControl());
    ControlScreen *c = h.control();
    QCOMPARE(c->controlBar->geometry(), QRect(0, 723, 1024, 45));
    QVERIFY(!c->controlBar->isVisibleTo(c));
    QVERIFY(!c->helpBar->isVisibleTo(c));
    h.key(c, Qt::Key_V);
    QVERIFY(c->controlBar->isVisibleTo(c));
    h.key(c, Qt::Key_H);
    QVERIFY(c->helpBar->isVisibleTo(c));
    h.key(c, Qt::Key_Escape);
    // Escape on the control screen leaves it for the main screen Tfrm_main.
    QCOMPARE(h.top()->objectName(), QString("Tfrm_main"));
}

void TestShowMain::publicityProgramMissing()
{
    // A presenter command that cannot run. Each click should report one error: first the missing
    // .ppt, then the missing program once the file exists.
    ShowHarness h({{"系统设置", "宣传程序", "no-such-presenter-xyz --show"}});
    QVERIFY(h.openControl());
    QFile::remove(h.fx.path("宣传资料/宣传资料.ppt"));
    h.control()->publicityButton->click();
    QCOMPARE(h.dialogs.errors.size(), 1);
    QVERIFY(h.dialogs.errors[0].contains("宣传资料.ppt"));
    h.fx.writeBytes("宣传资料/宣传资料.ppt", "x");
    h.control()->publicityButton->click();
    QCOMPARE(h.dialogs.errors.size(), 2);
    QVERIFY(h.dialogs.errors[1].contains("no-such-presenter-xyz"));
}

void TestShowMain::presentationCommandLine()
{
    // The setting "0" selects the default: libreoffice --show with the file path as one argument,
    // spaces kept.
    const auto def = contest::presentationCommand("0", "/p/宣传 资料.ppt");
    QCOMPARE(def.program, QString("libreoffice"));
    QCOMPARE(def.arguments, (QStringList{"--show", "/p/宣传 资料.ppt"}));
    // No shell: quotes group words, metacharacters stay plain arguments.
    const auto own = contest::presentationCommand("\"/opt/my show/present\" --full ;rm", "/f.ppt");
    QCOMPARE(own.program, QString("/opt/my show/present"));
    QCOMPARE(own.arguments, (QStringList{"--full", ";rm", "/f.ppt"}));
}

QTEST_MAIN(TestShowMain)
#include "tst_show_main.moc"
