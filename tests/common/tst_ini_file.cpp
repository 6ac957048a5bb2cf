#include "common/ini_file.h"
#include "common/text_codec.h"
#include "tests/support/fixture.h"

#include <QtTest>

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void writesCreateSectionAndFile();
    void writeReplacesKeepingCommentsAndOrder();
    void encodings_data();
    void encodings();
    void unencodableValueIsRefused();
    void interruptedWriteLeavesOldFile();
    void strictIntegers_data();
    void strictIntegers();
    void colours();
};

void TestIniFile::reads_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("exact") << "竞赛设置" << "基础分" << "100";
    QTest::newRow("trimmed value and names") << " 竞赛设置 " << " 参赛队伍个数 " << "6";
    QTest::newRow("latin case-insensitive") << "SYSTEM" << "Port" << "7";
    QTest::newRow("missing key") << "竞赛设置" << "没有" << "0";
    QTest::newRow("missing section") << "没有" << "基础分" << "0";
    QTest::newRow("comment is no key") << "竞赛设置" << ";注释" << "0";
    QTest::newRow("empty value") << "竞赛设置" << "空" << "";
    QTest::newRow("first of duplicate") << "system" << "dup" << "a";
}

void TestIniFile::reads()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    ProgramFolderFixture fx;
    fx.writeGbk("config/config.ini",
                "[竞赛设置]\n基础分=100\n  参赛队伍个数 =  6  \n;注释=1\n空=\n[System]\nport=7\ndup=a\ndup=b\n");
    IniFile ini(fx.path("config/config.ini"));
    QCOMPARE(ini.read(section, key), expected);
}

void TestIniFile::writesCreateSectionAndFile()
{
    ProgramFolderFixture fx;
    IniFile ini(fx.path("config/new.ini"));
    QCOMPARE(ini.read("得分", "1号"), QString("0")); // missing file reads the default
    QVERIFY(ini.write("得分", "1号", "30"));
    QVERIFY(ini.write("得分备份", "1号", "20"));
    QVERIFY(ini.write("得分", "2号", "40"));
    QCOMPARE(ini.read("得分", "1号"), QString("30"));
    QCOMPARE(ini.read("得分", "2号"), QString("40"));
    QCOMPARE(ini.read("得分备份", "1号"), QString("20"));
    // New files are GBK with CR LF, and the new key joins its own section.
    QCOMPARE(fx.readBytes("config/new.ini"), gbkEncode("[得分]\r\n1号=30\r\n2号=40\r\n\r\n[得分备份]\r\n1号=20\r\n"));
    // Missing folder: the write fails and says so.
    IniFile bad(fx.path("nofolder/x.ini"));
    QVERIFY(!bad.write("a", "b", "c"));
    QVERIFY(!bad.lastError().isEmpty());
}

void TestIniFile::writeReplacesKeepingCommentsAndOrder()
{
    ProgramFolderFixture fx;
    fx.writeGbk("a.ini", "; top comment\n[A]\nx=1\n; mid\nY=2\n[B]\nz=3\n");
    IniFile ini(fx.path("a.ini"));
    QVERIFY(ini.write("a", "y", "20"));
    QVERIFY(ini.write("A", "w", "9"));
    QCOMPARE(fx.readBytes("a.ini"), gbkEncode("; top comment\r\n[A]\r\nx=1\r\n; mid\r\ny=20\r\nw=9\r\n[B]\r\nz=3\r\n"));
}

namespace {
QByteArray utf8(const char *text) { return QString::fromUtf8(text).toUtf8(); }
QByteArray gbk(const char *text) { return gbkEncode(QString::fromUtf8(text)); }
} // namespace

// Files as crews leave them: each is read, written (one key changed, one added)
// and read again. Lines the write does not touch stay byte for byte; new lines
// take the file's encoding; a file that does not decode is never rewritten.
void TestIniFile::encodings_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("name1"); // [参赛队伍] 1号 before the write
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QByteArray>("after"); // expected bytes after the write

    const char *text = "[参赛队伍]\r\n1号=红队\r\n2号=蓝队\r\n[得分]\r\n1号=5\r\n";
    const char *written = "[参赛队伍]\r\n1号=红队\r\n2号=蓝队\r\n[得分]\r\n1号=15\r\n2号=-3\r\n";
    const QByteArray bom("\xEF\xBB\xBF");
    using E = IniFile::Encoding;
    QTest::newRow("GBK") << gbk(text) << int(E::Gbk) << "红队" << true << gbk(written);
    QTest::newRow("UTF-8 without BOM") << utf8(text) << int(E::Utf8) << "红队" << true << utf8(written);
    QTest::newRow("UTF-8 with BOM") << bom + utf8(text) << int(E::Utf8Bom) << "红队" << true << bom + utf8(written);
    // GB2312 text whose bytes happen to be valid UTF-8 too ("说" = CB B5) stays GBK.
    QTest::newRow("GBK that is valid UTF-8")
        << gbk("[参赛队伍]\r\n1号=说说\r\n[得分]\r\n1号=5\r\n") << int(E::Gbk) << "说说" << true
        << gbk("[参赛队伍]\r\n1号=说说\r\n[得分]\r\n1号=15\r\n2号=-3\r\n");
    // A GBK file with one line pasted in UTF-8: both read right, and the
    // pasted line goes back as it was.
    QTest::newRow("mixed") << gbk("[参赛队伍]\n") + utf8("1号=红队\n") + gbk("2号=蓝队\n[得分]\n1号=5\n") << int(E::Gbk)
                           << "红队" << true
                           << gbk("[参赛队伍]\r\n") + utf8("1号=红队\r\n") + gbk("2号=蓝队\r\n[得分]\r\n1号=15\r\n2号=-3\r\n");
    // Not text at all, or with a byte that is neither GBK nor UTF-8: read as
    // well as it goes, never rewritten.
    const QByteArray binary = QByteArray("[\xB5\xC3\xB7\xD6]\r\n1\x00\x01\xFF\xFE=5\r\n", 17);
    QTest::newRow("binary") << binary << int(E::Gbk) << "0" << false << binary;
    const QByteArray junk = gbk("[参赛队伍]\r\n1号=红\r\n") + QByteArray("2\xFF\x80=x\r\n") + gbk("[得分]\r\n1号=5\r\n");
    QTest::newRow("undecodable line") << junk << int(E::Gbk) << "红" << false << junk;
    QTest::newRow("ASCII only") << QByteArray("[x]\r\na=1\r\n") << int(E::Gbk) << "0" << true
                                << QByteArray("[x]\r\na=1\r\n\r\n") + gbk("[得分]\r\n1号=15\r\n2号=-3\r\n");
}

void TestIniFile::encodings()
{
    QFETCH(QByteArray, before);
    QFETCH(int, encoding);
    QFETCH(QString, name1);
    QFETCH(bool, writable);
    QFETCH(QByteArray, after);
    ProgramFolderFixture fx;
    fx.writeBytes("config/fenshu.ini", before);
    IniFile ini(fx.path("config/fenshu.ini"));
    QCOMPARE(int(ini.encoding()), encoding);
    QCOMPARE(ini.decodeProblem().isEmpty(), writable);
    QCOMPARE(ini.read("参赛队伍", "1号"), name1);

    const bool ok = ini.writeSections({{"得分", {{"1号", "15"}, {"2号", "-3"}}}});
    QCOMPARE(ok, writable);
    QCOMPARE(fx.readBytes("config/fenshu.ini"), after);
    if (!writable) {
        QVERIFY2(ini.lastError().contains(fx.path("config/fenshu.ini")), qPrintable(ini.lastError()));
        QVERIFY(!ini.lastErrorRepeats());
        QVERIFY(!ini.write("得分", "1号", "20")); // refused again, flagged as said before
        QVERIFY(ini.lastErrorRepeats());
        QCOMPARE(fx.readBytes("config/fenshu.ini"), after);
        return;
    }
    // Read back after the write, and once more through a second write: the
    // names survive a whole show of score changes.
    QCOMPARE(ini.read("参赛队伍", "1号"), name1);
    QCOMPARE(ini.read("得分", "2号"), QString("-3"));
    QVERIFY(ini.write("得分", "2号", "7"));
    QCOMPARE(ini.read("参赛队伍", "1号"), name1);
    QCOMPARE(ini.read("得分", "2号"), QString("7"));
    QCOMPARE(int(ini.encoding()), encoding);
}

void TestIniFile::unencodableValueIsRefused()
{
    ProgramFolderFixture fx;
    fx.writeGbk("g.ini", "[参赛队伍]\n1号=红队\n");
    const QByteArray before = fx.readBytes("g.ini");
    IniFile g(fx.path("g.ini"));
    const QString smile = QString::fromUtf8("笑脸\xF0\x9F\x98\x80");
    QVERIFY(!g.write("参赛队伍", "2号", smile)); // GBK has no emoji: nothing becomes "?"
    QVERIFY(g.lastError().contains(fx.path("g.ini")));
    QCOMPARE(fx.readBytes("g.ini"), before);

    fx.writeBytes("u.ini", QString("[参赛队伍]\r\n1号=红队\r\n").toUtf8());
    IniFile u(fx.path("u.ini"));
    QVERIFY(u.write("参赛队伍", "2号", smile));
    QCOMPARE(u.read("参赛队伍", "2号"), smile);
}

void TestIniFile::interruptedWriteLeavesOldFile()
{
    ProgramFolderFixture fx;
    fx.writeGbk("config/fenshu.ini", "[得分]\n1号=10\n2号=20\n");
    const QByteArray before = fx.readBytes("config/fenshu.ini");
    IniFile ini(fx.path("config/fenshu.ini"));
    IniFile::failNextWriteAfter(5);
    QVERIFY(!ini.write("得分", "1号", "999"));
    QCOMPARE(fx.readBytes("config/fenshu.ini"), before);
    QCOMPARE(QDir(fx.path("config")).entryList(QDir::Files), QStringList{"fenshu.ini"}); // no temp left
    QVERIFY(ini.write("得分", "1号", "999"));
    QCOMPARE(ini.read("得分", "1号"), QString("999"));
}

void TestIniFile::strictIntegers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "12" << true << 12;
    QTest::newRow("negative") << "-16777208" << true << -16777208;
    QTest::newRow("plus") << "+5" << true << 5;
    QTest::newRow("blanks around") << " 7 " << true << 7;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("inner blank") << "1 2" << false << 0;
    QTest::newRow("decimal") << "1.5" << false << 0;
    QTest::newRow("overflow") << "99999999999" << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
}

void TestIniFile::strictIntegers()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const auto v = parseIntStrict(text);
    QCOMPARE(v.has_value(), ok);
    if (ok)
        QCOMPARE(*v, value);
    else {
        try {
            toIntOrThrow(text);
            QFAIL("no error");
        } catch (const ConversionError &e) {
            QVERIFY(e.message.contains("'" + text + "'"));
        }
    }
}

void TestIniFile::colours()
{
    QCOMPARE(colorFromWin(255), QColor(255, 0, 0));
    QCOMPARE(colorFromWin(0xFF0000), QColor(0, 0, 255));
    QCOMPARE(colorFromWin(65535), QColor(255, 255, 0));
    QCOMPARE(colorFromWin(kWinWindowText), QColor(0, 0, 0));
    QCOMPARE(winFromColor(QColor(255, 255, 0)), 65535);
    QCOMPARE(*colorFromText("clRed"), QColor(255, 0, 0));
    QCOMPARE(*colorFromText("clMoneyGreen"), QColor(0xC0, 0xDC, 0xC0));
    QCOMPARE(*colorFromText("-16777208"), QColor(0, 0, 0));
    QVERIFY(!colorFromText("purpleish").has_value());
    QCOMPARE(splitItems("3|a||c"), (QStringList{"3", "a", "", "c"}));
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_ini_file.moc"
