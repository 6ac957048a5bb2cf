#include "host/config/settings.h"
#include "tests/support/fixture.h"

#include <QtTest>

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void conversionErrorSaysWhereToFixIt();
    void collectorGathersEveryBadValueOnce();
};

void TestSettings::conversionErrorSaysWhereToFixIt()
{
    ProgramFolderFixture fx;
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
        SettingsProblems problems(s);
        QCOMPARE(s.baseScore(), 0); // reads as the default while collected
        QCOMPARE(s.teamCount(), 0);
        QCOMPARE(s.baseScore(), 0); // the same value twice is said once
        QCOMPARE(s.buzzMode(), 2);
        {
            SettingsProblems inner(s);
            s.multiTimerMode(); // fine: missing key reads "0"
            QVERIFY(inner.isEmpty());
        }
        s.teamCount();
        QCOMPARE(problems.messages().size(), 2);
        QVERIFY(problems.text().contains("基础分=abc"));
        QVERIFY(problems.text().contains("参赛队伍个数="));
    }
    // Outside a collector a bad value throws again.
    QVERIFY_THROWS_EXCEPTION(ConversionError, s.baseScore());
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
