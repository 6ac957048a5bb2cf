// The score book: fenshu.ini load and save, the steps, the typed entry, the
// "ORDER" text and a failing write.
#include "common/ini_file.h"
#include "tests/support/recording_broadcaster.h"
#include "host/show/score_book.h"
#include "common/broadcaster.h"
#include "tests/support/fixture.h"

#include <QtTest>

class TestScoreBook : public QObject {
    Q_OBJECT
private slots:
    void addWritesBothSections();
    void baseChangeBetweenRounds();
    void stepAmount();
    void typedEntry();
    void orderCarriesTwelveScores();
    void failingWriteIsReportedAndCaughtUp();
    void badStoredValueIsReported();
    void arithmeticOutsideTheIntegersIsRefused_data();
    void arithmeticOutsideTheIntegersIsRefused();
};

namespace {
// Writes a GBK fenshu.ini naming stations 1 and 3 (the second name padded with spaces), followed
// by the given score section, and returns its path.
QString fenshu(const ProgramFolderFixture &f, const QString &scores = "[得分]\n3号=0\n")
{
    f.writeGbk("config/fenshu.ini", "[参赛队伍]\n1号=红队\n3号= 黄队 \n" + scores);
    return f.path("config/fenshu.ini");
}
} // namespace

void TestScoreBook::addWritesBothSections()
{
    ProgramFolderFixture f;
    RecordingBroadcaster bc;
    ScoreBook book(fenshu(f));
    book.setBroadcaster(&bc);
    // load takes the base 100 and N = 6; a station's score is the base plus its stored [得分] value.
    book.load(100, 6);
    QCOMPARE(book.score(3), 100);
    QCOMPARE(book.teamName(3), QStringLiteral("黄队"));
    QVERIFY(!book.addToHighlighted(10)); // nothing highlighted: nothing happens
    QVERIFY(bc.sent.isEmpty());
    book.setHighlighted(3);
    QVERIFY(book.addToHighlighted(10));
    QCOMPARE(book.score(3), 110);
    IniFile ini(book.path());
    // The file holds the difference to the base, so the score of 110 is stored as 10.
    QCOMPARE(ini.read("得分", "3号"), QStringLiteral("10"));
    QCOMPARE(ini.read("得分备份", "3号"), QStringLiteral("10"));
    QCOMPARE(ini.read("得分", "6号"), QStringLiteral("0"));
    QCOMPARE(ini.read("得分", "7号", "none"), QStringLiteral("none")); // only up to N
    QCOMPARE(bc.sent.size(), 1);
    QVERIFY(bc.sent[0].isCommand("ORDER"));
    // A click on a label changes that station, highlighted or not.
    book.addToStation(1, -10);
    QCOMPARE(ini.read("得分备份", "1号"), QStringLiteral("-10"));
    // Both sections in one replacement of the file: never a step apart.
    const int replaced = IniFile::replacements();
    QVERIFY(book.addToHighlighted(5));
    QCOMPARE(IniFile::replacements() - replaced, 1);
    QCOMPARE(ini.read("得分", "3号"), QStringLiteral("15"));
    QCOMPARE(ini.read("得分备份", "3号"), QStringLiteral("15"));
}

void TestScoreBook::baseChangeBetweenRounds()
{
    ProgramFolderFixture f;
    ScoreBook book(fenshu(f, "[得分]\n3号=10\n"));
    book.load(50, 6);
    QCOMPARE(book.score(3), 60);
    QCOMPARE(book.score(1), 50);
    // Station 7 lies beyond N = 6 and reports kUnusedScore.
    QCOMPARE(book.score(7), ScoreBook::kUnusedScore);
}

void TestScoreBook::stepAmount()
{
    // With 2 as the first argument, the default 10 wins over the text. With 6, the text 30 is
    // parsed, and text that is not an integer gives no amount.
    QCOMPARE(ScoreBook::stepAmount(2, "30", 10), std::optional<int>(10));
    QCOMPARE(ScoreBook::stepAmount(6, "30", 10), std::optional<int>(30));
    QCOMPARE(ScoreBook::stepAmount(6, "三十", 10), std::nullopt);
}

void TestScoreBook::typedEntry()
{
    ProgramFolderFixture f;
    ScoreBook book(fenshu(f));
    book.load(100, 6);
    book.setHighlighted(3);
    // A nullopt means the entry was accepted: the padded 15 with sign -1 takes 100 down to 85 and
    // stores -15. An empty entry also returns nullopt but changes nothing.
    QCOMPARE(book.applyTyped(" 15 ", -1), std::nullopt);
    QCOMPARE(book.score(3), 85);
    QCOMPARE(book.applyTyped("", -1), std::nullopt);
    QCOMPARE(book.score(3), 85);
    // A refused entry returns a message that quotes the input, and it leaves both the score and
    // the file alone.
    const auto err = book.applyTyped("1.5", +1);
    QVERIFY(err && err->contains("1.5"));
    QCOMPARE(book.score(3), 85);
    QCOMPARE(IniFile(book.path()).read("得分", "3号"), QStringLiteral("-15"));
}

void TestScoreBook::orderCarriesTwelveScores()
{
    ProgramFolderFixture f;
    ScoreBook book(fenshu(f, "[得分]\n1号=20\n3号=-5\n6号=30\n"));
    book.load(100, 6);
    // The text is N followed by twelve scores: 100+20, 100, 100-5, 100, 100, 100+30, and then 1000
    // for each station beyond N.
    QCOMPARE(book.orderText(), QStringLiteral("6|120|100|95|100|100|130|1000|1000|1000|1000|1000|1000"));
}

void TestScoreBook::failingWriteIsReportedAndCaughtUp()
{
    ProgramFolderFixture f;
    RecordingBroadcaster bc;
    ScoreBook book(fenshu(f));
    book.setBroadcaster(&bc);
    book.load(100, 6);
    book.setHighlighted(3);
    // The next file write fails, but the score in memory still moves to 110.
    IniFile::failNextWriteAfter(0);
    book.addToHighlighted(10);
    QVERIFY(!book.lastError().isEmpty());
    QCOMPARE(book.score(3), 110);
    QCOMPARE(bc.sent.size(), 1); // the clients still get the new score
    IniFile ini(book.path());
    QCOMPARE(ini.read("得分", "3号"), QStringLiteral("0"));
    // The second add writes the whole current state, 20 in both sections, and clears the error.
    book.addToHighlighted(10);
    QVERIFY(book.lastError().isEmpty());
    QCOMPARE(ini.read("得分", "3号"), QStringLiteral("20"));
    QCOMPARE(ini.read("得分备份", "3号"), QStringLiteral("20"));
}

void TestScoreBook::badStoredValueIsReported()
{
    ProgramFolderFixture f;
    ScoreBook book(fenshu(f, "[得分]\n2号=abc\n3号=5\n"));
    QStringList errors;
    // The bad value adds one error that names it. Station 2 falls back to the base 100, while
    // station 3 still loads as 105.
    book.load(100, 6, &errors);
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors[0].contains("abc"));
    QCOMPARE(book.score(2), 100);
    QCOMPARE(book.score(3), 105);
}

void TestScoreBook::arithmeticOutsideTheIntegersIsRefused_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("stored"); // [得分] 3号
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("score"); // station 3 afterwards
    // Near the top, 2147483640 + 7 is INT_MAX and is accepted, while +8 would pass it and is
    // refused with the score unchanged.
    QTest::newRow("base near the top plus a huge step") << 2147483640 << "0" << qint64(2147483647) << false << 2147483640;
    QTest::newRow("up to the top exactly") << 2147483640 << "0" << qint64(7) << true << INT_MAX;
    QTest::newRow("one past the top") << 2147483640 << "0" << qint64(8) << false << 2147483640;
    QTest::newRow("down to the bottom exactly") << -2147483640 << "0" << qint64(-8) << true << INT_MIN;
    // A stored -8 on base -2147483640 loads station 3 at INT_MIN, so a further -1 is refused.
    QTest::newRow("one past the bottom") << -2147483640 << "-8" << qint64(-1) << false << INT_MIN;
    // The score fits, but its difference to the base could not be stored.
    QTest::newRow("difference too big") << -10 << "2147483645" << qint64(5) << false << 2147483635;
    // The amount is a qint64, so -2147483648 passes as a step and lands exactly on INT_MIN, with a
    // stored difference of -2147483648.
    QTest::newRow("typed minus the lowest integer") << 0 << "0" << qint64(-2147483648LL) << true << INT_MIN;
}

void TestScoreBook::arithmeticOutsideTheIntegersIsRefused()
{
    QFETCH(int, base);
    QFETCH(QString, stored);
    QFETCH(qint64, amount);
    QFETCH(bool, accepted);
    QFETCH(int, score);
    ProgramFolderFixture f;
    RecordingBroadcaster bc;
    ScoreBook book(fenshu(f, "[得分]\n3号=" + stored + "\n"));
    book.setBroadcaster(&bc);
    QStringList loadErrors;
    book.load(base, 6, &loadErrors);
    QVERIFY(loadErrors.isEmpty());
    book.setHighlighted(3);
    // The file bytes are kept to prove that a refused step writes nothing.
    const QByteArray before = f.readBytes("config/fenshu.ini");
    QCOMPARE(book.addToHighlighted(amount), accepted);
    QCOMPARE(book.score(3), score);
    QCOMPARE(book.lastError().isEmpty(), accepted);
    if (!accepted) {
        QVERIFY2(book.lastError().contains("3号"), qPrintable(book.lastError()));
        QCOMPARE(f.readBytes("config/fenshu.ini"), before); // nothing written
        QVERIFY(bc.sent.isEmpty());                          // nothing sent
        // The same through a label click and through the typed entry.
        QVERIFY(!book.addToStation(3, amount));
        // For applyTyped, a value in the optional is the refusal message.
        QVERIFY(book.applyTyped(QString::number(amount), +1).has_value());
        QCOMPARE(book.score(3), score);
    } else {
        // The backup is compared with the score minus the base taken in 64 bits, so the last row
        // expects INT_MIN - 0.
        QCOMPARE(IniFile(book.path()).read("得分备份", "3号"), QString::number(qint64(score) - base));
    }
}

QTEST_GUILESS_MAIN(TestScoreBook)
#include "tst_score_book.moc"
