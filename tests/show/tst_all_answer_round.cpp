// Every team answering at once, without widgets: what an answer becomes,
// who may hand one in, how the reveal marks, and that scoring changes the
// score file once per question.
#include "common/ini_file.h"
#include "host/show/show_engine.h"
#include "host/show/score_file.h"
#include "host/config/program_folder.h"
#include "host/show/all_answer_round.h"
#include "tests/support/fixture.h"
#include "tests/support/recording_broadcaster.h"

#include <QSignalSpy>
#include <QtTest>

using R = AllAnswerRound::Refusal;
using M = AllAnswerRound::Mark;
// Registering both enums lets the data columns below carry them and lets QFETCH read them back;
// without it the test would not compile.
Q_DECLARE_METATYPE(AllAnswerRound::Refusal)
Q_DECLARE_METATYPE(AllAnswerRound::Mark)

namespace {
// Fills six option slots, of which only the first optionCount have text. With the default four, E
// and F exist as empty slots, so the "option the question lacks" row expects E to be refused as
// BadOption just like G.
AllAnswerQuestion choice(const QString &correct, int optionCount = 4)
{
    AllAnswerQuestion q;
    q.kind = QStringLiteral("选择题");
    for (int i = 0; i < 6; ++i)
        q.options << (i < optionCount ? QStringLiteral("选项%1").arg(i + 1) : QString());
    q.correct = correct;
    q.number = 7;
    return q;
}
// A written question keeps all six option slots empty and has no correct letters, which is how the
// rows marked "-" get free text instead of letters.
AllAnswerQuestion written()
{
    AllAnswerQuestion q;
    q.kind = QStringLiteral("问答题");
    q.options = QStringList(6, QString());
    q.number = 3;
    return q;
}
// Station names in order, one per station, passed to setTeams together with the count.
QStringList teams(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("队%1").arg(i);
    return out;
}
} // namespace

class TestAllAnswerRound : public QObject {
    Q_OBJECT
private slots:
    void normalizesAnswers_data();
    void normalizesAnswers();
    void refusesWhatIsNotAnAnswerOfThisStation();
    void latestAnswerCountsUntilClosed();
    void revealMarksChoiceAnswers_data();
    void revealMarksChoiceAnswers();
    void scoresOnceIntoTheScoreFile_data();
    void scoresOnceIntoTheScoreFile();
    void writtenAnswersWaitForTheOperatorsMarks();
    void failedWriteLeavesScoresAsInTheFile();
    void recordFileIsUtf8WithOneHeader();
};

// Each row gives the correct letters ("-" for written), the raw answer, what the round should
// keep, and the refusal. Letters are upper-cased, sorted and de-duplicated, so "A，C、a" with
// correct "AC" keeps "AC". A question with several correct letters accepts a single letter ("D"),
// while a single-letter question refuses "AB" as NotMultiple.
void TestAllAnswerRound::normalizesAnswers_data()
{
    QTest::addColumn<QString>("correct"); // "-" = a written question
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<AllAnswerRound::Refusal>("refusal");
    const QString w = QStringLiteral("-");
    QTest::newRow("single") << "B" << "B" << "B" << R::None;
    QTest::newRow("lower case") << "B" << "b" << "B" << R::None;
    QTest::newRow("option the question lacks") << "B" << "E" << "" << R::BadOption;
    QTest::newRow("no such letter") << "B" << "G" << "" << R::BadOption;
    QTest::newRow("full-width letter") << "B" << QStringLiteral("Ｂ") << "" << R::BadOption;
    QTest::newRow("two where one is asked") << "B" << "AB" << "" << R::NotMultiple;
    QTest::newRow("nothing") << "B" << "  " << "" << R::Empty;
    QTest::newRow("several, any order") << "AC" << "CA" << "AC" << R::None;
    QTest::newRow("several, separated, repeated") << "AC" << QStringLiteral("A，C、a") << "AC" << R::None;
    QTest::newRow("one of several") << "AC" << "D" << "D" << R::None;
    QTest::newRow("several with one missing option") << "AC" << "AE" << "" << R::BadOption;
    // Inner line breaks become one space and the ends are trimmed, so "  李白\n杜甫 " is kept as "李白
    // 杜甫".
    QTest::newRow("written") << w << "  李白\n杜甫 " << QStringLiteral("李白 杜甫") << R::None;
    QTest::newRow("written 200") << w << QString(200, QChar(0x4E2D)) << QString(200, QChar(0x4E2D)) << R::None;
    // The limit is 200 characters: 200 are kept and 201 are refused as TooLong.
    QTest::newRow("written 201") << w << QString(201, QLatin1Char('x')) << "" << R::TooLong;
    // Characters, not UTF-16 units: 200 emoji are 200 characters.
    QTest::newRow("written 200 emoji") << w << QString::fromUcs4(std::u32string(200, U'😀').data(), 200)
                                       << QString::fromUcs4(std::u32string(200, U'😀').data(), 200) << R::None;
    // Whitespace alone, tabs and line ends included, counts as no answer.
    QTest::newRow("written blank") << w << "\t \r\n" << "" << R::Empty;
}

void TestAllAnswerRound::normalizesAnswers()
{
    QFETCH(QString, correct);
    QFETCH(QString, answer);
    QFETCH(QString, stored);
    QFETCH(AllAnswerRound::Refusal, refusal);
    const AllAnswerQuestion q = correct == QLatin1String("-") ? written() : choice(correct);
    const auto n = AllAnswerRound::normalize(q, answer);
    QCOMPARE(n.refusal, refusal);
    QCOMPARE(n.answer, stored);

    // Through the round: a refused answer stores nothing and is reported.
    AllAnswerRound round;
    round.setTeams(6, teams(6));
    QVERIFY(round.open(q));
    QSignalSpy refused(&round, &AllAnswerRound::refused);
    QCOMPARE(round.submit(2, 2, answer), refusal);
    QCOMPARE(round.entry(2).answer, stored);
    QCOMPARE(refused.size(), refusal == R::None ? 0 : 1);
}

// submit takes the station the device holds, then the station it names. A device holding 0 has no
// station, whatever number it names. Holding 2 but naming 4 is OtherStation.
void TestAllAnswerRound::refusesWhatIsNotAnAnswerOfThisStation()
{
    AllAnswerRound round;
    round.setTeams(6, teams(6));
    QSignalSpy refused(&round, &AllAnswerRound::refused);
    QCOMPARE(round.submit(2, 0, QStringLiteral("B")), R::NotOpen); // before opening
    QVERIFY(round.open(choice(QStringLiteral("B"))));
    struct Case {
        int held, claimed;
        R refusal;
    };
    const Case cases[] = {
        {0, 0, R::NoStation},    // a device without a station
        {0, 3, R::NoStation},
        {2, 4, R::OtherStation}, // for another station
        {9, 0, R::OutOfRange},   // a station above the team count
        {13, 13, R::OutOfRange},
    };
    for (const Case &c : cases)
        QCOMPARE(round.submit(c.held, c.claimed, QStringLiteral("B")), c.refusal);
    // Operator entries are checked against the team count too: station 7 is out of range for six
    // teams.
    QCOMPARE(round.enter(7, QStringLiteral("B")), R::OutOfRange);
    // Refused attempts never count as answers.
    QCOMPARE(round.answered(), 0);
    // Listed by the station the device holds, not the one it names: the
    // device without a station is one row whatever number it sends.
    QCOMPARE(refused.size(), 6);
    // A page that keeps sending the same refused answer is refused every
    // time but reported once.
    for (int i = 0; i < 50; ++i)
        QCOMPARE(round.submit(2, 4, QStringLiteral("B")), R::OtherStation);
    // Six reports: the one before opening, four of the five cases (both NoStation cases hold 0 and
    // share one row), and the operator's station 7. The 50 repeats of an already reported refusal
    // add none.
    QCOMPARE(refused.size(), 6);
    // The expected 56 equals the five cases, the operator entry and the 50 repeats, all made after
    // opening.
    QCOMPARE(round.refusedCount(), 56);
    // The third report is the OtherStation case, and its first argument is the held station 2, not
    // the claimed 4.
    QCOMPARE(refused.at(2).at(0).toInt(), 2); // reported under the station the device holds

    QCOMPARE(round.submit(2, 2, QStringLiteral("B")), R::None);
    // Holding 4 and naming 0 is accepted: naming no station means answering for the one held.
    QCOMPARE(round.submit(4, 0, QStringLiteral("C")), R::None);
    QVERIFY(round.close());
    // After close, a station's later answer is refused and its earlier "B" stays.
    QCOMPARE(round.submit(2, 2, QStringLiteral("C")), R::NotOpen); // late
    QCOMPARE(round.enter(5, QStringLiteral("A")), R::NotOpen);
    QCOMPARE(round.entry(2).answer, QStringLiteral("B"));
    QCOMPARE(round.answered(), 2);
}

void TestAllAnswerRound::latestAnswerCountsUntilClosed()
{
    AllAnswerRound round;
    round.setTeams(6, teams(6));
    // A default question is refused, so a round cannot open with nothing on the stage.
    QVERIFY(!round.open(AllAnswerQuestion())); // nothing on the stage
    QVERIFY(round.open(choice(QStringLiteral("B"))));
    QCOMPARE(round.countText(), QStringLiteral("已作答 0/6"));
    QCOMPARE(round.submit(1, 1, QStringLiteral("A")), R::None);
    // A second answer from the same station replaces the first, and the count stays at one for it.
    QCOMPARE(round.submit(1, 1, QStringLiteral("B")), R::None);
    // The operator enters a lower-case letter for a station that has no phone, and the entry is
    // recorded with the Operator source.
    QCOMPARE(round.enter(3, QStringLiteral("d")), R::None); // a station without a phone
    QCOMPARE(round.entry(1).answer, QStringLiteral("B"));
    QCOMPARE(round.entry(3).source, AllAnswerRound::Source::Operator);
    QCOMPARE(round.countText(), QStringLiteral("已作答 2/6"));

    // Closed and opened again for the same question: answers are kept; a
    // revealed question is not opened again.
    QVERIFY(round.close());
    // Closing an already closed round reports false.
    QVERIFY(!round.close());
    // Reopening the same question keeps the two answers, since answered() is still 2.
    QVERIFY(round.open(choice(QStringLiteral("B"))));
    QCOMPARE(round.answered(), 2);
    // Revealing while answering is open closes it, and the result says so.
    QVERIFY(round.reveal().closed);
    QString why;
    // Once revealed, the same question cannot open again, and the reason is written into why.
    QVERIFY(!round.open(choice(QStringLiteral("B")), &why));
    QVERIFY(!why.isEmpty());
    // Another question starts afresh.
    round.clear();
    AllAnswerQuestion next = choice(QStringLiteral("A"));
    next.number = 8;
    QVERIFY(round.open(next));
    QCOMPARE(round.answered(), 0);
}

// A choice answer is right only when its letter set equals the correct set in any order. Fewer or
// extra letters are Wrong. No answer, or no stored correct letters, leaves the mark None.
void TestAllAnswerRound::revealMarksChoiceAnswers_data()
{
    QTest::addColumn<QString>("correct");
    QTest::addColumn<QString>("answer"); // "" = none handed in
    QTest::addColumn<AllAnswerRound::Mark>("mark");
    QTest::newRow("single right") << "B" << "B" << M::Right;
    QTest::newRow("single wrong") << "B" << "C" << M::Wrong;
    QTest::newRow("multiple right") << "AC" << "CA" << M::Right;
    QTest::newRow("multiple partial") << "AC" << "A" << M::Wrong;
    QTest::newRow("multiple too many") << "AC" << "ACD" << M::Wrong;
    QTest::newRow("stored letters out of order") << "CA" << "AC" << M::Right;
    QTest::newRow("no answer") << "B" << "" << M::None;
    QTest::newRow("no stored letters") << "" << "B" << M::None;
}

void TestAllAnswerRound::revealMarksChoiceAnswers()
{
    QFETCH(QString, correct);
    QFETCH(QString, answer);
    QFETCH(AllAnswerRound::Mark, mark);
    AllAnswerRound round;
    round.setTeams(4, teams(4));
    QVERIFY(round.open(choice(correct)));
    // An empty answer column means station 2 hands nothing in.
    if (!answer.isEmpty())
        QCOMPARE(round.submit(2, 2, answer), R::None);
    QVERIFY(round.reveal().acted);
    QCOMPARE(round.entry(2).mark, mark);
    // Marks of a choice question are the reveal's; the operator marks only
    // where the question has no stored letters.
    QCOMPARE(round.mark(2, M::Right), correct.isEmpty() && !answer.isEmpty());
    // A second reveal does nothing, but it returns a message explaining why.
    const auto again = round.reveal();
    QVERIFY(!again.acted);
    QVERIFY(!again.message.isEmpty());
}

// Station 1 answers B, station 2 C, station 4 "b", and station 3 nothing. The file holds each
// station's score relative to the base: with amount 10 and wrong ones losing, station 2 goes 5 →
// -5 and the engine shows 100 + (-5) = 95. With amount 30, station 1 goes 5 + 30 = 35 and station
// 2 goes 5 - 30 = -25.
void TestAllAnswerRound::scoresOnceIntoTheScoreFile_data()
{
    QTest::addColumn<bool>("takeFromWrong");
    QTest::addColumn<int>("amount");
    QTest::addColumn<QList<int>>("differences"); // stations 1..4 in [得分] afterwards
    // Station 1 right, 2 wrong, 3 no answer, 4 right; all start at 5.
    QTest::newRow("right only gain") << false << 10 << QList<int>{15, 5, 5, 15};
    QTest::newRow("wrong ones lose") << true << 10 << QList<int>{15, -5, 5, 15};
    QTest::newRow("round-6 value") << true << 30 << QList<int>{35, -25, 5, 35};
}

void TestAllAnswerRound::scoresOnceIntoTheScoreFile()
{
    QFETCH(bool, takeFromWrong);
    QFETCH(int, amount);
    QFETCH(QList<int>, differences);
    ProgramFolderFixture dir;
    const QString ini = dir.path(QStringLiteral("config/fenshu.ini"));
    // The score file is written in GBK with a backup section beside the scores. The backup is
    // checked after scoring to hold the new value too.
    dir.writeGbk(QStringLiteral("config/fenshu.ini"),
                 QStringLiteral("[得分]\n1号=5\n2号=5\n3号=5\n4号=5\n[得分备份]\n1号=5\n2号=5\n3号=5\n4号=5\n"));
    RecordingBroadcaster net;
    ShowEngine engine;
    // Base 100 and four stations; the recording broadcaster captures what scoring sends.
    engine.loadScores(ini, 100, 4, {}, &net);

    AllAnswerRound round;
    round.setTeams(4, teams(4));
    QVERIFY(round.open(choice(QStringLiteral("B"))));
    round.submit(1, 1, QStringLiteral("B"));
    round.submit(2, 2, QStringLiteral("C"));
    round.submit(4, 4, QStringLiteral("b"));
    // Not before the reveal.
    QCOMPARE(round.score(engine, amount, takeFromWrong).result, AllAnswerRound::Score::Result::NotReady);
    round.reveal();
    const auto s = round.score(engine, amount, takeFromWrong);
    QCOMPARE(s.result, AllAnswerRound::Score::Result::Done);
    const ScoreFile file(ini);
    for (int i = 1; i <= 4; ++i) {
        QCOMPARE(file.storedScore(i), std::optional<int>(differences[i - 1]));
        QCOMPARE(engine.scores().score(i), 100 + differences[i - 1]);
    }
    QCOMPARE(IniFile(ini).read(QStringLiteral("得分备份"), QStringLiteral("2号")), QString::number(differences[1]));
    // All four stations are scored with a single ORDER broadcast, not one per station.
    QCOMPARE(net.sent.size(), 1);
    QCOMPARE(net.sent[0].text(NetRecord::Cmd), QStringLiteral("ORDER"));
    // Each entry keeps the points it was given, which the record rows report.
    QCOMPARE(round.entry(1).points, amount);

    // Once per question: scoring or revealing again changes nothing and says so.
    const QByteArray bytes = dir.readBytes(QStringLiteral("config/fenshu.ini"));
    // Scoring again reports Already with a message, and the file bytes and the broadcast count
    // stay unchanged.
    const auto again = round.score(engine, amount, takeFromWrong);
    QCOMPARE(again.result, AllAnswerRound::Score::Result::Already);
    QVERIFY(!again.message.isEmpty());
    QVERIFY(!round.reveal().acted);
    QCOMPARE(dir.readBytes(QStringLiteral("config/fenshu.ini")), bytes);
    QCOMPARE(net.sent.size(), 1);
}

void TestAllAnswerRound::writtenAnswersWaitForTheOperatorsMarks()
{
    ProgramFolderFixture dir;
    RecordingBroadcaster net;
    ShowEngine engine;
    // Base 0, so the engine scores below equal the points given.
    engine.loadScores(dir.path(QStringLiteral("config/fenshu.ini")), 0, 3, {}, &net);
    AllAnswerRound round;
    round.setTeams(3, teams(3));
    QVERIFY(round.open(written()));
    round.submit(1, 1, QStringLiteral("长江"));
    round.submit(3, 3, QStringLiteral("黄河"));
    // Marking is refused while answering is open.
    QVERIFY(!round.mark(1, M::Right)); // not while answering
    round.reveal();
    // The reveal leaves written answers unmarked; they wait for the operator.
    QCOMPARE(round.entry(1).mark, M::None);
    QVERIFY(round.mark(1, M::Right));
    // A station that handed nothing in cannot be marked.
    QVERIFY(!round.mark(2, M::Right)); // no answer to mark
    // Station 3 answered but is unmarked, so scoring is refused, the message counts the one
    // unmarked answer, and nothing is broadcast.
    const auto early = round.score(engine, 10, true);
    QCOMPARE(early.result, AllAnswerRound::Score::Result::NotReady);
    QVERIFY(early.message.contains(QStringLiteral("1 个")));
    QCOMPARE(net.sent.size(), 0);
    QVERIFY(round.mark(3, M::Wrong));
    QCOMPARE(round.score(engine, 10, true).result, AllAnswerRound::Score::Result::Done);
    QCOMPARE(engine.scores().score(1), 10);
    QCOMPARE(engine.scores().score(2), 0);
    // Station 3 loses 10 because the wrong-answer deduction is on in this call.
    QCOMPARE(engine.scores().score(3), -10);
    QVERIFY(!round.mark(3, M::Right)); // marks are final once scored
    // One record row per station, in station order; station 2, with no answer, is recorded as
    // unanswered.
    const auto rows = round.recordRows(QDateTime(QDate(2026, 12, 14), QTime(21, 5)), QStringLiteral("3"), QStringLiteral("必答"));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[1].mark, QStringLiteral("未答"));
    QCOMPARE(rows[2].mark, QStringLiteral("错"));
    QCOMPARE(rows[2].points, -10);
}

void TestAllAnswerRound::failedWriteLeavesScoresAsInTheFile()
{
    ProgramFolderFixture dir;
    // The score file's place is taken by a folder: every write fails.
    QVERIFY(QDir().mkpath(dir.path(QStringLiteral("config/fenshu.ini"))));
    RecordingBroadcaster net;
    ShowEngine engine;
    engine.loadScores(dir.path(QStringLiteral("config/fenshu.ini")), 100, 2, {}, &net);
    AllAnswerRound round;
    round.setTeams(2, teams(2));
    round.open(choice(QStringLiteral("A")));
    round.submit(1, 1, QStringLiteral("A"));
    round.reveal();
    const auto s = round.score(engine, 10, false);
    QCOMPARE(s.result, AllAnswerRound::Score::Result::WriteFailed);
    QVERIFY(!s.message.isEmpty());
    // After the failed write the engine keeps the file's 100 rather than the unsaved 110, nothing
    // is broadcast, and scored() stays false so the question can be scored again.
    QCOMPARE(engine.scores().score(1), 100);
    QCOMPARE(net.sent.size(), 0);
    QVERIFY(!round.scored());
    // Mended, the same question is scored.
    QVERIFY(QDir(dir.path(QStringLiteral("config/fenshu.ini"))).removeRecursively());
    // After the folder is removed, the same question scores: the file stores the difference 10 and
    // the engine shows 100 + 10.
    QCOMPARE(round.score(engine, 10, false).result, AllAnswerRound::Score::Result::Done);
    QCOMPARE(engine.scores().score(1), 110);
    QCOMPARE(ScoreFile(engine.scores().path()).storedScore(1), std::optional<int>(10));
}

void TestAllAnswerRound::recordFileIsUtf8WithOneHeader()
{
    ProgramFolderFixture dir;
    AllAnswerRound::RecordRow row;
    row.time = QDateTime(QDate(2026, 12, 14), QTime(21, 5, 9));
    row.issue = QStringLiteral("3");
    row.round = QStringLiteral("抢答");
    row.number = 12;
    row.station = 2;
    row.team = QStringLiteral("红队, \"一\"");
    row.answer = QStringLiteral("=HYPERLINK(1)");
    row.mark = QStringLiteral("错");
    row.points = -10;
    // Fields are joined by commas. A team name with a comma or quotes is quoted, with inner quotes
    // doubled. An answer starting with "=" gets a leading apostrophe.
    QCOMPARE(AnswerRecordFile::line(row), QStringLiteral("2026-12-14 21:05:09,3,抢答,12,2,\"红队, \"\"一\"\"\",'=HYPERLINK(1),错,-10"));

    const ProgramFolder folder(dir.root());
    const QString path = folder.answerRecordFile(QDate(2026, 12, 14));
    // One record file per day under the records folder, named with the date as yyyymmdd.
    QVERIFY(path.endsWith(QStringLiteral("抢答记录/作答记录_20261214.csv")));
    AnswerRecordFile file;
    QVERIFY(file.append(path, {row}));
    // Two appends of one and two rows give the header plus three lines. The UTF-8 byte-order mark
    // appears once, and lines end in CRLF.
    QVERIFY(file.append(path, {row, row}));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], AnswerRecordFile::header());
    QCOMPARE(bytes.count("\xEF\xBB\xBF"), 1);

    // A record that cannot be written says why.
    AnswerRecordFile bad;
    // A folder at the record path makes append fail, and lastError then says why.
    QVERIFY(QDir().mkpath(dir.path(QStringLiteral("x.csv"))));
    QVERIFY(!bad.append(dir.path(QStringLiteral("x.csv")), {row}));
    QVERIFY(!bad.lastError().isEmpty());
}

// The round is tested without widgets, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestAllAnswerRound)
#include "tst_all_answer_round.moc"
