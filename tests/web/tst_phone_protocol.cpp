// The page messages: the parser under a table of good and bad frames and a
// seeded flood of junk, and what the host's records become for the pages.
#include "common/text_codec.h"
#include "host/web/phone_protocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

using phone::Incoming;
using K = Incoming::Kind;
// Registers the enum with Qt's meta-type system so it can serve as a column type in
// QTest::addColumn and be read back with QFETCH.
Q_DECLARE_METATYPE(Incoming::Kind)

class PhoneProtocolTest : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void junkNeverPasses();
    void recordsForThePages_data();
    void recordsForThePages();
};

// Each row gives a frame and what parse must report: its kind, the number it carries in ms (from
// "c" or "at"), and the station. Fields a kind does not carry are expected to be 0, and every bad
// frame expects Invalid, 0 and 0.
void PhoneProtocolTest::parse_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<Incoming::Kind>("kind");
    QTest::addColumn<double>("ms");
    QTest::addColumn<int>("station");
    // Good ones.
    QTest::newRow("hello") << QByteArray(R"({"t":"hello","device":"a1B2_c3-d4"})") << K::Hello << 0.0 << 0;
    QTest::newRow("sync") << QByteArray(R"({"t":"sync","c":1234.5})") << K::Sync << 1234.5 << 0;
    QTest::newRow("sync with exchange") << QByteArray(R"({"t":"sync","c":9,"p":[1,2,3,4]})") << K::Sync << 9.0 << 0;
    QTest::newRow("claim") << QByteArray(R"({"t":"claim","station":2})") << K::Claim << 0.0 << 2;
    // Station 99 still comes through as a Claim, so the parser itself does no range check on
    // station numbers.
    QTest::newRow("claim out of range parses") << QByteArray(R"({"t":"claim","station":99})") << K::Claim << 0.0 << 99;
    QTest::newRow("release") << QByteArray(R"({"t":"release"})") << K::Release << 0.0 << 0;
    QTest::newRow("buzz") << QByteArray(R"({"t":"buzz","at":0.25})") << K::Buzz << 0.25 << 0;
    QTest::newRow("extra fields ignored") << QByteArray(R"({"t":"buzz","at":7,"x":[1]})") << K::Buzz << 7.0 << 0;
    // Bad ones.
    const QList<QByteArray> bad = {
        "", "null", "[]", "\"hello\"", "{", "{}", R"({"t":1})", R"({"t":"HELLO","device":"abcdefgh"})",
        R"({"t":"nope"})", R"({"t":"hello"})", R"({"t":"hello","device":"short"})",
        R"({"t":"hello","device":"has space in it"})", R"({"t":"hello","device":"../../etc/passwd"})",
        R"({"t":"hello","device":12345678})", R"({"t":"hello","device":"äöüäöüäöü"})",
        R"({"t":"sync"})", R"({"t":"sync","c":"12"})", R"({"t":"sync","c":-1})", R"({"t":"sync","c":1e300})",
        R"({"t":"sync","c":1,"p":[1,2,3]})", R"({"t":"sync","c":1,"p":[1,2,3,"4"]})",
        R"({"t":"sync","c":1,"p":{"a":1}})", R"({"t":"sync","c":1,"p":[5,2,3,4]})",
        R"({"t":"claim"})", R"({"t":"claim","station":"2"})", R"({"t":"claim","station":1.5})",
        R"({"t":"claim","station":1e12})", R"({"t":"claim","station":true})", R"({"t":"buzz"})",
        R"({"t":"buzz","at":null})", R"({"t":"buzz","at":-5})", "\xff\xfe{}",
        QByteArray(R"({"t":"hello","device":")") + QByteArray(65, 'a') + "\"}",
    };
    // Row names hold the index and the first 40 bytes, so a failing bad frame can be found even
    // when two frames share a prefix.
    for (int i = 0; i < bad.size(); ++i)
        QTest::addRow("bad %d: %s", i, bad[i].left(40).constData()) << bad[i] << K::Invalid << 0.0 << 0;
    // Over 4 KiB, though well-formed.
    QByteArray big = R"({"t":"buzz","at":1,"pad":")" + QByteArray(4100, 'x') + "\"}";
    QTest::newRow("over 4 KiB") << big << K::Invalid << 0.0 << 0;
}
void PhoneProtocolTest::parse()
{
    QFETCH(QByteArray, frame);
    QFETCH(Incoming::Kind, kind);
    QFETCH(double, ms);
    QFETCH(int, station);
    const Incoming in = phone::parse(frame);
    QCOMPARE(in.kind, kind);
    QCOMPARE(in.ms, ms);
    QCOMPARE(in.station, station);
    // The error text must be empty exactly when the frame is accepted, and non-empty for every
    // Invalid row.
    QCOMPARE(in.error.isEmpty(), kind != K::Invalid);
    // Only the good sync row with "p" gets here; its table is [1,2,3,4], so exchange[3] must hold
    // 4.
    if (kind == K::Sync && frame.contains("\"p\"")) {
        QVERIFY(in.hasExchange);
        QCOMPARE(in.exchange[3], 4.0);
    }
}

void PhoneProtocolTest::junkNeverPasses()
{
    // Random bytes and mangled good frames: never a crash, and whatever
    // passes is a well-formed message of a known kind.
    QRandomGenerator rng(42);
    const QList<QByteArray> seeds = {R"({"t":"buzz","at":12.5})", R"({"t":"claim","station":3})",
                                     R"({"t":"hello","device":"abcdefgh12"})"};
    int passed = 0;
    for (int i = 0; i < 20000; ++i) {
        QByteArray f;
        // Odd rounds build 0 to 63 random bytes. Even rounds take a seed frame in turn and
        // overwrite 1 to 3 positions with printable ASCII 32 to 126. For example, i = 4 picks
        // seeds[1], the claim frame.
        if (i % 2) {
            f.resize(rng.bounded(64));
            for (char &c : f)
                c = char(rng.bounded(256));
        } else {
            f = seeds[i % seeds.size()];
            for (int k = rng.bounded(1, 4); k > 0; --k)
                f[rng.bounded(int(f.size()))] = char(rng.bounded(32, 127));
        }
        const Incoming in = phone::parse(f);
        if (in.kind == K::Invalid)
            continue;
        ++passed;
        // Whatever passes must be a JSON object. When it is re-serialised and parsed again it must
        // keep the same kind, so acceptance rests on content and not on byte layout.
        const QJsonObject o = QJsonDocument::fromJson(f).object();
        QVERIFY2(!o.isEmpty(), f.constData());
        QCOMPARE(phone::parse(QJsonDocument(o).toJson()).kind, in.kind);
    }
    // Without this, a parser that rejected everything would pass the loop with no checks run.
    QVERIFY(passed > 0); // some mutations keep the frame valid
}

// Each row builds a NetRecord and sends its bytes through fromBytes and translate. It names the
// page frame's "t", whether the frame is for the board, and one field with its expected value.
void PhoneProtocolTest::recordsForThePages_data()
{
    QTest::addColumn<QByteArray>("record"); // raw bytes of the net record
    QTest::addColumn<QString>("kind");      // "" = nothing for the pages
    QTest::addColumn<bool>("forBoard");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected"); // the field as compact JSON
    auto rec = [](const NetRecord &r) { return r.bytes(); };
    // The leading 3 is not among the scores. The 12 values after it come out in order, and the
    // non-number "x" becomes 0.
    QTest::newRow("ORDER") << rec(NetRecord::command("ORDER", "3|120|90|x|1000|1000|1000|1000|1000|1000|1000|1000|1000"))
                           << "score" << true << "scores" << "[120,90,0,1000,1000,1000,1000,1000,1000,1000,1000,1000]";
    // With only one score given, the list is still padded with zeros to 12 entries.
    QTest::newRow("ORDER short") << rec(NetRecord::command("ORDER", "2|5")) << "score" << true << "scores"
                                 << "[5,0,0,0,0,0,0,0,0,0,0,0]";
    QTest::newRow("dwmc keeps empty names in place")
        << rec(NetRecord::command("dwmc", QStringLiteral("3|红队||蓝队"))) << "names" << true << "list"
        << QStringLiteral(R"(["红队","","蓝队","","","","","","","","",""])");
    QTest::newRow("djs") << rec(NetRecord::command("djs", "2|15")) << "countdown" << false << "s" << "15";
    QTest::newRow("djs bad") << rec(NetRecord::command("djs", "2|x")) << "" << false << "" << "";
    // One ASCII byte plus 150 three-byte UTF-8 characters gives 451 bytes. The expected text is
    // whole, so the slices must be joined without breaking a character.
    const QString longQuestion = QStringLiteral("a") + QString(150, QChar(0x4E2D)); // a character split at byte 200
    QTest::newRow("timu joins the slices")
        << rec(NetRecord::question("2", longQuestion)) << "question" << false << "text"
        << QString(QStringLiteral("\"") + longQuestion + QStringLiteral("\""));
    QTest::newRow("timu picture kind") << rec(NetRecord::question("4", "x")) << "" << false << "" << "";
    const QString longAnswer = QStringLiteral("a") + QString(140, QChar(0x7B54)); // split at byte 250
    QTest::newRow("daan kind 2") << rec(NetRecord::answer("2", longAnswer)) << "answer" << false << "text"
                                 << QString(QStringLiteral("\"") + longAnswer + QStringLiteral("\""));
    QTest::newRow("daan kind 1") << rec(NetRecord::answer("1", QStringLiteral("正确答案： B")))
                                 << "answer" << false << "text" << QStringLiteral("\"正确答案： B\"");
    QTest::newRow("ANSWER is not for pages") << rec(NetRecord::buzz("khd1")) << "" << false << "" << "";
}
void PhoneProtocolTest::recordsForThePages()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, kind);
    QFETCH(bool, forBoard);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    // The record is rebuilt from raw bytes, so record decoding is exercised together with
    // translate.
    const phone::Translated t = phone::translate(NetRecord::fromBytes(record));
    // An empty kind means translate gives an empty frame and nothing is sent to the pages.
    if (kind.isEmpty()) {
        QVERIFY(t.frame.isEmpty());
        return;
    }
    const QJsonObject o = QJsonDocument::fromJson(t.frame).object();
    QCOMPARE(o.value("t").toString(), kind);
    QCOMPARE(t.forBoard, forBoard);
    const QJsonValue v = o.value(field);
    QString got;
    // The field is brought to one textual form: arrays as compact JSON, strings in quotes,
    // anything else through toInt. So countdown 15 compares as "15".
    if (v.isArray())
        got = QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    else if (v.isString())
        got = QStringLiteral("\"") + v.toString() + QStringLiteral("\"");
    else
        got = QString::number(v.toInt());
    QCOMPARE(got, expected);
}

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(PhoneProtocolTest)
#include "tst_phone_protocol.moc"
