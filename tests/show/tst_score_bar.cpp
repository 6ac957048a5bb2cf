/*
 * Checks the score bar layout that ScoreBarLayout::compute derives from the number of teams, then
 * checks that the round screen places its widgets by that layout. The data-driven test fixes the
 * row count, the bar rectangle, the help bar top and each station's position for 0, 1, 8, 9 and 12
 * teams.
 */
#include "host/show/score_bar_layout.h"
#include "tst_show_main_harness.h"

class TestScoreBar : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void screenFollowsLayout();
};

void TestScoreBar::layout_data()
{
    QTest::addColumn<int>("teams");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QRect>("bar"); // left, top, width, height of the bar
    QTest::addColumn<int>("helpTop");
    QTest::addColumn<QList<QPoint>>("places");
    QTest::newRow("0") << 0 << 1 << QRect(0, 720, 1024, 45) << 705 << QList<QPoint>{};
    QTest::newRow("1") << 1 << 1 << QRect(0, 720, 1024, 45) << 705 << QList<QPoint>{{459, 3}};
    // With 8 teams on one row, the stations sit 125 apart starting at x 20: 20, 145, and so on up
    // to 895.
    QTest::newRow("8") << 8 << 1 << QRect(0, 720, 1024, 45) << 705
                       << QList<QPoint>{{20, 3}, {145, 3}, {270, 3}, {395, 3}, {520, 3}, {645, 3}, {770, 3}, {895, 3}};
    // Nine teams take two rows: 4 on top, 225 apart from x 120, and 5 below at y 42, 188 apart
    // from x 83. The bar moves up to 690 and grows to 78 high.
    QTest::newRow("9") << 9 << 2 << QRect(0, 690, 1024, 78) << 670
                       << QList<QPoint>{{120, 0}, {345, 0}, {570, 0}, {795, 0},
                                        {83, 42}, {271, 42}, {459, 42}, {647, 42}, {835, 42}};
    QTest::newRow("12") << 12 << 2 << QRect(0, 690, 1024, 78) << 670
                        << QList<QPoint>{{56, 0}, {217, 0}, {378, 0}, {539, 0}, {700, 0}, {861, 0},
                                         {56, 42}, {217, 42}, {378, 42}, {539, 42}, {700, 42}, {861, 42}};
}

void TestScoreBar::layout()
{
    QFETCH(int, teams);
    QFETCH(int, rows);
    QFETCH(QRect, bar);
    QFETCH(int, helpTop);
    QFETCH(QList<QPoint>, places);
    const ScoreBarLayout l = ScoreBarLayout::compute(teams);
    QCOMPARE(l.rows, rows);
    QCOMPARE(QRect(0, l.barTop, ScoreBarLayout::kBarWidth, l.barHeight), bar);
    QCOMPARE(l.helpTop, helpTop);
    // The control bar top is 702 for every row count in the table.
    QCOMPARE(l.controlTop, 702);
    QCOMPARE(l.places, places);
}

// The round screen puts its bars and station panels where the layout says,
// shows only stations 1..N and hides the bar when "显示选手分数栏" is not 1.
void TestScoreBar::screenFollowsLayout()
{
    ShowHarness h({{"竞赛设置", "参赛队伍个数", "9"}, {"竞赛设置", "显示选手分数栏", "1"}});
    QVERIFY(h.enterRound(1));
    RoundScreen *s = h.round();
    const RoundScreenUi ui(s);
    const ScoreBarLayout l = ScoreBarLayout::compute(9);
    QCOMPARE(ui.scoreBar()->geometry(), QRect(0, 690, 1024, 78));
    QCOMPARE(ui.controlBar()->y(), 702);
    QCOMPARE(ui.helpBar()->y(), 670);
    QVERIFY(ui.scoreBar()->isVisibleTo(s));
    // All 12 panels are checked, so the panels past the ninth must be hidden.
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(ui.stationPanels()[i]->isVisibleTo(s), i < 9);
        if (i < 9)
            QCOMPARE(ui.stationPanels()[i]->pos(), l.places[i]);
    }
    s->closeScreen();
    IniFile(h.fx.path("config/config.ini")).write("竞赛设置", "显示选手分数栏", "2");
    QVERIFY(h.enterRound(1));
    // The same screen pointer and ui wrapper are checked again after the round is entered a second
    // time.
    QVERIFY(!ui.scoreBar()->isVisibleTo(s));
}

QTEST_MAIN(TestScoreBar)
#include "tst_score_bar.moc"
