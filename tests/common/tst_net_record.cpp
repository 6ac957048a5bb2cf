/*
 * Checks the network record's fixed layout: where each length-prefixed field sits, the bytes the
 * buzz and command builders produce, how question and answer text is cut into parts by GBK byte
 * count, and how a received buffer is read back. Records are built with the static constructors
 * and inspected through bytes(), raw() and text(), so each test pins the wire format byte by byte
 * instead of trusting the class's own reader.
 */
#include "common/net_record.h"
#include "common/text_codec.h"

#include <QtTest>

class TestNetRecord : public QObject {
    Q_OBJECT
private slots:
    void layout();
    void buzzRecordBytes();
    void questionCutIntoParts();
    void answerParts();
    void lengthBytesClamped();
    void commandMatchIsExact();
};

void TestNetRecord::layout()
{
    // Each field is one length byte followed by its capacity, so each offset is the previous
    // offset plus one plus the previous capacity: 202 + 1 + 200 = 403.
    const int offsets[] = {0, 101, 202, 403, 659, 915, 1171, 1427, 1683};
    const int caps[] = {100, 100, 200, 255, 255, 255, 255, 255, 255};
    for (int i = 0; i < NetRecord::FieldCount; ++i) {
        QCOMPARE(NetRecord::kFields[i].offset, offsets[i]);
        QCOMPARE(NetRecord::kFields[i].capacity, caps[i]);
    }
    // The last field ends at 1683 + 1 + 255 = 1939, the size of every record, and an empty record
    // is that many zero bytes.
    QCOMPARE(NetRecord::kFields[8].offset + 256, 1939);
    QCOMPARE(NetRecord().bytes(), QByteArray(1939, '\0'));
}

void TestNetRecord::buzzRecordBytes()
{
    const QByteArray b = NetRecord::buzz("khd3").bytes();
    QCOMPARE(b.size(), 1939);
    QByteArray expected(1939, '\0');
    // Length 6 for the six command letters, length 4 for the name in the field at 101, and one '1'
    // with length 1 in the field at 403; every other byte stays zero.
    expected[0] = 6;
    expected.replace(1, 6, "ANSWER");
    expected[101] = 4;
    expected.replace(102, 4, "khd3");
    expected[403] = 1;
    expected[404] = '1';
    QCOMPARE(b, expected);

    // GBK text with the length in bytes.
    NetRecord r = NetRecord::command("dwmc", "6|红队");
    // The length counts encoded bytes, not characters: two ASCII bytes plus two two-byte
    // characters gives 6.
    QCOMPARE(int(quint8(r.bytes()[202])), 6);
    QCOMPARE(r.bytes().mid(203, 6), QByteArray("6|\xBA\xEC\xB6\xD3"));
    QCOMPARE(r.text(NetRecord::Text), QString("6|红队"));
}

void TestNetRecord::questionCutIntoParts()
{
    // 450 bytes: 225 two-byte characters.
    const QString text = QString(225, QChar(0x4E2D)); // 中
    // The surrounding spaces and line break are trimmed before encoding, since the three parts
    // joined equal the encoding of the bare text.
    NetRecord r = NetRecord::question("2", "  " + text + "\r\n");
    const QByteArray g = gbkEncode(text);
    QCOMPARE(g.size(), 450);
    QCOMPARE(int(quint8(r.bytes()[659])), 200);
    QCOMPARE(int(quint8(r.bytes()[915])), 200);
    QCOMPARE(int(quint8(r.bytes()[1171])), 50);
    QCOMPARE(r.raw(NetRecord::Part1) + r.raw(NetRecord::Part2) + r.raw(NetRecord::Part3), g);
    QCOMPARE(r.text(NetRecord::Text), QString("2"));
    QCOMPARE(r.text(NetRecord::Cmd), QString("timu"));
    // A cut inside a character: 201 bytes of ASCII + Chinese gives an odd split.
    NetRecord odd = NetRecord::question("1", QString(199, 'a') + "中文");
    // 199 ASCII bytes plus the first byte of the first character fill the 200-byte part, leaving
    // that character's second byte and the next character, 3 bytes, for the second part; joined
    // again they decode to the original.
    QCOMPARE(odd.raw(NetRecord::Part1).size(), 200);
    QCOMPARE(odd.raw(NetRecord::Part2).size(), 3);
    QCOMPARE(gbkDecode(odd.raw(NetRecord::Part1) + odd.raw(NetRecord::Part2)), QString(199, 'a') + "中文");
    // Beyond 600 bytes is dropped.
    NetRecord big = NetRecord::question("2", QString(700, 'x'));
    // 700 bytes fill 200 + 200 + 200 and the last 100 are lost.
    QCOMPARE(big.raw(NetRecord::Part3).size(), 200);
}

void TestNetRecord::answerParts()
{
    NetRecord a = NetRecord::answer("2", QString(300, 'y'));
    // Type "2" splits 300 bytes as 250 + 50, while type "1" keeps 200 and writes nothing in the
    // second part.
    QCOMPARE(a.raw(NetRecord::Answer1).size(), 250);
    QCOMPARE(a.raw(NetRecord::Answer2).size(), 50);
    NetRecord c = NetRecord::answer("1", QString(300, 'z'));
    QCOMPARE(c.raw(NetRecord::Answer1).size(), 200);
    QCOMPARE(c.raw(NetRecord::Answer2).size(), 0);
    // dwmc cut at 200 bytes of text.
    NetRecord d = NetRecord::command("dwmc", QString(150, QChar(0x961F)));
    // 150 two-byte characters are 300 bytes, cut to 200.
    QCOMPARE(d.raw(NetRecord::Text).size(), 200);
}

void TestNetRecord::lengthBytesClamped()
{
    QByteArray raw(1939, 'A');
    for (const NetField &f : NetRecord::kFields)
        raw[f.offset] = char(255);
    NetRecord r = NetRecord::fromBytes(raw);
    for (int i = 0; i < NetRecord::FieldCount; ++i)
        QCOMPARE(r.raw(NetRecord::Field(i)).size(), NetRecord::kFields[i].capacity);
    // Short input is padded, not read past.
    NetRecord s = NetRecord::fromBytes(QByteArray("\x06" "ANS", 4));
    // The length byte says 6 but only 3 bytes follow; the missing ones read as zeros.
    QCOMPARE(s.raw(NetRecord::Cmd), QByteArray("ANS\0\0\0", 6));
}

void TestNetRecord::commandMatchIsExact()
{
    QVERIFY(NetRecord::buzz("khd1").isCommand("ANSWER"));
    // Matching is byte for byte: a different case, a trailing space or a shorter prefix all fail.
    QVERIFY(!NetRecord::command("answer").isCommand("ANSWER"));
    QVERIFY(!NetRecord::command("ANSWER ").isCommand("ANSWER"));
    QVERIFY(!NetRecord::command("ANSWE").isCommand("ANSWER"));
}

QTEST_GUILESS_MAIN(TestNetRecord)
#include "tst_net_record.moc"
