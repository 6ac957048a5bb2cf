// The question selection boards on the real round screen: tiles shown per
// count with names, font and frame; a click opens that tile's group and Esc
// comes back to the board; exhausted tiles; the round-7 blink; round 6 in both
// orders with the point value and level the buzz side reads; the round-3 draw;
// the tile font written back.
#include "host/bank/bank.h"
#include "host/kit/shadow_label.h"
#include "host/show/ui/board_desk.h"
#include "host/show/ui/buzz_desk.h"
#include "host/kit/picture_box.h"
#include "host/show/ui/question_desk.h"
#include "tst_show_main_harness.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {
const QColor kLime(0, 255, 0);

Question make(int round, int ctsx, const QString &tmfz = {}, const QString &th = {})
{
    Question q;
    q.bshj = QStringLiteral("环节%1").arg(round); // replaced by the caller
    q.ctsx = ctsx;
    q.tmlx = cfg::kQA;
    q.tmmc = QStringLiteral("题%1").arg(ctsx);
    q.tmfont = q.dafont = QStringLiteral("黑体");
    q.tmsize = q.dasize = QStringLiteral("24");
    q.tmcolor = q.dacolor = QStringLiteral("16777215");
    q.tmbjs = q.dabjs = QStringLiteral("0");
    q.danr = QStringLiteral("答");
    if (!tmfz.isNull())
        q.tmfz = tmfz;
    if (!th.isNull())
        q.th = th;
    return q;
}
} // namespace

class TestBoardDesk : public QObject {
    Q_OBJECT
    std::unique_ptr<ShowHarness> h;

    Bank &bank() { return *h->ctx().bank; }
    RoundScreen *s() { return h->round(); }
    RoundScreenUi ui() { return h->ui(); }
    BoardDesk *desk() { return ui().part<BoardDesk>(); }
    void start(const QList<std::tuple<QString, QString, QString>> &settings = {})
    {
        h = std::make_unique<ShowHarness>(settings);
        if (!bank().isOpen())
            QVERIFY(bank().open(h->ctx().folder.database()));
        h->ctx().state.current_issue = QStringLiteral("0");
    }
    Question add(int round, int ctsx, const QString &tmfz = {}, const QString &th = {})
    {
        Question q = make(round, ctsx, tmfz, th);
        q.bshj = h->ctx().settings.roundName(round).trimmed();
        bank().append(q);
        return q;
    }
    bool used(const Question &q) { return bank().byRowid(q.rowid)->tmyes; }
    void press(QWidget *w, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::mousePress(w, Qt::LeftButton, m); }
    void esc() { h->key(s()->focusHolder(), Qt::Key_Escape); }

private slots:
    void cleanup() { h.reset(); }

    // Rounds 2 and 8: the first n tiles with their names, font and frame; a
    // tile with nothing left is red and ignores clicks; a lime tile opens the
    // first question of its group, turns red, and Esc shows the board again.
    void namedBoard_data()
    {
        QTest::addColumn<int>("round");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("place");  // clicked
        QTest::addColumn<int>("group");  // opened
        QTest::newRow("round 2") << 2 << 12 << 3 << 3;
        QTest::newRow("round 8, place 55 acts as tile 53") << 8 << 56 << 55 << 53;
    }
    void namedBoard()
    {
        QFETCH(int, round);
        QFETCH(int, count);
        QFETCH(int, place);
        QFETCH(int, group);
        const QString sec = cfg::roundSection(round);
        start({{sec, QStringLiteral("选择题目个数"), QString::number(count)},
               {sec, QStringLiteral("题目1"), QStringLiteral("  历史 ")},
               {sec, QStringLiteral("题目字体"), QStringLiteral("黑体")},
               {sec, QStringLiteral("题目大小"), QStringLiteral("30")}});
        h->picture(QStringLiteral("系统图片/选题框%1.png").arg(round));
        const Question first = add(round, 1, QString::number(group));
        const Question second = add(round, 2, QString::number(group));
        add(round, 3, QStringLiteral("1"));
        QVERIFY(h->enterRound(round));
        const QList<BoardTile> &tiles = round == 2 ? ui().tiles2() : ui().tiles8();
        QWidget *panel = round == 2 ? ui().board2() : ui().board8();
        QVERIFY(panel->isVisibleTo(s()));
        for (int i = 0; i < tiles.size(); ++i) {
            QCOMPARE(tiles[i].label->isVisibleTo(s()), i < count);
            QCOMPARE(tiles[i].frame->isVisibleTo(s()), i < count);
        }
        QCOMPARE(tiles[0].label->text(), QStringLiteral("历史"));
        QCOMPARE(tiles[0].label->font().pointSize(), 30);
        QVERIFY(tiles[0].frame->hasPicture());
        // Only groups 1 and the clicked one have questions.
        QCOMPARE(tiles[0].label->color(), kLime);
        QCOMPARE(tiles[group - 1].label->color(), kLime);
        QCOMPARE(tiles[1].label->color(), QColor(Qt::red));
        press(tiles[1].label);
        QVERIFY(panel->isVisibleTo(s()));
        QVERIFY(s()->session().questionKind().isEmpty());

        press(tiles[place - 1].label);
        QCOMPARE(s()->session().questionKind(), cfg::kQA);
        QVERIFY(used(first));
        QVERIFY(!used(second));
        QVERIFY(!panel->isVisibleTo(s()));
        QCOMPARE(tiles[group - 1].label->color(), QColor(Qt::red));
        esc();
        QVERIFY(panel->isVisibleTo(s()));
        QVERIFY(!s()->questionShown());
        // The chosen tile now ignores clicks; "出题" takes the next of its group.
        press(tiles[place - 1].label);
        QVERIFY(panel->isVisibleTo(s()));
        ui().nextQuestionButton()->click();
        QVERIFY(used(second));
    }

    void nonNumericCountStopsTheShow()
    {
        start({{cfg::roundSection(2), QStringLiteral("选择题目个数"), QStringLiteral("十二")}});
        QVERIFY(!h->enterRound(2));
        QCOMPARE(h->dialogs.errors.size(), 1);
        QVERIFY(h->dialogs.errors.first().contains(QStringLiteral("十二")));
    }

    // Round 7: 7 ticks of 200 ms, yellow first; the tile ends red and its
    // group's question opens; a second click does nothing.
    void roundSevenBlink()
    {
        start();
        const Question q = add(7, 1, QStringLiteral("4"));
        add(7, 2, QStringLiteral("4"));
        QVERIFY(h->enterRound(7));
        ShadowLabel *tile = ui().tiles7()[3].label;
        press(tile);
        QVERIFY(desk()->blinkTimer->isActive());
        QCOMPARE(desk()->blinkTimer->interval(), 200);
        QList<QColor> seen;
        for (int i = 0; i < TileBoard::kBlinkTicks; ++i) {
            QVERIFY(s()->session().questionKind().isEmpty());
            press(ui().tiles7()[0].label); // ignored while the blink runs
            desk()->blinkTick();
            seen << tile->color();
        }
        QCOMPARE(seen.mid(0, 3), (QList<QColor>{Qt::yellow, Qt::red, Qt::yellow}));
        QCOMPARE(tile->color(), QColor(Qt::red));
        QVERIFY(!desk()->blinkTimer->isActive());
        QVERIFY(used(q));
        QCOMPARE(ui().tiles7()[0].label->color(), QColor(Qt::red)); // group 1 is empty
        esc();
        QVERIFY(ui().board7()->isVisibleTo(s()));
        press(tile);
        QVERIFY(!desk()->blinkTimer->isActive());
    }

    // Round 6, value first: the value sets the caption and the tile names; the
    // tile opens its question after the wait; the buzz side reads value and level.
    void roundSixValueFirst()
    {
        start({{cfg::roundSection(6), QStringLiteral("选择题目个数"), QStringLiteral("12")}});
        const Question q = add(6, 1, QStringLiteral("20"), QStringLiteral("7"));
        add(6, 2, QStringLiteral("10"), QStringLiteral("7"));
        const Question five = add(6, 3, QStringLiteral("20"), QStringLiteral("5"));
        QVERIFY(h->enterRound(6));
        QVERIFY(ui().valueBoard()->isVisibleTo(s()));
        press(ui().tiles6()[6].label); // question board not on screen: ignored
        press(ui().valueTiles()[1].label);
        QCOMPARE(ui().valueTiles()[1].label->color(), QColor(Qt::red));
        QCOMPARE(ui().valueTiles()[0].label->color(), QColor(Qt::blue));
        QVERIFY(ui().round6Board()->isVisibleTo(s()));
        QCOMPARE(ui().valueCaption()->text(), QStringLiteral("20分"));
        QVERIFY(ui().valueCaptionBox()->isVisibleTo(s()));
        for (int i = 0; i < 25; ++i)
            QCOMPARE(ui().tiles6()[i].label->isVisibleTo(s()), i < 12);
        QCOMPARE(ui().tiles6()[6 - 1].label->color(), QColor(Qt::red)); // nothing at 20 / 6
        QCOMPARE(ui().tiles6()[7 - 1].label->color(), kLime);
        QCOMPARE(s()->session().pointValue(), QStringLiteral("20"));
        QCOMPARE(s()->session().pointLevel(), 2);

        press(ui().tiles6()[6].label);
        QVERIFY(s()->session().questionKind().isEmpty());
        QCOMPARE(desk()->valueWait->interval(), 1000);
        press(ui().tiles6()[4].label); // no clicks during the wait
        QVERIFY(desk()->finishWait());
        QCOMPARE(s()->session().questionKind(), cfg::kQA);
        QVERIFY(used(q));
        QCOMPARE(ui().part<QuestionDesk>()->presenter().pointLevel, 2);
        QCOMPARE(ui().tiles6()[4].label->color(), kLime);
        QVERIFY(!used(five));
        esc(); // back to the value board for the next choice
        QVERIFY(ui().valueBoard()->isVisibleTo(s()));
    }

    // Risk mode: the tile first, then the value tile opens that tile's question
    // at the value tile's own point value and level.
    void roundSixRiskMode()
    {
        start({{cfg::roundSection(6), QStringLiteral("风险题标志"), QStringLiteral("1")},
               {cfg::roundSection(6), QStringLiteral("选择分值个数"), QStringLiteral("4")}});
        const QString fourth = h->ctx().settings.valueText(4).trimmed();
        const Question q = add(6, 1, fourth, QStringLiteral("5"));
        QVERIFY(h->enterRound(6));
        QVERIFY(ui().round6Board()->isVisibleTo(s()));
        press(ui().valueTiles()[3].label); // value board not on screen: ignored
        QVERIFY(s()->session().pointValue().isEmpty());
        press(ui().tiles6()[4].label);
        QVERIFY(ui().valueBoard()->isVisibleTo(s()));
        QCOMPARE(ui().tiles6()[4].label->color(), QColor(Qt::red));
        // The tile is captioned with the value it gives.
        QCOMPARE(ui().valueTiles()[3].label->text(), h->ctx().settings.valueTitle(4));
        press(ui().valueTiles()[3].label);
        QCOMPARE(s()->session().questionKind(), cfg::kQA);
        QVERIFY(used(q));
        QCOMPARE(s()->session().pointValue(), fourth);
        QCOMPARE(s()->session().pointLevel(), 4);
        esc();
        QVERIFY(ui().round6Board()->isVisibleTo(s()));
        // A chosen tile stays red but still leads to the value board, with the
        // tile remembered before; a value with nothing left for it comes back
        // to the value board.
        press(ui().tiles6()[4].label);
        QCOMPARE(ui().tiles6()[4].label->color(), QColor(Qt::red));
        QVERIFY(ui().valueBoard()->isVisibleTo(s()));
        press(ui().valueTiles()[0].label);
        QVERIFY(s()->session().questionKind().isEmpty());
        QVERIFY(ui().valueBoard()->isVisibleTo(s()));
        QVERIFY(!ui().round6Board()->isVisibleTo(s()));
        esc();
        QVERIFY(ui().round6Board()->isVisibleTo(s()));
    }

    // Round 6, value first: keys 1..3 on the value board choose the point
    // level (only there); Esc in the second before a question drops it.
    void roundSixLevelKeysAndEscDuringTheWait()
    {
        start({{cfg::roundSection(6), QStringLiteral("选择题目个数"), QStringLiteral("12")}});
        const Question q = add(6, 1, QStringLiteral("10"), QStringLiteral("7"));
        QVERIFY(h->enterRound(6));
        h->key(s()->focusHolder(), Qt::Key_3);
        QCOMPARE(ui().valueTiles()[2].label->color(), QColor(Qt::red));
        h->key(s()->focusHolder(), Qt::Key_2);
        QCOMPARE(ui().valueTiles()[1].label->color(), QColor(Qt::red));
        for (int k : {0, 2, 3})
            QCOMPARE(ui().valueTiles()[k].label->color(), QColor(Qt::blue));
        QCOMPARE(s()->session().pointLevel(), 2);
        QVERIFY(ui().valueBoard()->isVisibleTo(s())); // the board stays

        press(ui().valueTiles()[0].label);
        QVERIFY(ui().round6Board()->isVisibleTo(s()));
        h->key(s()->focusHolder(), Qt::Key_3); // not on the value board: no level
        QCOMPARE(s()->session().pointLevel(), 1);
        press(ui().tiles6()[6].label);
        QVERIFY(desk()->valueWait->isActive());
        esc();
        QVERIFY(ui().valueBoard()->isVisibleTo(s()));
        QVERIFY(!desk()->valueWait->isActive());
        QVERIFY(!desk()->finishWait());
        QVERIFY(s()->session().questionKind().isEmpty());
        QVERIFY(!used(q));
        // The dropped tile is open again at the next choice of its value.
        press(ui().valueTiles()[0].label);
        QCOMPARE(ui().tiles6()[6].label->color(), kLime);
        press(ui().tiles6()[6].label);
        QVERIFY(desk()->finishWait());
        QVERIFY(used(q));
    }

    // Round 3: start/stop only while rolling; the drawn number leaves the list
    // and a click on it opens that question; an empty list does not roll.
    void roundThreeDraw()
    {
        start();
        add(3, 1);
        const Question two = add(3, 2);
        Question used3 = add(3, 3);
        bank().markUsed(used3.rowid);
        QVERIFY(h->enterRound(3));
        BoardDesk *d = desk();
        QCOMPARE(ui().drawCount()->text(), QStringLiteral("2"));
        QCOMPARE(ui().drawNumber()->text(), QStringLiteral("0"));
        d->draw.setGenerator([](quint32 n) { return n - 1; }); // always the last entry
        ui().drawStopButton()->click(); // not rolling: nothing happens
        QCOMPARE(ui().drawCount()->text(), QStringLiteral("2"));
        press(ui().drawNumber());
        QVERIFY(s()->session().questionKind().isEmpty());

        ui().drawStartButton()->click();
        QVERIFY(d->rollTimer->isActive());
        QCOMPARE(d->rollTimer->interval(), 50);
        esc(); // nothing while the draw rolls
        QCOMPARE(h->top(), static_cast<Screen *>(s()));
        QVERIFY(ui().drawPanel()->isVisibleTo(s()) && d->draw.rolling());
        d->rollTick();
        QCOMPARE(ui().drawNumber()->text(), QStringLiteral("2"));
        press(ui().drawNumber()); // rolling: no question
        QVERIFY(s()->session().questionKind().isEmpty());
        ui().drawStopButton()->click();
        QVERIFY(!d->rollTimer->isActive() && !d->rollSound->isActive());
        QCOMPARE(ui().drawCount()->text(), QStringLiteral("1"));
        QCOMPARE(d->draw.numbers(), QStringList{QStringLiteral("1")});
        QCOMPARE(ui().drawList()->count(), 1);
        auto *snd = static_cast<RecordingMediaPlayer *>(ui().soundPlayer());
        QVERIFY(snd->fileName().endsWith(QStringLiteral("停止滚动.wav")));
        ui().drawStopButton()->click(); // a second stop removes nothing
        QCOMPARE(d->draw.count(), 1);

        press(ui().drawNumber());
        QCOMPARE(s()->session().questionKind(), cfg::kQA);
        QVERIFY(used(two));

        esc();
        QVERIFY(ui().drawPanel()->isVisibleTo(s()));
        QCOMPARE(ui().drawNumber()->text(), QStringLiteral("0"));
        ui().drawStartButton()->click();
        ui().drawStopButton()->click();
        QCOMPARE(d->draw.count(), 0);
        ui().drawStartButton()->click(); // empty list: nothing rolls
        QVERIFY(!d->rollTimer->isActive());
    }

    // Shift-click on a tile chooses the board font instead of a question.
    void shiftClickChoosesTheFont()
    {
        start();
        add(8, 1, QStringLiteral("3"));
        QVERIFY(h->enterRound(8));
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPointSize(22);
        h->dialogs.fontAnswer = f;
        press(ui().tiles8()[2].label, Qt::ShiftModifier);
        QVERIFY(s()->session().questionKind().isEmpty());
        QCOMPARE(ui().tiles8()[2].label->color(), kLime);
        QCOMPARE(h->ctx().settings.tileFontName(8), QStringLiteral("DejaVu Serif"));
        QCOMPARE(h->ctx().settings.tileFontSizeText(8), QStringLiteral("22"));
        // Round 7 takes the font only from tile 1.
        h->stack()->pop(s());
        add(7, 1, QStringLiteral("2"));
        QVERIFY(h->enterRound(7));
        h->dialogs.fontAnswer = QFont(QStringLiteral("DejaVu Sans"), 18);
        press(ui().tiles7()[1].label, Qt::ShiftModifier);
        QVERIFY(desk()->blinkTimer->isActive());
        QVERIFY(h->ctx().settings.tileFontName(7) != QStringLiteral("DejaVu Sans"));
    }
};

QTEST_MAIN(TestBoardDesk)
#include "tst_board_desk.moc"
