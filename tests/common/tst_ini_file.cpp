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
    void encodingIsKept();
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

void TestIniFile::encodingIsKept()
{
    ProgramFolderFixture fx;
    fx.writeBytes("u.ini", QByteArray("\xEF\xBB\xBF") + QString("[竞赛环节名称]\r\n第1环节=必答题\r\n").toUtf8());
    IniFile ini(fx.path("u.ini"));
    QCOMPARE(ini.read("竞赛环节名称", "第1环节"), QString("必答题"));
    QVERIFY(ini.write("竞赛环节名称", "第2环节", "抢答"));
    const QByteArray b = fx.readBytes("u.ini");
    QVERIFY(b.startsWith("\xEF\xBB\xBF"));
    QVERIFY(b.contains(QString("第2环节=抢答").toUtf8()));

    fx.writeGbk("g.ini", "[竞赛环节名称]\n第1环节=必答题\n");
    IniFile g(fx.path("g.ini"));
    QVERIFY(g.write("竞赛环节名称", "第1环节", "风险题"));
    QCOMPARE(fx.readBytes("g.ini"), gbkEncode("[竞赛环节名称]\r\n第1环节=风险题\r\n"));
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
