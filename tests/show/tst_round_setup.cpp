/*
 * Tests how a round screen is set up when the harness enters a round: which board or home picture
 * shows first, and titles, tiles and scores taken from the ini settings. They also cover station
 * selection, the Escape and close steps, key and mouse filtering, and how a bad setting stops a
 * show. Each test builds a ShowHarness with settings tuples or raw ini text, calls enterRound,
 * then inspects the screen through RoundScreenUi. Several tests keep the RoundScreen pointer from
 * h.round() across calls to closeScreen and enterRound, so they rely on the harness reusing one
 * screen object for every show.
 */
#include "host/kit/shadow_label.h"
#include "host/kit/picture_box.h"
#include "host/show/round_views.h"
#include "tst_show_main_harness.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

using Settings3 = QList<std::tuple<QString, QString, QString>>;

// Each private slot is run by QtTest as one test, and each slot with a _data partner runs once for
// every row that the partner adds.
class TestRoundSetup : public QObject {
    Q_OBJECT
private slots:
    // Data rows for firstViewAndPicturesPerRound, one per round; round 5 has no row.
    void firstViewAndPicturesPerRound_data();
    void firstViewAndPicturesPerRound();
    void titlesFollowTheRoundSection();
    void round6RiskModeOpensQuestionBoard();
    void round6ValueTilePlaces_data();
    void round6ValueTilePlaces();
    void valueCaptionShrinksToFit_data();
    void valueCaptionShrinksToFit();
    void randomOrderOnlyFromRounds1_4_5_10();
    void round6KeepsStepOfRoundBefore();
    void scoresLoadedOverBaseScore();
    void stationSelectorWraps();
    void functionKeySelectsStation();
    void hideQuestionOnlyInHomeRounds();
    void escapeGoesBackOrCloses();
    void nonIntegerSettingStopsShowAndStackStaysUsable();
    void keysNeverReachControls();
    void closeStepStopsPlayers();
    void controlBarBoxesShowTheConfiguredModes();
};

// Which view each round opens on, and where its home picture goes.
void TestRoundSetup::firstViewAndPicturesPerRound_data()
{
    QTest::addColumn<int>("round");
    QTest::addColumn<QString>("panel"); // visible board, "" for the home picture
    QTest::addColumn<QString>("homeFile");
    QTest::addColumn<QString>("homeTarget");
    QTest::addColumn<QString>("matchingFile");
    QTest::newRow("1") << 1 << "" << "第一环节首页.jpg" << "image_sy" << "第一环节连线题.bmp";
    QTest::newRow("2") << 2 << "Panel_xztm2" << "第二环节首页.jpg" << "Panel_xztm2_bj" << "第二环节连线题.bmp";
    QTest::newRow("3") << 3 << "panel_chouti" << "抽题背景.jpg" << "panel_chouti_bj" << "第三环节连线题.bmp";
    QTest::newRow("4") << 4 << "" << "第四环节首页.jpg" << "image_sy" << "第四环节连线题.bmp";
    QTest::newRow("6") << 6 << "Panel_zhyb_xzfz" << "第六环节选分板.jpg" << "Panel_zhyb_xzfz_bj" << "第六环节连线题.bmp";
    QTest::newRow("7") << 7 << "Panel_xztm7" << "第七环节首页.jpg" << "Panel_xztm7_bj" << "连线题.bmp";
    QTest::newRow("8") << 8 << "Panel_xztm8" << "第八环节首页.jpg" << "Panel_xztm8_bj" << "第八环节连线题.bmp";
    QTest::newRow("9") << 9 << "Panel_xztm7" << "第九环节首页.jpg" << "Panel_xztm7_bj" << "第九环节连线题.bmp";
    QTest::newRow("10") << 10 << "" << "第十环节首页.jpg" << "image_sy" << "第十环节连线题.bmp";
}

void TestRoundSetup::firstViewAndPicturesPerRound()
{
    QFETCH(int, round);
    QFETCH(QString, panel);
    QFETCH(QString, homeFile);
    QFETCH(QString, homeTarget);
    QFETCH(QString, matchingFile);
    ShowHarness h;
    // Removing the whole picture folder leaves only the two files written next, so any other
    // picture box on the screen has nothing to load.
    QDir(h.fx.path("系统图片")).removeRecursively();
    h.picture("系统图片/" + homeFile);
    h.picture("系统图片/" + matchingFile);
    QVERIFY(h.enterRound(round));
    RoundScreen *s = h.round();
    // RoundScreenUi is a read-only view over the screen's child widgets, used here to reach
    // boards, titles and tiles.
    const RoundScreenUi ui(s);
    QCOMPARE(h.top(), s);
    // Exactly one board, the one named in the row, may be visible; rows with an empty name expect
    // every board hidden, because the home picture is shown instead.
    for (QWidget *b : ui.boards())
        QCOMPARE(b->isVisibleTo(s), b->objectName() == panel);
    QVERIFY(!s->questionShown());
    auto *home = s->findChild<PictureBox *>(homeTarget);
    QVERIFY(home);
    QVERIFY(home->hasPicture());
    QVERIFY(home->path().endsWith(homeFile));
    QVERIFY(ui.matchingPanel()->background->hasPicture());
    // Question backgrounds without a file are skipped (and no stale picture stays).
    QVERIFY(!ui.choicePanel()->background->hasPicture());
    // Entering a round also records its display name in the shared context state, taken from the
    // settings for that round number.
    QCOMPARE(h.ctx().state.current_round_name, h.ctx().settings.roundName(round));
    // An empty dialog list means the show raised no error or warning; when it fails, the message
    // lists them all.
    QVERIFY2(h.dialogs.all().isEmpty(), qPrintable(h.dialogs.all().join("|")));
}

void TestRoundSetup::titlesFollowTheRoundSection()
{
    // The padded flag " 1 " is expected to count as 1, and the test expects the colour value 255
    // to come out as pure red.
    ShowHarness h({{"竞赛环节2设置", "标题名称", "抢答 第二环节"}, {"竞赛环节2设置", "颜色", "255"},
                   {"竞赛环节2设置", "x轴", "50"}, {"竞赛环节2设置", "y轴", "30"}, {"竞赛环节2设置", "显示标题", " 1 "}});
    QVERIFY(h.enterRound(2));
    RoundScreen *s = h.round();
    const RoundScreenUi ui(s);
    // All four title labels used by round 2 get the same text, colour and position from the one
    // round section.
    for (ShadowLabel *l : {ui.choiceTitle(), ui.qaTitle(), ui.matchingTitle(), ui.board2Title()}) {
        QCOMPARE(l->text(), QString("抢答 第二环节"));
        QCOMPARE(l->color(), QColor(255, 0, 0));
        QCOMPARE(l->pos(), QPoint(50, 30));
        QVERIFY(!l->isHidden());
    }
    // Titles of boards that round 2 does not use stay hidden, even though the section has its
    // title switched on.
    for (ShadowLabel *l : {ui.board7Title(), ui.board8Title(), ui.valueBoardTitle(), ui.round6BoardTitle()})
        QVERIFY(l->isHidden());
    // A round section without title keys: "显示标题" reads "0", labels hidden.
    ShowHarness bare({}, {}, "[竞赛环节名称]\n第5环节=团队挑战\n");
    QVERIFY(bare.enterRound(5));
    QVERIFY(bare.ui().choiceTitle()->isHidden());
    QVERIFY(bare.ui().qaTitle()->isHidden());
}

void TestRoundSetup::round6RiskModeOpensQuestionBoard()
{
    ShowHarness h({{"竞赛环节6设置", "风险题标志", "1"}, {"竞赛环节6设置", "选择题目个数", "9"}});
    QVERIFY(h.enterRound(6));
    RoundScreen *s = h.round();
    const RoundScreenUi ui(s);
    // With the risk flag set, round 6 opens on the question board instead of the value board.
    QVERIFY(ui.round6Board()->isVisibleTo(s));
    QVERIFY(!ui.valueBoard()->isVisibleTo(s));
    // The board holds 25 tiles; with a count of 9, tiles 0 to 8 show and tiles 9 to 24 are hidden,
    // both label and frame.
    for (int i = 0; i < 25; ++i) {
        QCOMPARE(ui.tiles6()[i].label->isVisibleTo(s), i < 9);
        QCOMPARE(ui.tiles6()[i].frame->isVisibleTo(s), i < 9);
    }
}

void TestRoundSetup::round6ValueTilePlaces_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<QPoint>>("pictures");
    QTest::addColumn<QList<QPoint>>("labels");
    // Expected top-left points for the value-tile frames and their captions, for 2, 3 and 4 tiles.
    QTest::newRow("2") << 2 << QList<QPoint>{{96, 272}, {537, 272}} << QList<QPoint>{{129, 291}, {575, 291}};
    QTest::newRow("3") << 3 << QList<QPoint>{{40, 392}, {321, 168}, {592, 392}}
                       << QList<QPoint>{{73, 411}, {359, 187}, {626, 418}};
    QTest::newRow("4") << 4 << QList<QPoint>{{40, 392}, {112, 168}, {536, 168}, {616, 392}}
                       << QList<QPoint>{{73, 411}, {150, 187}, {570, 187}, {650, 411}};
}

void TestRoundSetup::round6ValueTilePlaces()
{
    QFETCH(int, count);
    QFETCH(QList<QPoint>, pictures);
    QFETCH(QList<QPoint>, labels);
    // Risk flag 0 sends round 6 to the value board, and the value count decides how many of its
    // four tiles are laid out.
    ShowHarness h({{"竞赛环节6设置", "风险题标志", "0"}, {"竞赛环节6设置", "选择分值个数", QString::number(count)}});
    QVERIFY(h.enterRound(6));
    RoundScreen *s = h.round();
    const RoundScreenUi ui(s);
    QVERIFY(ui.valueBoard()->isVisibleTo(s));
    // Tiles at index count and above must be hidden; only the shown ones are checked for place,
    // size and colour.
    for (int k = 0; k < 4; ++k) {
        const bool shown = k < count;
        QCOMPARE(ui.valueTiles()[k].frame->isVisibleTo(s), shown);
        QCOMPARE(ui.valueTiles()[k].label->isVisibleTo(s), shown);
        if (shown) {
            QCOMPARE(ui.valueTiles()[k].frame->pos(), pictures[k]);
            // Every shown frame keeps the same size, whatever the count; only its position
            // changes.
            QCOMPARE(ui.valueTiles()[k].frame->size(), QSize(376, 191));
            QCOMPARE(ui.valueTiles()[k].label->pos(), labels[k]);
            QCOMPARE(ui.valueTiles()[k].label->color(), QColor(Qt::blue));
        }
    }
}

// The value-tile caption size: the designed 133 pixels while the caption fits,
// otherwise the largest 4-pixel step below that fits, never below the floor.
void TestRoundSetup::valueCaptionShrinksToFit_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("expect"); // "designed", "fits" or "floor"
    QTest::newRow("two digits") << "10" << 302 << "designed";
    QTest::newRow("empty") << "" << 302 << "designed";
    QTest::newRow("five digits") << "12345" << 302 << "fits";
    QTest::newRow("words") << "风险二十分" << 302 << "fits";
    QTest::newRow("narrow tile") << "40" << 60 << "fits";
    QTest::newRow("far too long") << QString(60, QChar(u'分')) << 302 << "floor";
    QTest::newRow("no room") << "10" << 0 << "floor";
}

void TestRoundSetup::valueCaptionShrinksToFit()
{
    QFETCH(QString, caption);
    QFETCH(int, room);
    QFETCH(QString, expect);
    QFont font(QStringLiteral("Times New Roman"));
    font.setBold(true);
    // The function takes the font, the caption and the room in pixels, and returns the pixel size
    // to use for the caption.
    const int size = rounds::valueCaptionPixelSize(font, caption, room);
    // Measures the caption at a given pixel size with a copy of the font, so the font passed to
    // the function is left unchanged.
    auto width = [&](int px) {
        QFont f = font;
        f.setPixelSize(px);
        return QFontMetrics(f).horizontalAdvance(caption);
    };
    if (expect == "designed") {
        QCOMPARE(size, rounds::kValueCaptionPixels);
    } else if (expect == "fits") {
        QVERIFY(size < rounds::kValueCaptionPixels);
        QVERIFY(size > 24);
        // For example, a returned 117 is 133 minus four steps of 4, so it passes, while 115 would
        // fail this check.
        QCOMPARE((rounds::kValueCaptionPixels - size) % 4, 0);
        QVERIFY2(width(size) <= room, qPrintable(QString::number(size)));
        // Together with the previous check, this proves the size is the largest step that fits,
        // not just any step that fits.
        QVERIFY(width(size + 4) > room); // the step above did not fit
    } else {
        QCOMPARE(size, 21); // 133 - 28 * 4: the first step at or below 24
    }
}

void TestRoundSetup::randomOrderOnlyFromRounds1_4_5_10()
{
    // Only rounds 4 and 5 carry a usable value here: the padded " 1 " in round 4 turns random
    // order on and "0" in round 5 turns it off. Round 2's "0" must be ignored, and round 1's "x"
    // must leave the flag alone.
    ShowHarness h({{"竞赛环节4设置", "随机出题", " 1 "}, {"竞赛环节2设置", "随机出题", "0"}, {"竞赛环节1设置", "随机出题", "x"},
                   {"竞赛环节5设置", "随机出题", "0"}});
    // The pointer is taken before any show; the checks rely on later shows reusing this same
    // screen object.
    RoundScreen *s = h.round();
    QVERIFY(h.enterRound(4));
    // The flag lives in the session, so it carries over from one show to the next unless a round
    // that reads the key changes it.
    QVERIFY(s->session().randomOrder());
    s->closeScreen();
    QVERIFY(h.enterRound(2)); // round 2 does not touch it
    QVERIFY(s->session().randomOrder());
    s->closeScreen();
    QVERIFY(h.enterRound(1)); // neither "1" nor "0": kept
    QVERIFY(s->session().randomOrder());
    s->closeScreen();
    QVERIFY(h.enterRound(5));
    QVERIFY(!s->session().randomOrder());
}

void TestRoundSetup::round6KeepsStepOfRoundBefore()
{
    ShowHarness h({{"竞赛环节3设置", "加减分值", "15"}, {"竞赛环节3设置", "倒计时固定", "1"}, {"竞赛环节6设置", "加减分值", "99"},
                   {"竞赛环节6设置", "使用分值对应倒计时", "1"}, {"竞赛环节6设置", "倒计时2", "45"}});
    RoundScreen *s = h.round();
    QVERIFY(h.enterRound(3));
    s->closeScreen();
    QVERIFY(h.enterRound(6));
    // Round 6 keeps the point step and fixed-countdown flag left by round 3 (15), not its own
    // value of 99, while its own countdown list is still read.
    QCOMPARE(s->settings.pointStep, 15);
    QVERIFY(s->settings.countdownFixed);
    QCOMPARE(s->settings.valueCountdowns[1], 45);
}

void TestRoundSetup::scoresLoadedOverBaseScore()
{
    // The second argument is raw ini text holding team names and zeroed scores for the stations.
    ShowHarness h({{"竞赛设置", "参赛队伍个数", "4"}, {"竞赛设置", "基础分", "100"}},
                  "[参赛队伍]\n1号=红队\n[得分]\n1号=0\n2号=0\n3号=-20\n4号=35\n");
    // The launcher's show zeroed [得分] of the configured teams; a restored or
    // scored contest writes them again.
    IniFile scores(h.fx.path("config/fenshu.ini"));
    scores.writeMany("得分", {{"3号", "-20"}, {"4号", "35"}});
    QVERIFY(h.enterRound(1));
    RoundScreen *s = h.round();
    const RoundScreenUi ui(s);
    // Each label shows the base score plus the stored score: 100+0, 100+0, 100−20 = 80 and 100+35
    // = 135.
    const QStringList expected = {"100", "100", "80", "135"};
    // Twelve station panels exist; with a team count of 4, only the first four show and get a
    // score label.
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(ui.stationPanels()[i]->isVisibleTo(s), i < 4);
        if (i < 4) {
            QCOMPARE(ui.scoreLabels()[i]->text(), expected[i]);
            QVERIFY(ui.scoreLabels()[i]->isTransparent());
        }
    }
    QCOMPARE(s->teamNames[0], QString("红队"));
    // A stored score that is not a number stops the show with the message.
    scores.write("得分", "2号", "12a");
    s->closeScreen();
    // The bad stored score makes enterRound fail, and the error message has to quote the text it
    // could not read.
    QVERIFY(!h.enterRound(1));
    QVERIFY(h.dialogs.errors.last().contains("12a"));
}

void TestRoundSetup::stationSelectorWraps()
{
    ShowHarness h({{"竞赛设置", "参赛队伍个数", "6"}});
    QVERIFY(h.enterRound(1));
    RoundScreen *s = h.round();
    const RoundScreenUi ui(s);
    QCOMPARE(ui.stationSelector()->value(), 0);
    // The spin box, the session's selected station and the highlighted station move together.
    ui.stationSelector()->setValue(3);
    QCOMPARE(s->session().selectedStation(), 3);
    QCOMPARE(s->highlightedStation(), 3);
    ui.stationSelector()->setValue(0);
    ui.stationSelector()->stepDown(); // below 0 wraps to N
    QCOMPARE(ui.stationSelector()->value(), 6);
    QCOMPARE(s->session().selectedStation(), 6);
    QCOMPARE(s->highlightedStation(), 6);
    ui.stationSelector()->setValue(9); // typed above N becomes 0 and clears the highlight
    QCOMPARE(ui.stationSelector()->value(), 0);
    QCOMPARE(s->session().selectedStation(), 0);
    QCOMPARE(s->highlightedStation(), 0);
}

void TestRoundSetup::functionKeySelectsStation()
{
    ShowHarness h({{"竞赛设置", "参赛队伍个数", "6"}});
    QVERIFY(h.enterRound(1));
    RoundScreen *s = h.round();
    const RoundScreenUi ui(s);
    // Ctrl+F3 selects station 3 and updates all three places, since 3 is within the team count of
    // 6.
    h.key(s, Qt::Key_F3, Qt::ControlModifier);
    QCOMPARE(s->session().selectedStation(), 3);
    QCOMPARE(s->highlightedStation(), 3);
    QCOMPARE(ui.stationSelector()->value(), 3);
    h.key(s, Qt::Key_F9); // above the team count: only selected_station changes
    QCOMPARE(s->session().selectedStation(), 9);
    QCOMPARE(s->highlightedStation(), 3);
    QCOMPARE(ui.stationSelector()->value(), 3);
}

void TestRoundSetup::hideQuestionOnlyInHomeRounds()
{
    ShowHarness h;
    RoundScreen *s = h.round();
    const RoundScreenUi ui(s);
    QVERIFY(h.enterRound(7));
    // In round 7 the hide button leaves both the open question panel and board 7 on screen.
    ui.choicePanel()->show();
    ui.hideQuestionButton()->click();
    QVERIFY(ui.choicePanel()->isVisibleTo(s));
    QVERIFY(ui.board7()->isVisibleTo(s));
    s->closeScreen();
    QVERIFY(h.enterRound(4));
    // In round 4 the same button hides whatever question and animation panels are open.
    ui.qaPanel()->show();
    ui.animationPanel()->show();
    ui.hideQuestionButton()->click();
    QVERIFY(!s->questionShown());
}

void TestRoundSetup::escapeGoesBackOrCloses()
{
    ShowHarness h;
    RoundScreen *s = h.round();
    const RoundScreenUi ui(s);
    // Round 1: Esc closes at once, even with a question on screen.
    QVERIFY(h.enterRound(1));
    ui.choicePanel()->show();
    h.key(s, Qt::Key_Escape);
    QCOMPARE(h.top(), h.control());
    // Round 2: back to the board first, then close.
    QVERIFY(h.enterRound(2));
    ui.board2()->hide();
    ui.qaPanel()->show();
    h.key(s, Qt::Key_Escape);
    // The first Escape in round 2 only returns to the board and clears the question; the screen
    // stays on top.
    QCOMPARE(h.top(), s);
    QVERIFY(ui.board2()->isVisibleTo(s));
    QVERIFY(!s->questionShown());
    h.key(s, Qt::Key_Escape);
    QCOMPARE(h.top(), h.control());
    // Round 6: the question board goes back to the value board.
    QVERIFY(h.enterRound(6));
    // Round 6 is put on its question board directly, so Escape can be tested going back to the
    // value board.
    s->showView(rounds::View::QuestionBoard6);
    h.key(s, Qt::Key_Escape);
    QVERIFY(ui.valueBoard()->isVisibleTo(s));
    // An escape step added by other code (e.g. an open buzz window) wins.
    bool blocked = true;
    // While the added step returns true, it takes the Escape and the screen stays open; once it
    // returns false, Escape closes as usual.
    s->addEscapeStep([&] { return blocked; });
    h.key(s, Qt::Key_Escape);
    QCOMPARE(h.top(), s);
    blocked = false;
    h.key(s, Qt::Key_Escape);
    QCOMPARE(h.top(), h.control());
}

void TestRoundSetup::nonIntegerSettingStopsShowAndStackStaysUsable()
{
    ShowHarness h({{"竞赛环节1设置", "选择题倒计时", "2O"}});
    // The text "2O" cannot be read as an integer, so the show stops with exactly one error quoting
    // it and control returns to the control screen.
    QVERIFY(!h.enterRound(1));
    QCOMPARE(h.dialogs.errors.size(), 1);
    QVERIFY(h.dialogs.errors[0].contains("2O"));
    QCOMPARE(h.top(), h.control());
    QVERIFY(!h.round()->lastShowSucceeded());
    // Fix the value: the next show works.
    IniFile(h.fx.path("config/config.ini")).write("竞赛环节1设置", "选择题倒计时", "20");
    QVERIFY(h.enterRound(1));
    QCOMPARE(h.ui().choiceCountdown()->text(), QString("20"));
    h.key(h.round(), Qt::Key_Escape);
    QCOMPARE(h.top(), h.control());
}

void TestRoundSetup::keysNeverReachControls()
{
    ShowHarness h;
    QVERIFY(h.enterRound(1));
    RoundScreen *s = h.round();
    const RoundScreenUi ui(s);
    // Typed keys go to the hidden focus holder; none of them end up as text there.
    QTest::keyClicks(s->focusHolder(), "hello");
    QCOMPARE(s->focusHolder()->text(), QString());
    QVERIFY(ui.helpBar()->isVisibleTo(s)); // the "h" toggled the help bar
    // The help line is expected to hold 13 items, separated by full-width semicolons.
    QVERIFY(ui.helpLine()->text().split("；").size() == 13);
    // Right-button presses are discarded program-wide.
    int clicks = 0;
    QObject::connect(ui.nextQuestionButton(), &QAbstractButton::pressed, [&] { ++clicks; });
    // Only the left-button press reaches the button's pressed signal, so the counter ends at 1.
    QTest::mousePress(ui.nextQuestionButton(), Qt::RightButton);
    QTest::mousePress(ui.nextQuestionButton(), Qt::LeftButton);
    QCOMPARE(clicks, 1);
}

void TestRoundSetup::closeStepStopsPlayers()
{
    ShowHarness h;
    h.fx.writeBytes("音效/背景音乐_A.mp3", "x");
    QVERIFY(h.enterRound(1));
    RoundScreen *s = h.round();
    const RoundScreenUi ui(s);
    // The A key starts the sound player on the matching background-music file written above.
    h.key(s, Qt::Key_A);
    auto *sound = qobject_cast<RecordingMediaPlayer *>(ui.soundPlayer());
    QVERIFY(sound && sound->isPlaying());
    QVERIFY(sound->openFile().endsWith("音效/背景音乐_A.mp3"));
    h.key(s, Qt::Key_Escape);
    // Closing the screen closes the sound file, not just pausing it.
    QVERIFY(!sound->isOpen());
    auto *flash = qobject_cast<RecordingAnimationPlayer *>(ui.buzzResultAnimation());
    QVERIFY(flash);
    // Either the recorded setMovie call or the player's current movie may show the buzz-result
    // animation file.
    QVERIFY(flash->calls.contains("setMovie " + h.fx.root() + "/系统图片/抢答结果界面.swf") ||
            flash->movie().endsWith("抢答结果界面.swf"));
}

QTEST_MAIN(TestRoundSetup)
#include "tst_round_setup.moc"

// The buzz-mode and scoring-mode boxes show the configured modes whether the
// control bar is on screen from the start or brought up with V.
void TestRoundSetup::controlBarBoxesShowTheConfiguredModes()
{
    // The same checks run twice: once with the control bar shown from the start and once with it
    // brought up by V.
    for (const QString &manual : {QStringLiteral("0"), QStringLiteral("1")}) {
        ShowHarness h({{QStringLiteral("竞赛设置"), QStringLiteral("控制台显示"), manual},
                       {QStringLiteral("竞赛设置"), QStringLiteral("显示单个分数屏"), QStringLiteral("3")},
                       {QStringLiteral("抢答设置"), QStringLiteral("抢答模式"), QStringLiteral("2")}});
        QVERIFY(h.enterRound(1));
        RoundScreen *s = h.round();
        const RoundScreenUi ui(s);
        if (manual == QLatin1String("1")) {
            QVERIFY(!ui.controlBar()->isVisibleTo(s));
            // The V key is sent to the focus holder, which is where key presses arrive on this
            // screen.
            h.key(s->focusHolder(), Qt::Key_V);
        }
        QVERIFY(ui.controlBar()->isVisibleTo(s));
        // The boxes must show the configured buzz mode 2 and scoring mode 3 in both cases.
        QCOMPARE(ui.buzzModeBox()->currentText(), QStringLiteral("2"));
        QCOMPARE(ui.scoringModeBox()->currentText(), QStringLiteral("3"));
    }
}
