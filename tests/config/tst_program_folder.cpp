/*
 * Checks how the program folder turns rounds, keys, tile numbers, prizes and media names into file
 * names and into paths under a root. The static name builders are tested as pure functions with
 * table rows. Lookups made through a ProgramFolder instance join the root, a fixed subfolder and a
 * name, match each path component against the disk without regard to case, and refuse any name
 * that is not a bare file name. Tests that need real files build them in a ProgramFolderFixture
 * and compare against its paths.
 */
#include "host/config/program_folder.h"
#include "tests/support/fixture.h"

#include <QtTest>

class TestProgramFolder : public QObject {
    Q_OBJECT
private slots:
    void roundNames_data();
    void roundNames();
    void keyNames();
    void tileFrames();
    void mediaKinds_data();
    void mediaKinds();
    void lookUpIgnoresCasePerComponent();
    void refusesNamesThatAreNotBare_data();
    void refusesNamesThatAreNotBare();
};

void TestProgramFolder::roundNames_data()
{
    QTest::addColumn<int>("round");
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("matching");
    QTest::addColumn<QString>("title");
    QTest::newRow("1") << 1 << "第一环节首页.jpg" << "第一环节连线题.bmp" << "第一环节标题.swf";
    QTest::newRow("9") << 9 << "第九环节首页.jpg" << "第九环节连线题.bmp" << "第九环节标题.swf";
    QTest::newRow("10") << 10 << "第十环节首页.jpg" << "第十环节连线题.bmp" << "第十环节标题.swf";
    // Rounds outside 1 to 10 have no names, so every builder returns an empty string for 0 and 11.
    QTest::newRow("0") << 0 << "" << "" << "";
    QTest::newRow("11") << 11 << "" << "" << "";
}

void TestProgramFolder::roundNames()
{
    QFETCH(int, round);
    QFETCH(QString, opening);
    QFETCH(QString, matching);
    QFETCH(QString, title);
    QCOMPARE(ProgramFolder::roundOpeningName(round), opening);
    QCOMPARE(ProgramFolder::roundMatchingName(round), matching);
    QCOMPARE(ProgramFolder::roundTitleName(round), title);
    if (!opening.isEmpty()) {
        // The first four characters are the round's prefix, four long for round 10 as for round 1,
        // and the choice and question-and-answer picture names are that prefix plus a fixed
        // suffix.
        const QString prefix = opening.left(4);
        QCOMPARE(ProgramFolder::roundChoiceName(round), prefix + "选择题.jpg");
        QCOMPARE(ProgramFolder::roundQaName(round), prefix + "问答题.jpg");
    }
    const QStringList words{"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
    for (int r = 1; r <= 10; ++r)
        QCOMPARE(ProgramFolder::roundWord(r), words[r - 1]);

    ProgramFolder folder("/srv/show");
    QCOMPARE(folder.roundTitleAnimation(10), QString("/srv/show/系统图片/动画/第十环节标题.swf"));
    // A round without a title name gives a null path rather than the bare animation folder.
    QCOMPARE(folder.roundTitleAnimation(0), QString());
}

void TestProgramFolder::keyNames()
{
    const struct {
        char key;
        const char *right, *wrong, *music;
    } rows[] = {
        {'U', "回答正确_U.wav", "", ""}, {'I', "回答正确_I.wav", "", ""}, {'O', "回答正确_O.wav", "", ""},
        {'P', "回答正确_P.wav", "", ""}, {'Q', "", "回答错误_Q.wav", ""}, {'W', "", "回答错误_W.wav", ""},
        {'E', "", "回答错误_E.wav", ""}, {'R', "", "回答错误_R.wav", ""}, {'A', "", "", "背景音乐_A.mp3"},
        {'S', "", "", "背景音乐_S.mp3"},  {'D', "", "", "背景音乐_D.mp3"},  {'F', "", "", "背景音乐_F.mp3"},
        {'s', "", "", "背景音乐_S.mp3"},  {'X', "", "", ""},
    };
    for (const auto &r : rows) {
        const QChar k = QLatin1Char(r.key);
        QCOMPARE(ProgramFolder::rightAnswerSound(k), QString::fromUtf8(r.right));
        QCOMPARE(ProgramFolder::wrongAnswerSound(k), QString::fromUtf8(r.wrong));
        QCOMPARE(ProgramFolder::musicName(k), QString::fromUtf8(r.music));
    }
}

void TestProgramFolder::tileFrames()
{
    QCOMPARE(ProgramFolder::tileFrameName(2), QString("选题框2.png"));
    QCOMPARE(ProgramFolder::tileFrameName(7), QString("选题框7.png"));
    QCOMPARE(ProgramFolder::tileFrameName(8), QString("选题框8.png"));
    QCOMPARE(ProgramFolder::tileFrameName(9), QString("选题框9.png"));
    // 6 is among the numbers without a frame picture, so the name is empty.
    QCOMPARE(ProgramFolder::tileFrameName(6), QString());
    // The lottery pages' pictures carry the prize's name.
    QCOMPARE(ProgramFolder::prizePictureName(1), QString("一等奖.jpg"));
    QCOMPARE(ProgramFolder::prizePictureName(3), QString("三等奖.jpg"));
}

void TestProgramFolder::mediaKinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    for (const char *n : {"a.mp3", "a.wav", "a.wma", "A.MP3"})
        QTest::newRow(n) << n << "多媒体素材/题目/音频题";
    QTest::newRow("swf") << "动画1.swf" << "多媒体素材/题目/flash题";
    for (const char *n : {"v.dat", "v.mpg", "v.mpeg", "v.avi", "v.wmv", "V.AVI"})
        QTest::newRow(n) << n << "多媒体素材/题目/视频题";
    // An unlisted extension, a name with no dot and an empty name have no kind, so mediaFolder is
    // empty and questionMedia gives a null path.
    QTest::newRow("mp4") << "v.mp4" << "";
    QTest::newRow("no extension") << "mp3" << "";
    QTest::newRow("empty") << "" << "";
}

void TestProgramFolder::mediaKinds()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QCOMPARE(ProgramFolder::mediaFolder(ProgramFolder::mediaKind(name)), folder);
    ProgramFolder pf("/srv/show");
    QCOMPARE(pf.questionMedia(name), folder.isEmpty() ? QString() : "/srv/show/" + folder + "/" + name);
}

void TestProgramFolder::lookUpIgnoresCasePerComponent()
{
    ProgramFolderFixture fx;
    fx.writeBytes("音效/回答正确_u.wav", "x");
    fx.writeBytes("多媒体素材/题目/Flash题/Clip.SWF", "x");
    fx.writeBytes("系统图片/动画/第十环节标题.GIF", "x");
    ProgramFolder pf(fx.root());
    // The name asked for is upper-cased while the file on disk is lower-case; the result is the
    // path as spelled on disk.
    QCOMPARE(pf.sound(ProgramFolder::rightAnswerSound('U').toUpper()), fx.path("音效/回答正确_u.wav"));
    // Both the "Flash题" folder and the file name differ in case from the request, and each
    // component is matched on its own.
    QCOMPARE(pf.questionMedia("clip.swf"), fx.path("多媒体素材/题目/Flash题/Clip.SWF"));
    // The editor's media dialog opens on the folder that holds every kind's folder.
    QVERIFY(pf.questionMedia("clip.swf").startsWith(pf.questionMediaPath() + "/"));
    // exists() uses the same matching, so ".gif" finds the ".GIF" file.
    QVERIFY(pf.exists("系统图片/动画/第十环节标题.gif"));
    // A missing name keeps its spelling, so the caller's error names the file asked for.
    QCOMPARE(pf.sound("抢答.wav"), fx.path("音效/抢答.wav"));
}

void TestProgramFolder::refusesNamesThatAreNotBare_data()
{
    QTest::addColumn<QString>("name");
    // Names with either kind of separator, an absolute path, a drive letter with or without a
    // separator, the parent folder, and empty or blank names.
    for (const char *n : {"../x.jpg", "a/b.mp3", "a\\b.mp3", "/etc/passwd.mp3", "C:\\x.jpg", "C:x.jpg", "..", "", "  "})
        QTest::newRow(n) << QString::fromUtf8(n);
}

void TestProgramFolder::refusesNamesThatAreNotBare()
{
    QFETCH(QString, name);
    ProgramFolderFixture fx;
    fx.writeBytes("x.jpg", "x"); // reachable by "../x.jpg" from a folder one level down
    ProgramFolder pf(fx.root());
    // Every lookup refuses each of these names with a null string, even "../x.jpg", which would
    // reach the real file written above.
    QCOMPARE(pf.picture(name), QString());
    QCOMPARE(pf.questionPicture(name), QString());
    QCOMPARE(pf.rulesPicture(name), QString());
    QCOMPARE(pf.sound(name), QString());
    QCOMPARE(pf.questionMedia(name), QString());
}

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_program_folder.moc"
