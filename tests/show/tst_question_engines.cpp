// Question selection, the "timu"/"daan" texts, the reveal rules and the
// matching board's lines.
#include "host/bank/bank.h"
#include "host/config/settings.h"
#include "host/show/answer_reveal.h"
#include "host/stageviews/matching_board.h"
#include "host/show/question_selector.h"
#include "host/show/question_texts.h"
#include "tests/support/fixture.h"

#include <QRandomGenerator>
#include <QSet>
#include <QtTest>

namespace {
const QString kRound = QStringLiteral("必答题");

// Builds a choice question of issue 0 in kRound, ordered by ctsx and titled from it (choice(3)
// gives "题3"); tmfz is stored only when a non-null string is passed, so the default argument
// leaves the question's own value.
Question choice(int ctsx, const QString &tmfz = QString())
{
    Question q;
    q.qs = 0;
    q.bshj = kRound;
    q.ctsx = ctsx;
    q.tmlx = cfg::kChoice;
    q.tmmc = QStringLiteral("题%1").arg(ctsx);
    // isNull, not isEmpty: an empty but non-null group string is still stored.
    if (!tmfz.isNull())
        q.tmfz = tmfz;
    return q;
}

// Returns n bytes of the single-byte 'x', so after fromLatin1 the text's length in characters
// equals its length in bytes; the split tests below rely on that to predict part sizes.
QByteArray gbk(int bytes) { return QByteArray(bytes, 'x'); }
} // namespace

// One fixture folder and one bank serve every slot; the bank is opened once, and the round is
// emptied before each test function.
class TestQuestionEngines : public QObject {
    Q_OBJECT
    ProgramFolderFixture fx;
    Bank bank;

private slots:
    void initTestCase() { QVERIFY(bank.open(fx.path(QStringLiteral("database/sys_main.db")))); }
    // Deleting the round's questions before each test keeps rows appended by an earlier test out
    // of later picks and counts.
    void init() { QVERIFY(bank.deleteRound(0, kRound)); }

    void storedOrderFollowsCtsxUntilEmpty()
    {
        // Stored out of order: 3, 1, 2.
        for (int n : {3, 1, 2}) {
            Question q = choice(n);
            QVERIFY(bank.append(q));
        }
        QuestionSelector sel(&bank);
        QList<int> seen;
        for (;;) {
            // The round name is passed with spaces around it and still finds the kRound questions,
            // so the selector must match it after trimming.
            const QuestionPick p = sel.nextInRound(0, QStringLiteral(" 必答题 "), false);
            QVERIFY(p.error.isEmpty());
            if (!p.question)
                break;
            seen << p.question->ctsx;
            // Each pick is marked used so that the next call moves on; the loop ends on a null
            // question with an empty error.
            QVERIFY(bank.markUsed(p.question->rowid));
        }
        QCOMPARE(seen, (QList<int>{1, 2, 3}));
    }

    void randomPickIsUniformOverAllUnused()
    {
        for (int n = 1; n <= 5; ++n) {
            Question q = choice(n);
            QVERIFY(bank.append(q));
        }
        // A fixed seed makes the 500 draws repeatable; the injected generator is asked for a value
        // in [0, n).
        QRandomGenerator gen(20240611);
        QuestionSelector sel(&bank);
        sel.setGenerator([&](quint32 n) { return gen.bounded(n); });
        QMap<int, int> hits;
        // Nothing is marked used here, so each of the 5 questions is expected about 100 times; the
        // bounds accept 60 to 140.
        for (int i = 0; i < 500; ++i)
            ++hits[sel.nextInRound(0, kRound, true).question->ctsx];
        QCOMPARE(hits.keys(), (QList<int>{1, 2, 3, 4, 5})); // the first one included
        for (int c : hits)
            QVERIFY2(c > 60 && c < 140, qPrintable(QString::number(c)));

        // Played through: every question exactly once.
        QSet<int> played;
        // Now every pick is marked used, so the loop stops once the round is exhausted; 5 distinct
        // picks prove no repeats and no skips.
        while (auto q = sel.nextInRound(0, kRound, true).question) {
            QVERIFY(!played.contains(q->ctsx));
            played << q->ctsx;
            bank.markUsed(q->rowid);
        }
        QCOMPARE(played.size(), 5);
    }

    void groupValueAndDrawnPicks()
    {
        // a and b share group "4", c is alone in group "5", and v has value "20" with th "7".
        Question a = choice(1, QStringLiteral("4")), b = choice(2, QStringLiteral("4")), c = choice(1, QStringLiteral("5"));
        Question v = choice(1, QStringLiteral("20"));
        v.th = QStringLiteral("7");
        for (Question *q : {&a, &b, &c, &v})
            QVERIFY(bank.append(*q));
        QuestionSelector sel(&bank);
        // Within a group the lowest unused ctsx comes first: a (1) before b (2), and b only once a
        // is used.
        QCOMPARE(sel.firstInGroup(0, kRound, QStringLiteral("4")).question->rowid, a.rowid);
        bank.markUsed(a.rowid);
        QCOMPARE(sel.firstInGroup(0, kRound, QStringLiteral("4")).question->rowid, b.rowid);
        QVERIFY(!sel.firstInGroup(0, kRound, QString()).question); // no tile chosen yet
        // firstInValue matches both the value and th: "7" finds v, "8" finds nothing.
        QCOMPARE(sel.firstInValue(0, kRound, QStringLiteral("20"), QStringLiteral("7")).question->rowid, v.rowid);
        QVERIFY(!sel.firstInValue(0, kRound, QStringLiteral("20"), QStringLiteral("8")).question);
        // drawn picks by ctsx 2, giving b; once b is used there is no question but also no error,
        // unlike the closed bank below.
        QCOMPARE(sel.drawn(0, kRound, 2).question->rowid, b.rowid);
        bank.markUsed(b.rowid);
        QVERIFY(!sel.drawn(0, kRound, 2).question);
        QVERIFY(sel.drawn(0, kRound, 2).error.isEmpty());
    }

    void closedBankIsAnErrorNotAnEmptyRound()
    {
        Bank closed;
        QuestionSelector sel(&closed);
        const QuestionPick p = sel.nextInRound(0, kRound, false);
        QVERIFY(!p.question);
        QVERIFY(!p.error.isEmpty());
        // issueNumber accepts a bare number with surrounding spaces (" 3 " gives 3) and rejects
        // text such as "第1期".
        QVERIFY(!QuestionSelector::issueNumber(QStringLiteral("第1期")));
        QCOMPARE(*QuestionSelector::issueNumber(QStringLiteral(" 3 ")), 3);
    }

    void questionTexts()
    {
        // Six option slots: the wire text is the question, two more CRLFs, then lettered lines;
        // the empty B keeps its "B: " line, and D to F are left out after the last non-empty
        // option.
        ShownQuestion c{cfg::kChoice, QStringLiteral("Q\r\n"), {QStringLiteral("a"), QString(), QStringLiteral("c"), QString(), QString(), QString()}};
        QCOMPARE(questionWireText(c), QStringLiteral("Q\r\n\r\n\r\nA: a\r\nB: \r\nC: c\r\n"));
        c.options = QStringList(6, QString());
        // With all six options empty the whole text is empty, question included.
        QCOMPARE(questionWireText(c), QString()); // no options: empty text

        ShownQuestion qa{cfg::kQA, QStringLiteral("问题")};
        QCOMPARE(questionWireText(qa), QStringLiteral("问题"));

        // Each matching line pairs 左n and 右n; the left label uses an ASCII colon, the right a
        // full-width one.
        ShownQuestion m{cfg::kMatching, QStringLiteral("连线"), {}, {"L1", "L2", "L3", "L4", "L5"}, {"R1", "R2", "R3", "R4", "R5"}};
        const QString t = questionWireText(m);
        QVERIFY(t.startsWith(QStringLiteral("连线\r\n\r\n左1: L1        右1：R1\r\n左2: L2        右2：R2\r\n")));
        QVERIFY(t.endsWith(QStringLiteral("左5: L5        右5：R5")));

        const NetRecord r = *questionRecord(m);
        QVERIFY(r.isCommand("timu"));
        // The matching kind's "timu" record carries "3" in its Text field; picture and multimedia
        // produce no record at all.
        QCOMPARE(r.text(NetRecord::Text), QStringLiteral("3"));
        QVERIFY(!questionRecord(ShownQuestion{cfg::kPicture}));
        QVERIFY(!questionRecord(ShownQuestion{cfg::kMultimedia}));

        // A 450-byte question: 200 + 200 + 50 bytes.
        const NetRecord big = *questionRecord(ShownQuestion{cfg::kQA, QString::fromLatin1(gbk(450))});
        QCOMPARE(big.raw(NetRecord::Part1).size(), 200);
        QCOMPARE(big.raw(NetRecord::Part2).size(), 200);
        QCOMPARE(big.raw(NetRecord::Part3).size(), 50);
    }

    void answerTexts()
    {
        ShownQuestion c{cfg::kChoice};
        c.correctOptions = QStringLiteral("AC");
        QCOMPARE(answerWireText(c), QStringLiteral("正确答案： AC"));
        c.correctOptions.clear();
        QCOMPARE(answerWireText(c), QString());
        ShownQuestion m{cfg::kMatching};
        m.matchingKey = QStringList{"12", "24", "33", "41", ""};
        // The key entries are joined with spaces; the empty fifth entry leaves a trailing space.
        QCOMPARE(answerWireText(m), QStringLiteral("答案：12 24 33 41 "));
        QCOMPARE(answerRecord(m).text(NetRecord::Answer1), QStringLiteral("答案：12 24 33 41 "));

        ShownQuestion qa{cfg::kQA};
        qa.answer = QString::fromLatin1(gbk(300));
        const NetRecord r = answerRecord(qa);
        QVERIFY(r.isCommand("daan"));
        // A question-and-answer "daan" carries "2" in Text, and its 300-byte answer is cut at 250
        // bytes: 250 then 50.
        QCOMPARE(r.text(NetRecord::Text), QStringLiteral("2"));
        QCOMPARE(r.raw(NetRecord::Answer1).size(), 250);
        QCOMPARE(r.raw(NetRecord::Answer2).size(), 50);

        const NetRecord mm = answerRecord(ShownQuestion{cfg::kMultimedia});
        QVERIFY(mm.isCommand("daan"));
        QVERIFY(mm.raw(NetRecord::Text).isEmpty());
    }

    void choiceReveal_data()
    {
        QTest::addColumn<QString>("correct");
        QTest::addColumn<QList<int>>("marks"); // in marking order
        QTest::addColumn<QList<int>>("red");
        QTest::addColumn<QString>("sound");
        QTest::addColumn<bool>("sent"); // "daan" goes out
        // Marks are option indexes (0 is A); red lists the correct options' indexes; the sound is
        // the "right" name only when the marked set equals the correct set, none when nothing is
        // marked.
        QTest::newRow("B marked") << "B" << QList<int>{1} << QList<int>{1} << "right" << true;
        QTest::newRow("A marked") << "B" << QList<int>{0} << QList<int>{1} << "wrong" << true;
        QTest::newRow("nothing marked") << "B" << QList<int>{} << QList<int>{1} << "" << true;
        // Marking order does not matter and red comes back in option order: C then A gives {0, 2}.
        QTest::newRow("AC marked C then A") << "AC" << QList<int>{2, 0} << QList<int>{0, 2} << "right" << true;
        QTest::newRow("A marked, AC correct") << "AC" << QList<int>{0} << QList<int>{0, 2} << "wrong" << true;
        // Marking the same option twice unmarks it, so nothing is marked and no sound plays.
        QTest::newRow("marked twice is unmarked") << "B" << QList<int>{1, 1} << QList<int>{1} << "" << true;
        // A blank correct string paints nothing and sends no "daan"; "X" names no option, so
        // nothing is red but the mark counts as wrong.
        QTest::newRow("no correct option") << " " << QList<int>{0} << QList<int>{} << "" << false;
        QTest::newRow("no option letter") << "X" << QList<int>{0} << QList<int>{} << "wrong" << true;
    }
    void choiceReveal()
    {
        QFETCH(QString, correct);
        QFETCH(QList<int>, marks);
        QFETCH(QList<int>, red);
        QFETCH(QString, sound);
        QFETCH(bool, sent);
        AnswerReveal r;
        r.newQuestion(cfg::kChoice, correct);
        for (int m : marks)
            QVERIFY(r.toggleMark(m, true));
        // reveal is handed the right and wrong sound names and returns the one that fits the
        // marks.
        const auto o = r.reveal(QStringLiteral("right"), QStringLiteral("wrong"));
        QCOMPARE(o.action, AnswerReveal::Action::PaintCorrect);
        QCOMPARE(o.correct, red);
        QCOMPARE(o.sound, sound);
        QCOMPARE(o.broadcast, sent);
        // A second Enter does nothing and sends nothing.
        const auto again = r.reveal(QStringLiteral("right"), QStringLiteral("wrong"));
        QVERIFY(!again.broadcast);
        QVERIFY(again.sound.isEmpty());
    }

    void otherKindsAndMarkingRules()
    {
        AnswerReveal r;
        r.newQuestion(cfg::kChoice, QStringLiteral("A"));
        QVERIFY(!r.toggleMark(4, false)); // hidden option
        r.newQuestion(cfg::kQA, QString());
        QVERIFY(!r.toggleMark(0, true)); // not a choice question
        const struct {
            QString kind;
            AnswerReveal::Action action;
        } rows[] = {{cfg::kQA, AnswerReveal::Action::ToggleQuestionAnswer},
                    {cfg::kMatching, AnswerReveal::Action::DrawKey},
                    {cfg::kPicture, AnswerReveal::Action::ShowAnswerPicture},
                    {cfg::kMultimedia, AnswerReveal::Action::None}};
        for (const auto &row : rows) {
            r.newQuestion(row.kind, QString());
            QVERIFY(!r.revealed());
            // Unlike a choice question, these kinds can be revealed again, and each reveal is
            // broadcast.
            for (int i = 0; i < 2; ++i) { // repeatable, each one sent
                const auto o = r.reveal({}, {});
                QCOMPARE(o.action, row.action);
                QVERIFY(o.broadcast);
                // Once sent, the answer stays public whichever side the stage shows.
                QVERIFY(r.revealed());
            }
        }
        // Nothing on screen: nothing revealed, nothing sent.
        r.clear();
        // After clear there is no question, so reveal does nothing and sends nothing.
        const auto none = r.reveal({}, {});
        QCOMPARE(none.action, AnswerReveal::Action::None);
        QVERIFY(!none.broadcast);
        // Only choice and matching questions have an animation position; multimedia and an empty
        // kind have none.
        QCOMPARE(*AnswerReveal::animationPlace(cfg::kChoice), QPoint(288, 160));
        QCOMPARE(*AnswerReveal::animationPlace(cfg::kMatching), QPoint(296, 146));
        QVERIFY(!AnswerReveal::animationPlace(cfg::kMultimedia));
        QVERIFY(!AnswerReveal::animationPlace(QString()));
        // The gate lets one animation start at a time: a second tryStart fails until finish is
        // called.
        AnimationGate g;
        QVERIFY(g.tryStart());
        QVERIFY(!g.tryStart());
        g.finish();
        QVERIFY(g.tryStart());
    }

    void buttonCentreRoundsHalvesToEven()
    {
        // The origin plus half the size, each half rounded to even: 31/2 = 15.5 becomes 16, so 375
        // + 16 = 391, and 260 + 22 = 282.
        QCOMPARE(MatchingBoard::buttonCentre(QRect(375, 260, 31, 44)), QPoint(391, 282));
        QCOMPARE(MatchingBoard::buttonCentre(QRect(0, 0, 29, 45)), QPoint(14, 22)); // 14.5 -> 14, 22.5 -> 22
        QCOMPARE(MatchingBoard::buttonCentre(QRect(0, 0, 27, 2)), QPoint(14, 1));   // 13.5 -> 14
    }

    void matchingLinesOnThePicture()
    {
        MatchingBoard b;
        b.load(QString()); // plain background
        const QRgb plain = b.image().pixel(500, 200);
        auto centreL = [](int k) { return MatchingBoard::buttonCentre(MatchingBoard::leftButtonRect(k)); };
        auto centreR = [](int k) { return MatchingBoard::buttonCentre(MatchingBoard::rightButtonRect(k)); };
        // The midpoint of two button centres lies on the straight line between them, so one pixel
        // shows whether a line was drawn.
        auto mid = [](QPoint a, QPoint c) { return (a + c) / 2; };

        // A right click with no pending left click draws nothing.
        b.rightClicked(2); // no left click first: nothing
        QCOMPARE(b.image().pixel(mid(centreL(2), centreR(2))), plain);
        b.leftClicked(1);
        b.rightClicked(3);
        QCOMPARE(QColor(b.image().pixel(mid(centreL(1), centreR(3)))), QColor(Qt::black));
        // A left click then a right click draws a black line and clears the pending start.
        QVERIFY(!b.lineStarted());

        // Each key entry is a left digit then a right digit; the key's lines are drawn in red over
        // any black ones, and "4x" draws none.
        b.drawKey({QStringLiteral("13"), QStringLiteral("21"), QString(), QStringLiteral("4x"), QString()});
        QCOMPARE(QColor(b.image().pixel(mid(centreL(1), centreR(3)))), QColor(Qt::red)); // over the black one
        QCOMPARE(QColor(b.image().pixel(mid(centreL(2), centreR(1)))), QColor(Qt::red));
        QCOMPARE(b.image().pixel(mid(centreL(4), centreR(4))), plain); // bad right number: no line
        // A bad left number draws from where the pen stands (right button 1).
        b.drawKey({QStringLiteral("x5")});
        QCOMPARE(QColor(b.image().pixel(mid(centreR(1), centreR(5)))), QColor(Qt::red));

        // Reloading wipes the lines; a real picture is scaled to the board.
        QImage img(100, 100, QImage::Format_RGB32);
        img.fill(Qt::green);
        const QString path = fx.path(QStringLiteral("bg.bmp"));
        QVERIFY(img.save(path));
        // Loading a 100x100 picture scales it to 1024x768 and wipes the earlier lines, so the
        // sampled pixel is green again.
        QVERIFY(b.load(path));
        QCOMPARE(b.image().size(), QSize(1024, 768));
        QCOMPARE(QColor(b.image().pixel(mid(centreL(1), centreR(3)))), QColor(Qt::green));
        // A missing file makes load return false.
        QVERIFY(!b.load(fx.path(QStringLiteral("missing.bmp"))));
    }
};

QTEST_MAIN(TestQuestionEngines)
#include "tst_question_engines.moc"
