/*
 * Starts a HostProgram on a temporary program folder built by ProgramFolderFixture and checks what
 * start() leaves behind. Each test writes the folder's files, builds ScriptedDialogs and the
 * program, sets network port 0 and calls start(). It then reads the recorded errors and infos, the
 * files on disk and the program context. Together the tests cover score resets, reporting file
 * problems once, opening or creating the bank, the launcher's issue label, its tiles and Escape,
 * and how the folder is picked from the arguments.
 */
#include "common/text_codec.h"
#include "host/bank/bank.h"
#include "tests/support/scripted_dialogs.h"
#include "host/shell/launcher.h"
#include "host/shell/program.h"
#include "host/kit/dialogs.h"
#include "host/kit/screen.h"
#include "host/kit/shadow_label.h"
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
    void fileProblemsAreReportedOnceAtStart_data();
    void fileProblemsAreReportedOnceAtStart();
    void tilesOpenScreensAndEscReturns();
    void folderArgument();
};

// Scores written in GBK: keys 1号 to 6号 of 得分 hold 5, keys 7号 to 12号 hold their own number, and
// 得分备份 holds 50. A reset must leave 得分备份 untouched.
static const char *kScores = "[参赛队伍]\n1号=红\n[得分]\n1号=5\n2号=5\n3号=5\n4号=5\n5号=5\n6号=5\n7号=7\n8号=8\n"
                             "9号=9\n10号=10\n11号=11\n12号=12\n[得分备份]\n1号=50\n";

// teams is the value written for 参赛队伍个数, and a null value means an empty config.ini. zeroed is how
// many leading scores must read 0 after start.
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
    // A null teams writes an empty config.ini instead of no file at all, so start reports exactly
    // one error about it.
    fx.writeGbk("config/config.ini", teams.isNull() ? "" : "[竞赛设置]\n参赛队伍个数=" + teams + "\n");
    fx.writeGbk("config/fenshu.ini", kScores);
    const QByteArray before = fx.readBytes("config/fenshu.ini");
    fx.writeGbk("抽奖/抽奖结果.txt", "张三\n");
    const QByteArray earlierWinners = fx.readBytes("抽奖/抽奖结果.txt");
    ScriptedDialogs dialogs;
    HostProgram program(fx.root(), &dialogs);
    program.setNetworkPort(0);
    program.start();
    // The only messages: the empty config.ini (one error, carrying the bank
    // notice too) or else the notice that a new bank was made.
    if (teams.isNull()) {
        QCOMPARE(dialogs.errors.size(), 1);
        QVERIFY(dialogs.errors[0].contains("config.ini"));
        QVERIFY(dialogs.infos.isEmpty());
    } else {
        QVERIFY2(dialogs.errors.isEmpty(), qPrintable(dialogs.errors.join("|")));
        QCOMPARE(dialogs.infos.size(), 1);
    }
    // Whichever box carries it, the bank notice must name sys_main.db.
    QVERIFY(dialogs.all().join("").contains("sys_main.db"));
    IniFile scores(fx.path("config/fenshu.ini"));
    for (int i = 1; i <= 12; ++i) {
        const QString v = scores.read("得分", QString("%1号").arg(i));
        // Example: with zeroed 6, keys 1号 to 6号 read "0" and 7号 reads "7". With zeroed 0, keys 1号
        // to 6号 keep "5".
        QCOMPARE(v, i <= zeroed ? QString("0") : QString::number(i <= 6 ? 5 : i));
    }
    QCOMPARE(scores.read("得分备份", "1号"), QString("50"));
    // With nothing reset the file must stay byte for byte the same, so start must not rewrite it.
    if (zeroed == 0)
        QCOMPARE(fx.readBytes("config/fenshu.ini"), before);
    QCOMPARE(fx.readBytes("抽奖/抽奖结果.txt"), earlierWinners); // earlier winners are kept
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
    // The spaces around 3 are deliberate: the label is expected to read 第3期题目, so the value is
    // trimmed when the label is refreshed on return to the launcher.
    program.context().state.current_issue = " 3 ";
    tmlr->closeScreen();
    QCOMPARE(program.launcher()->lab_qs->text(), QString("第3期题目"));
}

void TestLauncher::failuresAreReportedAndProgramCarriesOn()
{
    ProgramFolderFixture fx;
    // 2048 bytes of 'z' make a file that exists and is not empty but cannot be opened as a bank.
    fx.writeBytes("database/sys_main.db", QByteArray(2048, 'z')); // not a database
    // A plain file takes the folder's path, so the winners file inside it cannot be reached.
    fx.writeBytes("抽奖", "a file where the folder should be");
    ScriptedDialogs dialogs;
    HostProgram program(fx.root(), &dialogs);
    program.setNetworkPort(0);
    program.start();
    QCOMPARE(dialogs.errors.size(), 1); // one message naming both problems
    QVERIFY(dialogs.errors[0].contains("抽奖结果.txt"));
    QVERIFY(dialogs.errors[0].contains("sys_main.db"));
    // Despite both failures the launcher is still built, shows issue 0 and stays on top.
    QVERIFY(!program.context().bankOpen);
    QCOMPARE(program.launcher()->lab_qs->text(), QString("第0期题目"));
    QCOMPARE(program.context().stack->top(), program.launcher());
}

void TestLauncher::nonIntegerTeamCountIsReported()
{
    ProgramFolderFixture fx;
    // A non-integer team count is reported as an error and resets nothing.
    fx.writeGbk("config/config.ini", "[竞赛设置]\n参赛队伍个数=六\n");
    fx.writeGbk("config/fenshu.ini", kScores);
    const QByteArray before = fx.readBytes("config/fenshu.ini");
    ScriptedDialogs dialogs;
    HostProgram program(fx.root(), &dialogs);
    program.setNetworkPort(0);
    program.start();
    QCOMPARE(dialogs.errors.size(), 1);
    // Where to fix it: file, section, key and value.
    for (const QString &part : {fx.path("config/config.ini"), QString("[竞赛设置]"), QString("参赛队伍个数"), QString("'六'")})
        QVERIFY2(dialogs.errors[0].contains(part), qPrintable(dialogs.errors[0]));
    QCOMPARE(fx.readBytes("config/fenshu.ini"), before);
    // The bad setting does not stop the bank from opening.
    QVERIFY(program.context().bankOpen);
}

void TestLauncher::fileProblemsAreReportedOnceAtStart_data()
{
    QTest::addColumn<QByteArray>("config"); // null: no file
    QTest::addColumn<QByteArray>("bank");   // null: no file; "db": a real bank
    QTest::addColumn<QString>("error");     // expected part of the one error ("" = none)
    QTest::addColumn<QString>("info");      // expected part of the one notice ("" = none)
    // A valid config with CRLF line ends and a team count of 2, shared by most rows.
    const QByteArray good = gbkEncode("[竞赛设置]\r\n参赛队伍个数=2\r\n");
    QTest::newRow("all well") << good << QByteArray("db") << "" << "";
    QTest::newRow("no config.ini") << QByteArray() << QByteArray("db") << "没有找到设置文件" << "";
    QTest::newRow("empty config.ini") << QByteArray("") << QByteArray("db") << "是空的" << "";
    QTest::newRow("junk config.ini") << QByteArray("hello\r\nworld\r\n") << QByteArray("db") << "没有本程序的设置" << "";
    // The explicit length of 6 keeps the NUL byte and the bytes after it in the array.
    QTest::newRow("binary config.ini") << QByteArray("[\x00\x01]\r\n", 6) << QByteArray("db") << "不是文本文件" << "";
    QTest::newRow("no bank") << good << QByteArray() << "" << "已新建一个空题库";
    QTest::newRow("0-byte bank") << good << QByteArray("") << "" << "是空文件";
    // An empty config and an empty bank give one error; the bank notice is folded into it (checked
    // below).
    QTest::newRow("both") << QByteArray("") << QByteArray("") << "是空的" << "";
}

void TestLauncher::fileProblemsAreReportedOnceAtStart()
{
    QFETCH(QByteArray, config);
    QFETCH(QByteArray, bank);
    QFETCH(QString, error);
    QFETCH(QString, info);
    ProgramFolderFixture fx;
    if (!config.isNull())
        fx.writeBytes("config/config.ini", config);
    // "db" makes a real bank in advance through Bank, whose object goes out of scope before the
    // program starts.
    if (bank == "db") {
        Bank b;
        QVERIFY(b.open(fx.path("database/sys_main.db")));
    } else if (!bank.isNull()) {
        fx.writeBytes("database/sys_main.db", bank);
    }
    ScriptedDialogs dialogs;
    HostProgram program(fx.root(), &dialogs);
    program.setNetworkPort(0);
    program.start();
    QCOMPARE(dialogs.errors.size(), error.isEmpty() ? 0 : 1);
    QCOMPARE(dialogs.infos.size(), info.isEmpty() ? 0 : 1);
    if (!error.isEmpty())
        QVERIFY2(dialogs.errors[0].contains(error) && dialogs.errors[0].contains(fx.path("config/config.ini")),
                 qPrintable(dialogs.errors[0]));
    if (!info.isEmpty())
        QVERIFY2(dialogs.infos[0].contains(info) && dialogs.infos[0].contains(fx.path("database/sys_main.db")),
                 qPrintable(dialogs.infos[0]));
    if (QTest::currentDataTag() == QByteArray("both"))
        QVERIFY(dialogs.errors[0].contains("是空文件")); // the bank notice rides in the same message
    QVERIFY(program.context().bankOpen);
    QCOMPARE(program.context().stack->top(), program.launcher());
    // Nothing more is said later: opening and closing the control screen.
    Screen *control = program.screen("Tshow_main");
    QVERIFY(program.context().stack->push(control));
    control->closeScreen();
    // The count is the same as straight after start, so opening and closing the control screen
    // adds no delayed message.
    QCOMPARE(dialogs.all().size(), (error.isEmpty() ? 0 : 1) + (info.isEmpty() ? 0 : 1) + 0);
}

void TestLauncher::tilesOpenScreensAndEscReturns()
{
    ProgramFolderFixture fx;
    ScriptedDialogs dialogs;
    HostProgram program(fx.root(), &dialogs);
    program.setNetworkPort(0);
    program.start();
    LauncherScreen *l = program.launcher();
    // The launcher window is expected at the origin at 1024 x 768.
    QCOMPARE(l->window()->geometry(), QRect(0, 0, 1024, 768));
    QVERIFY(l->highlights[1]->isHidden());
    // Enter shows tile 1's highlight and Leave hides it again.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(l->tiles[1], &enter);
    QVERIFY(!l->highlights[1]->isHidden());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(l->tiles[1], &leave);
    QVERIFY(l->highlights[1]->isHidden());
    // Listed in tile order: tile i must open targets[i].
    const char *targets[] = {"Tshow_main", "Tfrm_tmlr", "Tfrm_debug", "Tfrm_cssz"};
    for (int i = 0; i < 4; ++i) {
        // A right-button release (its press is discarded program-wide) opens nothing.
        QTest::mouseRelease(l->tiles[i], Qt::RightButton);
        QCOMPARE(program.context().stack->top(), l);
        QTest::mouseClick(l->tiles[i], Qt::LeftButton);
        QCOMPARE(program.context().stack->top()->objectName(), QString(targets[i]));
        // Escape on the opened screen must pop it, leaving the launcher on top again for the next
        // tile.
        QTest::keyClick(program.context().stack->top(), Qt::Key_Escape);
        QCOMPARE(program.context().stack->top(), l);
    }
}

void TestLauncher::folderArgument()
{
    // Without --folder the given default is returned. Both the separate form and the = form of
    // --folder are accepted.
    QCOMPARE(HostProgram::folderFromArguments({"quizdesk"}, "/opt/q"), QString("/opt/q"));
    QCOMPARE(HostProgram::folderFromArguments({"quizdesk", "--folder", "/tmp/x"}, "/opt/q"), QString("/tmp/x"));
    QCOMPARE(HostProgram::folderFromArguments({"quizdesk", "--folder=/tmp/y"}, "/opt/q"), QString("/tmp/y"));
}

QTEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
