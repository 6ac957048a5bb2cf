// The client's display state for each command the host broadcasts, in the
// builds of station 0, 1 and 2.
#include "client/client_display.h"
#include "common/text_codec.h"

#include <QtTest>

namespace {
// Builds a command record whose name is taken as Latin-1; every command name these tests send is
// plain ASCII, such as "ORDER", "djs" and "dwmc".
NetRecord cmd(const char *c, const QString &text) { return NetRecord::command(QString::fromLatin1(c), text); }
// Item 0 is the count (3) and items 1 to 12 are the scores. Split on '|', item 1 is "100" and item
// 2 is "90", which is why stations 0 and 1 expect "100" and station 2 expects "90".
const QString kOrder = QStringLiteral("3|100|90|80|1000|1000|1000|1000|1000|1000|1000|1000|1000");
} // namespace

class TestClientDisplay : public QObject {
    Q_OBJECT
private slots:
    void orderShowsCountedScores_data();
    void orderShowsCountedScores();
    void teamNamesKeepPositions();
    void countdownPerBuild();
    void questionPartsJoined();
    void answers();
    void ignoredRecords();
};

void TestClientDisplay::orderShowsCountedScores_data()
{
    QTest::addColumn<int>("station");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("figure");
    QTest::newRow("three of twelve, station 0") << 0 << kOrder << 3 << "100";
    QTest::newRow("three of twelve, station 1") << 1 << kOrder << 3 << "100";
    QTest::newRow("three of twelve, station 2") << 2 << kOrder << 3 << "90";
    // The count says 12 but only two scores follow, so two are shown; station 2 reads item 2,
    // which is "6".
    QTest::newRow("count past the items") << 2 << "12|5|6" << 2 << "6";
    // Fourteen "1" items plus a trailing empty item follow the count of 40, but the shown count
    // stops at twelve.
    QTest::newRow("count past twelve") << 0 << "40|" + QString("1|").repeated(14) << 12 << "1";
    // The count is 1, so only item 1 ("77") is counted; station 2's item 2 lies past it and its
    // figure stays empty.
    QTest::newRow("station beyond the count") << 2 << "1|77|88" << 1 << "";
    QTest::newRow("negative count") << 1 << "-3|5" << 0 << "";
}

void TestClientDisplay::orderShowsCountedScores()
{
    QFETCH(int, station);
    QFETCH(QString, text);
    QFETCH(int, shown);
    QFETCH(QString, figure);
    ClientDisplay d(station);
    // Sets a countdown first, on the builds that accept "djs", so the final check can see that
    // ORDER clears it.
    d.handle(cmd("djs", "1|9"));
    QVERIFY(d.handle(cmd("ORDER", text)));
    QCOMPARE(d.shownScores(), shown);
    // Item 0 is the count, so the scores are compared from index 1 up to the shown count.
    const QStringList items = text.split('|');
    for (int i = 1; i <= shown; ++i)
        QCOMPARE(d.score(i), items[i]);
    QCOMPARE(d.teamFigure(), figure);
    QVERIFY(d.countdown().isEmpty()); // scores clear the countdown
}

void TestClientDisplay::teamNamesKeepPositions()
{
    // An empty first name stays item 1: station 2 still gets its own name.
    const NetRecord r = cmd("dwmc", QStringLiteral("3||蓝队|绿队|||||||||"));
    // The record splits as "3", "", "蓝队", … so item 1 is empty. Stations 0 and 1 read item 1 and
    // get an empty name, while station 2 reads item 2.
    for (auto [station, name] : {std::pair{0, QString()}, {1, QString()}, {2, QStringLiteral("蓝队")}}) {
        ClientDisplay d(station);
        QVERIFY(d.handle(r));
        QCOMPARE(d.teamName(), name);
    }
    // Station 1 reads item 1, which here is "红队".
    ClientDisplay d(1);
    d.handle(cmd("dwmc", QStringLiteral("2|红队|蓝队")));
    QCOMPARE(d.teamName(), QStringLiteral("红队"));
}

void TestClientDisplay::countdownPerBuild()
{
    // Each build gets scores first, so the checks below can tell whether "djs" overwrites the team
    // figure.
    ClientDisplay plain(0), one(1), two(2);
    for (ClientDisplay *d : {&plain, &one, &two})
        d->handle(cmd("ORDER", kOrder));
    const NetRecord r = cmd("djs", QStringLiteral("2|15"));
    QVERIFY(plain.handle(r));
    QCOMPARE(plain.countdown(), QStringLiteral("15 秒"));
    // Station 1 refuses "djs": its countdown stays empty and its figure keeps the score from
    // ORDER.
    QVERIFY(!one.handle(r));
    QCOMPARE(one.countdown(), QString());
    QCOMPARE(one.teamFigure(), QStringLiteral("100"));
    QVERIFY(two.handle(r));
    QCOMPARE(two.countdown(), QStringLiteral("15 秒"));
    // On station 2 the countdown also replaces the team figure, written without the space that the
    // countdown text has.
    QCOMPARE(two.teamFigure(), QStringLiteral("15秒"));
    // A "djs" record with only its first item is refused, and the earlier countdown is kept.
    QVERIFY(!two.handle(cmd("djs", QStringLiteral("2")))); // no seconds item
    QCOMPARE(two.countdown(), QStringLiteral("15 秒"));
}

void TestClientDisplay::questionPartsJoined()
{
    // 1 ASCII byte first, so every 200-byte cut splits a two-byte character.
    const QString text = QStringLiteral("x") + QString(260, QChar(0x9898)); // 题
    const NetRecord r = NetRecord::question(QStringLiteral("2"), text);
    QVERIFY(r.raw(NetRecord::Part3).size() > 0);
    ClientDisplay d(0);
    d.handle(NetRecord::answer(QStringLiteral("1"), QStringLiteral("正确答案： A")));
    QVERIFY(d.handle(r));
    // The shown question is the joined text with a four-space indent in front of it.
    QCOMPARE(d.question(), QStringLiteral("    ") + text);
    QVERIFY(d.answer().isEmpty()); // a new question clears the answer
    // Question kind "4" is refused and the earlier question stays.
    QVERIFY(!d.handle(NetRecord::question(QStringLiteral("4"), QStringLiteral("图片")))); // other kinds
    QCOMPARE(d.question(), QStringLiteral("    ") + text);
}

void TestClientDisplay::answers()
{
    ClientDisplay d(0);
    d.handle(NetRecord::question(QStringLiteral("1"), QStringLiteral("题目")));
    // Answer kind "3" fills the answer and leaves the question untouched.
    QVERIFY(d.handle(NetRecord::answer(QStringLiteral("3"), QStringLiteral("答案：1-2 2-1"))));
    QCOMPARE(d.answer(), QStringLiteral("答案：1-2 2-1"));
    QCOMPARE(d.question(), QStringLiteral("    题目"));
    // Kind 2: the answer replaces the question, both parts joined.
    const QString longAnswer = QString(150, QChar(0x7B54)); // 300 bytes
    QVERIFY(d.handle(NetRecord::answer(QStringLiteral("2"), longAnswer)));
    // Unlike a question, the answer put in the question slot has no four-space indent.
    QCOMPARE(d.question(), longAnswer);
}

void TestClientDisplay::ignoredRecords()
{
    ClientDisplay d(2);
    d.handle(cmd("ORDER", kOrder));
    d.handle(cmd("dwmc", QStringLiteral("2|红队|蓝队")));
    // Refused in turn: the lower-case command name, an ORDER whose count is not a number, a buzz,
    // an empty record and answer kind "5".
    const QList<NetRecord> ignored = {cmd("order", kOrder), cmd("ORDER", QStringLiteral("x|1|2")),
                                      NetRecord::buzz(QStringLiteral("khd1")), NetRecord(),
                                      NetRecord::answer(QStringLiteral("5"), QStringLiteral("x"))};
    for (const NetRecord &r : ignored)
        QVERIFY(!d.handle(r));
    QCOMPARE(d.shownScores(), 3);
    QCOMPARE(d.teamName(), QStringLiteral("蓝队"));
    QCOMPARE(d.teamFigure(), QStringLiteral("90"));
}

QTEST_MAIN(TestClientDisplay)
#include "tst_client_display.moc"
