/*
 * Checks the errors Settings gives back. A value that cannot be converted throws a ConversionError
 * naming the file, section, key and value; inside a SettingsProblems scope such values read as
 * defaults and are gathered instead of thrown; and every setter reports a write it could not make,
 * leaving the file's bytes untouched. Each test writes its own config.ini into a
 * ProgramFolderFixture and opens Settings on it.
 */
#include "host/config/settings.h"
#include "tests/support/fixture.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QtTest>
#include <functional>

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void conversionErrorSaysWhereToFixIt();
    void collectorGathersEveryBadValueOnce();
    void everySetterReportsAFailedWrite_data();
    void everySetterReportsAFailedWrite();
};

void TestSettings::conversionErrorSaysWhereToFixIt()
{
    ProgramFolderFixture fx;
    // "3O" ends in a letter, not a zero, and is padded with spaces; teamCount still reads, since
    // each key is converted only when it is read.
    fx.writeGbk("config/config.ini", "[竞赛环节2设置]\n选择题倒计时= 3O \n[竞赛设置]\n参赛队伍个数=12\n");
    Settings s(fx.path("config/config.ini"));
    QCOMPARE(s.teamCount(), 12);
    try {
        s.questionCountdown(2, cfg::kChoice);
        QFAIL("no error");
    } catch (const ConversionError &e) {
        for (const QString &part : {fx.path("config/config.ini"), QString("[竞赛环节2设置]"), QString("选择题倒计时"),
                                    QString("'3O'")})
            QVERIFY2(e.message.contains(part), qPrintable(e.message));
    }
}

void TestSettings::collectorGathersEveryBadValueOnce()
{
    ProgramFolderFixture fx;
    fx.writeGbk("config/config.ini", "[竞赛设置]\n基础分=abc\n参赛队伍个数=\n[抢答设置]\n抢答模式=2\n");
    Settings s(fx.path("config/config.ini"));
    {
        // While problems lives, bad values come back as defaults and are recorded instead of
        // thrown.
        SettingsProblems problems(s);
        QCOMPARE(s.baseScore(), 0); // reads as the default while collected
        QCOMPARE(s.teamCount(), 0);
        QCOMPARE(s.baseScore(), 0); // the same value twice is said once
        QCOMPARE(s.buzzMode(), 2);
        {
            // A nested collector sees only what is read in its own scope; nothing bad is read
            // here, so it stays empty.
            SettingsProblems inner(s);
            s.multiTimerMode(); // fine: missing key reads "0"
            QVERIFY(inner.isEmpty());
        }
        // Reading the same bad key again after the inner scope adds nothing: the outer collector
        // still holds two messages, one per bad key.
        s.teamCount();
        QCOMPARE(problems.messages().size(), 2);
        QVERIFY(problems.text().contains("基础分=abc"));
        QVERIFY(problems.text().contains("参赛队伍个数="));
    }
    // Outside a collector a bad value throws again.
    QVERIFY_THROWS_EXCEPTION(ConversionError, s.baseScore());
}

void TestSettings::everySetterReportsAFailedWrite_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason"); // part of lastError()
    const QByteArray gbk = QStringEncoder("GBK").encode(QString("[竞赛设置]\r\n显示单个分数屏=1\r\n"));
    // The same GBK content either marked read-only or followed by a line that cannot be decoded.
    QTest::newRow("read-only file") << gbk << true << "只读";
    // 0xFF is neither GBK nor UTF-8: rewriting would lose the line.
    QTest::newRow("undecodable file") << gbk + "\xFF\xFE=1\r\n" << false << "既不是 GBK 也不是 UTF-8";
}

void TestSettings::everySetterReportsAFailedWrite()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    ProgramFolderFixture fx;
    fx.writeBytes("config/config.ini", bytes);
    const QString path = fx.path("config/config.ini");
    if (readOnly)
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    Settings s(path);
    QList<QPair<const char *, std::function<bool()>>> setters{
        {"round name", [&] { return s.setRoundName(2, "新名"); }},
        {"scoring mode", [&] { return s.setScoringMode("2"); }},
        {"buzz mode", [&] { return s.setBuzzMode("3"); }},
        {"tile font", [&] { return s.setTileFont(7, "黑体", 30); }},
        {"score screen font", [&] { return s.setScoreScreenFont(cfg::kPlayerNames, QFont("宋体", 20), Qt::red); }},
        {"several keys", [&] { return s.writeEntries({{cfg::kContest, "基础分", "100"}}); }},
    };
    // Undoing a save puts back bytes as they were, whatever they hold; only
    // the read-only mark stops it.
    if (readOnly)
        setters.append({"undo of a save", [&] { return s.restore("[竞赛设置]\r\n", true); }});
    for (const auto &[name, set] : setters) {
        // Each setter must fail, give the reason and the native path in lastError(), and leave
        // every byte of the file as it was.
        QVERIFY2(!set(), name);
        QVERIFY2(s.lastError().contains(reason), qPrintable(QString(name) + ": " + s.lastError()));
        QVERIFY2(s.lastError().contains(QDir::toNativeSeparators(path)), name);
        QCOMPARE(fx.readBytes("config/config.ini"), bytes);
    }
    // Once the file may be written again, the same setter succeeds and the
    // reason of the earlier failure is gone.
    if (readOnly) {
        // Owner write access is given back so the same Settings instance can write again without
        // being reopened.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(s.setScoringMode("2"));
        QVERIFY(s.lastError().isEmpty());
        // The value read back is the one just written, so the earlier failure left no stale state
        // behind.
        QCOMPARE(s.scoringMode(), 2);
    }
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
