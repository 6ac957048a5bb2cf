#include "host/bank/bank.h"
#include "host/shell/launcher.h"
#include "host/shell/program.h"
#include "host/shell/ui/dialogs.h"
#include "host/shell/ui/screen.h"
#include "host/shell/ui/shadow_label.h"
#include "tests/support/fixture.h"

#include <QLabel>
#include <QtTest>

class TestLauncher : public QObject {
    Q_OBJECT
private slots:
    void showStepResetsConfiguredScores_data();
    void showStepResetsConfiguredScores();
    void issueLabelFollowsCurrentIssue();
    void failuresAreReportedAndProgramCarriesOn();
    void nonIntegerTeamCountIsReported();
    void tilesOpenScreensAndEscReturns();
    void folderArgument();
};

static const char *kScores = "[参赛队伍]\n1号=红\n[得分]\n1号=5\n2号=5\n3号=5\n4号=5\n5号=5\n6号=5\n7号=7\n8号=8\n"
                             "9号=9\n10号=10\n11号=11\n12号=12\n[得分备份]\n1号=50\n";

void TestLauncher::showStepResetsConfiguredScores_data()
{
    QTest::addColumn<QString>("teams");
    QTest::addColumn<int>("zeroed");
    QTest::newRow("missing count") << QString() << 0;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("six") << "6" << 6;
    QTest::newRow("twelve") << "12" << 12;
}

void TestLauncher::showStepResetsConfiguredScores()
{
    QFETCH(QString, teams);
    QFETCH(int, zeroed);
    ProgramFolderFixture fx;
    fx.writeGbk("config/config.ini", teams.isNull() ? "" : "[竞赛设置]\n参赛队伍个数=" + teams + "\n");
    fx.writeGbk("config/fenshu.ini", kScores);
    const QByteArray before = fx.readBytes("config/fenshu.ini");
    fx.writeGbk("抽奖/抽奖结果.txt", "张三\n");
    ScriptedDialogs dialogs;
    HostProgram program(fx.root(), &dialogs);
    program.setNetworkPort(0);
    program.start();
    QVERIFY2(dialogs.all().isEmpty(), qPrintable(dialogs.all().join("|")));
    IniFile scores(fx.path("config/fenshu.ini"));
    for (int i = 1; i <= 12; ++i) {
        const QString v = scores.read("得分", QString("%1号").arg(i));
        QCOMPARE(v, i <= zeroed ? QString("0") : QString::number(i <= 6 ? 5 : i));
    }
    QCOMPARE(scores.read("得分备份", "1号"), QString("50"));
    if (zeroed == 0)
        QCOMPARE(fx.readBytes("config/fenshu.ini"), before);
    QCOMPARE(fx.readBytes("抽奖/抽奖结果.txt"), QByteArray());
    QVERIFY(program.context().bankOpen);
    QVERIFY(QFile::exists(fx.path("database/sys_main.db")));
}

void TestLauncher::issueLabelFollowsCurrentIssue()
{
    ProgramFolderFixture fx;
    ScriptedDialogs dialogs;
    HostProgram program(fx.root(), &dialogs);
    program.setNetworkPort(0);
    program.start();
    QCOMPARE(program.context().state.current_issue, QString("0"));
    QCOMPARE(program.launcher()->lab_qs->text(), QString("第0期题目"));
    // A screen opened from the launcher sets issue 3 and closes.
    Screen *tmlr = program.screen("Tfrm_tmlr");
    QVERIFY(program.context().stack->push(tmlr));
    program.context().state.current_issue = " 3 ";
    tmlr->closeScreen();
    QCOMPARE(program.launcher()->lab_qs->text(), QString("第3期题目"));
}

void TestLauncher::failuresAreReportedAndProgramCarriesOn()
{
    ProgramFolderFixture fx;
    fx.writeBytes("database/sys_main.db", QByteArray(2048, 'z')); // not a database
    fx.writeBytes("抽奖", "a file where the folder should be");
    ScriptedDialogs dialogs;
    HostProgram program(fx.root(), &dialogs);
    program.setNetworkPort(0);
    program.start();
    QCOMPARE(dialogs.errors.size(), 1); // one message naming both problems
    QVERIFY(dialogs.errors[0].contains("抽奖结果.txt"));
    QVERIFY(dialogs.errors[0].contains("sys_main.db"));
    QVERIFY(!program.context().bankOpen);
    QCOMPARE(program.launcher()->lab_qs->text(), QString("第0期题目"));
    QCOMPARE(program.context().stack->top(), program.launcher());
}

void TestLauncher::nonIntegerTeamCountIsReported()
{
    ProgramFolderFixture fx;
    fx.writeGbk("config/config.ini", "[竞赛设置]\n参赛队伍个数=六\n");
    fx.writeGbk("config/fenshu.ini", kScores);
    const QByteArray before = fx.readBytes("config/fenshu.ini");
    ScriptedDialogs dialogs;
    HostProgram program(fx.root(), &dialogs);
    program.setNetworkPort(0);
    program.start();
    QCOMPARE(dialogs.errors.size(), 1);
    QVERIFY(dialogs.errors[0].contains("'六'"));
    QCOMPARE(fx.readBytes("config/fenshu.ini"), before);
    QVERIFY(program.context().bankOpen);
}

void TestLauncher::tilesOpenScreensAndEscReturns()
{
    ProgramFolderFixture fx;
    ScriptedDialogs dialogs;
    HostProgram program(fx.root(), &dialogs);
    program.setNetworkPort(0);
    program.start();
    Tfrm_main *l = program.launcher();
    QCOMPARE(l->window()->geometry(), QRect(0, 0, 1024, 768));
    QVERIFY(l->highlights[1]->isHidden());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(l->tiles[1], &enter);
    QVERIFY(!l->highlights[1]->isHidden());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(l->tiles[1], &leave);
    QVERIFY(l->highlights[1]->isHidden());
    const char *targets[] = {"Tshow_main", "Tfrm_tmlr", "Tfrm_debug", "Tfrm_cssz"};
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(l->tiles[i], Qt::LeftButton);
        QCOMPARE(program.context().stack->top()->objectName(), QString(targets[i]));
        QTest::keyClick(program.context().stack->top(), Qt::Key_Escape);
        QCOMPARE(program.context().stack->top(), l);
    }
}

void TestLauncher::folderArgument()
{
    QCOMPARE(HostProgram::folderFromArguments({"quizdesk"}, "/opt/q"), QString("/opt/q"));
    QCOMPARE(HostProgram::folderFromArguments({"quizdesk", "--folder", "/tmp/x"}, "/opt/q"), QString("/tmp/x"));
    QCOMPARE(HostProgram::folderFromArguments({"quizdesk", "--folder=/tmp/y"}, "/opt/q"), QString("/tmp/y"));
}

QTEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
