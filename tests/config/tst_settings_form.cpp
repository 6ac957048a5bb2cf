/*
 * Checks the settings form end to end: it is loaded from copies of the demo config.ini and
 * fenshu.ini and saved back into both files and into the question bank. FormFixture builds that
 * state and saves through a fresh RoundNameUpdate on the bank, and qualifiedLines turns an INI
 * file into "section/line" strings so that one changed key shows as one differing entry. The tests
 * cover keeping untouched keys byte for byte, the value each control loads and writes, refusal of
 * bad numbers before anything is written, round renames carried into the bank's questions, and
 * putting all three stores back when any one of them fails.
 */
#include "common/text_codec.h"
#include "host/bank/bank.h"
#include "host/bank/contest_tables.h"
#include "host/show/score_file.h"
#include "host/config/settings.h"
#include "host/config/settings_form.h"
#include "tests/support/bank_test_access.h"
#include "tests/support/fixture.h"

#include <QSqlQuery>
#include <QtTest>

// The demo program folder with its bank, the form loaded from it.
struct FormFixture {
    // Declared first so the fixture folder exists before the other members are given paths inside
    // it.
    ProgramFolderFixture fx;
    Settings settings;
    ScoreFile scores;
    Bank bank;
    SettingsForm form;
    FormFixture()
    {
        // The demo settings and score file; a new bank holds the ten round rows.
        const QString demo = ProgramFolderFixture::sourceDir() + "/assets/program/config/";
        for (const char *name : {"config.ini", "fenshu.ini"}) {
            QFile in(demo + name);
            in.open(QIODevice::ReadOnly);
            fx.writeBytes(QString("config/") + name, in.readAll());
        }
        settings.setPath(fx.path("config/config.ini"));
        scores.setPath(fx.path("config/fenshu.ini"));
        bank.open(fx.path("database/sys_main.db"));
        // The form always gets twelve team names, whatever the stored team count.
        form.load(settings, scores.teamNames(12));
    }
    QByteArray config() const { return fx.readBytes("config/config.ini"); }
    QByteArray fenshu() const { return fx.readBytes("config/fenshu.ini"); }
    QStringList bankNames() const
    {
        QStringList out;
        // A slot whose round has no name in the bank shows as an empty string, so the list has one
        // entry per slot and two lists compare position by position.
        for (const QString &slot : Bank::roundSlots())
            out << bank.roundNameOfSlot(slot).value_or(QString());
        return out;
    }
    SettingsForm::SaveResult save()
    {
        // The update object lives only for this one save, so each save starts with its own.
        RoundNameUpdate rounds(bank);
        return form.save(settings, scores, &rounds);
    }
};

// Lines of a GBK INI file as "section/key=value" (section headers kept).
static QStringList qualifiedLines(const QByteArray &bytes)
{
    QStringList out;
    QString section;
    // The files use CRLF line ends, so splitting on "\r\n" gives whole lines; a line before any
    // header gets an empty section, and a header line is prefixed with its own section.
    for (QString line : gbkDecode(bytes).split("\r\n")) {
        if (line.startsWith('['))
            section = line.mid(1, line.indexOf(']') - 1);
        out << section + "/" + line;
    }
    return out;
}

class TestSettingsForm : public QObject {
    Q_OBJECT
private slots:
    void saveWithoutChangesKeepsEveryByte();
    void changedKeysAreTheOnlyDifference_data();
    void changedKeysAreTheOnlyDifference();
    void loadsEveryKindOfControl();
    void deviceProjectorAndLeadLoadAndSave_data();
    void deviceProjectorAndLeadLoadAndSave();
    void badIntegerStopsTheSave_data();
    void badIntegerStopsTheSave();
    void blankBaseScoreCountsAsZero();
    void twoWayChoicesTestAgainstOneItem();
    void unmatchedChoiceWritesNothing();
    void teamFieldCount_data();
    void teamFieldCount();
    void teamNamesAllTwelveAndRoundNamesToBank();
    void renamedRoundKeepsItsQuestions();
    void failureLeavesEverythingAsItWas_data();
    void failureLeavesEverythingAsItWas();
    void presetSeconds_data();
    void presetSeconds();
    void rulesChecksInOrder();
};

void TestSettingsForm::saveWithoutChangesKeepsEveryByte()
{
    FormFixture f;
    const QByteArray before = f.config(), teamsBefore = f.fenshu();
    const auto r = f.save();
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(r.message, QString("参数数据已经成功保存！"));
    // Comparing lines first gives a readable difference when a key changed; the byte comparison
    // then also catches a changed line end or encoding.
    QCOMPARE(qualifiedLines(f.config()), qualifiedLines(before));
    QCOMPARE(f.config(), before);
    QCOMPARE(f.fenshu(), teamsBefore);
}

void TestSettingsForm::changedKeysAreTheOnlyDifference_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value"); // what the form holds after the edit
    QTest::addColumn<QString>("line");  // the changed line, "section/key=value"
    QTest::newRow("port") << "combo_tongxun" << "7" << "系统设置/串口端口=7";
    // The form holds the padded text, but the saved value is trimmed.
    QTest::newRow("round name") << "ed_hjmc3" << "  抢答  " << "竞赛环节名称/第3环节=抢答";
    QTest::newRow("hot key") << "combo_kjj10" << "F4" << "竞赛环节名称/第10环节快捷键=F4";
    QTest::newRow("team count") << "combo_xsgs" << "12" << "竞赛设置/参赛队伍个数=12";
    QTest::newRow("base score") << "ed_jcfz" << "-50" << "竞赛设置/基础分=-50";
    QTest::newRow("scoring mode") << "jf_check" << "3" << "竞赛设置/显示单个分数屏=3";
    QTest::newRow("score bar") << "combo_fsl" << "0" << "竞赛设置/显示选手分数栏=0";
    QTest::newRow("control bar") << "combo_kzt" << "1" << "竞赛设置/控制台显示=1";
    QTest::newRow("buzz mode") << "check_qd" << "3" << "抢答设置/抢答模式=3";
    QTest::newRow("buzz window") << "ed_qdms" << "8" << "抢答设置/抢答窗口显示时间=8";
    QTest::newRow("hide question") << "Check_qd1" << "1" << "抢答设置/抢答隐藏题目窗口=1";
    QTest::newRow("result sound") << "combo_qdjgyx" << "0" << "抢答设置/抢答结果音效模式=0";
    QTest::newRow("sync timer") << "combo_js" << "0" << "抢答设置/记分屏是否同步显示计时=0";
    QTest::newRow("timer boxes") << "Combo_jskgs" << "12" << "多路计时设置/显示个数=12";
    QTest::newRow("timer mode") << "Combo_jsms" << "0" << "多路计时设置/计时模式=0";
    QTest::newRow("count up") << "ed_zjs_qssj" << "15" << "多路计时设置/正计时时间=15";
    QTest::newRow("count down") << "ed_djs_qssj" << "45" << "多路计时设置/倒计时时间=45";
    QTest::newRow("timer caption") << "ed_js_12" << "终" << "多路计时设置/12号=终";
    QTest::newRow("r1 choice") << "ed_xztdjs1" << "25" << "竞赛环节1设置/选择题倒计时=25";
    QTest::newRow("r10 media") << "ed_dmtdjs10" << "99" << "竞赛环节10设置/多媒体题倒计时=99";
    QTest::newRow("r4 sound from") << "ed_djsyx4" << "3" << "竞赛环节4设置/倒计时音效开始=3";
    QTest::newRow("r5 step") << "ed_fenshu5" << "-20" << "竞赛环节5设置/加减分值=-20";
    QTest::newRow("r7 lock") << "combo_djssd7" << "1" << "竞赛环节7设置/倒计时固定=1";
    QTest::newRow("r1 random") << "Combo_ctms1" << "1" << "竞赛环节1设置/随机出题=1";
    QTest::newRow("r3 rolling") << "combo_gdyx" << "1" << "竞赛环节3设置/滚动音效=1";
    QTest::newRow("r2 tiles") << "combo_tmgs2" << "25" << "竞赛环节2设置/选择题目个数=25";
    QTest::newRow("r8 tiles") << "Combo_tmgs8" << "56" << "竞赛环节8设置/选择题目个数=56";
    QTest::newRow("r9 caption") << "ed_9_12" << "末" << "竞赛环节9设置/题目12=末";
    QTest::newRow("r6 values") << "Combo_fzgs" << "4" << "竞赛环节6设置/选择分值个数=4";
    QTest::newRow("r6 tiles") << "combo_xstmgs" << "9" << "竞赛环节6设置/选择题目个数=9";
    QTest::newRow("r6 box") << "combo_fskxs" << "0" << "竞赛环节6设置/是否显示分数框=0";
    QTest::newRow("r6 risk") << "combo_xztmfs" << "1" << "竞赛环节6设置/风险题标志=1";
    QTest::newRow("r6 title") << "ed_bt2" << "挑战" << "竞赛环节6设置/题目分值2=挑战";
    QTest::newRow("r6 points") << "ed_btfz4" << "55" << "竞赛环节6设置/分值4=55";
    QTest::newRow("r6 countdown") << "ed_fz3djs" << "40" << "竞赛环节6设置/倒计时3=40";
    QTest::newRow("r6 own timer") << "Check_fzdjs" << "0" << "竞赛环节6设置/使用分值对应倒计时=0";
    // These two rows pin down the exact key each round-6 tile control writes.
    QTest::newRow("r6 tile 2/15") << "ed_6_2_15" << "丙" << "竞赛环节6设置/题目135=丙";
    QTest::newRow("r6 tile 3/22") << "ed_6_3_22" << "丁" << "竞赛环节6设置/题目1422=丁";
}

void TestSettingsForm::changedKeysAreTheOnlyDifference()
{
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QString, line);
    FormFixture f;
    const QStringList before = qualifiedLines(f.config());
    QVERIFY(f.form.field(control));
    // The line is found by its "section/key=" prefix, escaped so the key is matched literally
    // whatever characters it holds.
    const int at = before.indexOf(QRegularExpression("^" + QRegularExpression::escape(line.section('=', 0, 0)) + "=.*"));
    QVERIFY2(at >= 0, "the demo file holds the key");
    // A row whose value already equals the demo file's would pass without exercising the write.
    QVERIFY2(before.at(at) != line, "the edit changes the value");
    f.form.setValue(control, value);
    const auto r = f.save();
    QVERIFY2(r.ok, qPrintable(r.message));
    QStringList expected = before;
    expected[at] = line;
    // Exactly one entry may differ; every other line, header and blank line must stay in place.
    QCOMPARE(qualifiedLines(f.config()), expected);
}

void TestSettingsForm::loadsEveryKindOfControl()
{
    FormFixture f;
    QCOMPARE(f.form.value("ed_hjmc1"), QString("必答题"));
    QCOMPARE(f.form.value("combo_kjj2"), QString("F2"));
    // choiceIndex is the position in the control's list, not the stored value.
    QCOMPARE(f.form.choiceIndex("combo_xsgs"), 5);
    QCOMPARE(f.form.value("ed_jcfz"), QString("100"));
    QCOMPARE(f.form.value("ed_xsmc3"), QString("黄队"));
    QCOMPARE(f.form.value("ed_xztdjs1"), QString("20"));
    // Every config field of the demo file loads a value its control can show.
    for (const FormField &fld : f.form.fields())
        if (fld.kind == FormField::Choice || fld.kind == FormField::Toggle)
            QVERIFY2(f.form.choiceIndex(fld.name) >= 0, qPrintable(fld.name));
}

void TestSettingsForm::deviceProjectorAndLeadLoadAndSave_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("key");     // "section/key"
    QTest::addColumn<QString>("stored");  // null: the file lacks the key
    QTest::addColumn<QString>("shown");   // the form's value after loading
    QTest::addColumn<QString>("edited");  // null: saved without an edit
    QTest::addColumn<QString>("written"); // null: the key stays absent
    // A null string means absent or not edited, while an empty string is a real blank value; the
    // rows below depend on keeping the two apart.
    const QString none;
    const QString lead = "抢答设置/显示抢答时间差", device = "系统设置/串口设备", screen = "系统设置/投影屏幕";
    QTest::newRow("lead absent") << "Check_qdsjc" << lead << none << "0" << none << none;
    QTest::newRow("lead turned on") << "Check_qdsjc" << lead << none << "0" << "1" << "1";
    // The stored " 1 " is trimmed on load and shows as "1".
    QTest::newRow("lead turned off") << "Check_qdsjc" << lead << " 1 " << "1" << "0" << "0";
    // Any value other than 1 shows as off, and the save writes "0" even without an edit.
    QTest::newRow("lead odd value is off") << "Check_qdsjc" << lead << "2" << "0" << none << "0";
    QTest::newRow("device absent") << "ed_cksb" << device << none << "" << none << none;
    QTest::newRow("device typed") << "ed_cksb" << device << none << "" << " /dev/ttyUSB0 " << "/dev/ttyUSB0";
    QTest::newRow("device kept") << "ed_cksb" << device << "/dev/ttyS1" << "/dev/ttyS1" << none << "/dev/ttyS1";
    QTest::newRow("device cleared") << "ed_cksb" << device << "/dev/ttyS1" << "/dev/ttyS1" << "" << "";
    // A stored 0 shows as a blank field but is written back as 0 when the field is not edited.
    QTest::newRow("device zero shown blank") << "ed_cksb" << device << "0" << "" << none << "0";
    QTest::newRow("projector by name") << "ed_typm" << screen << "HDMI-1" << "HDMI-1" << "2" << "2";
    QTest::newRow("projector blank kept") << "ed_typm" << screen << "" << "" << none << "";
    QTest::newRow("projector zero to name") << "ed_typm" << screen << "0" << "" << "DP-1" << "DP-1";
    // Blank typed text is saved as an empty value, not removed from the file.
    QTest::newRow("projector blank typed") << "ed_typm" << screen << "HDMI-1" << "HDMI-1" << "  " << "";
}

void TestSettingsForm::deviceProjectorAndLeadLoadAndSave()
{
    QFETCH(QString, control);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, edited);
    QFETCH(QString, written);
    FormFixture f;
    const QString section = key.section('/', 0, 0), name = key.section('/', 1);
    if (!stored.isNull())
        QVERIFY(IniFile(f.settings.path()).write(section, name, stored));
    f.form.load(f.settings, f.scores.teamNames(12));
    const QByteArray before = f.config();
    // All three controls sit on the same tab.
    QCOMPARE(f.form.field(control)->tab, QString("show_xtcssz"));
    QCOMPARE(f.form.value(control), shown);
    if (!edited.isNull())
        f.form.setValue(control, edited);
    const auto r = f.save();
    QVERIFY2(r.ok, qPrintable(r.message));
    if (written.isNull())
        QVERIFY(!f.settings.ini().keys(section).contains(name));
    else
        QCOMPARE(f.settings.text(section, name), written);
    // The file must be unchanged only when nothing was edited and the trimmed stored text is what
    // gets written; a null stored value and a null written value compare equal, so an absent key
    // that stays absent is checked too.
    if (edited.isNull() && written == stored.trimmed())
        QCOMPARE(f.config(), before); // an untouched field keeps every byte
    // Read back, the form shows what was saved.
    f.form.load(f.settings, f.scores.teamNames(12));
    if (!written.isNull())
        QCOMPARE(f.form.value(control), written == "0" && control != "Check_qdsjc" ? QString() : written);
}

void TestSettingsForm::badIntegerStopsTheSave_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("named"); // part of the message
    QTest::newRow("text in base score") << "ed_jcfz" << "1百" << "基础分值";
    QTest::newRow("decimal countdown") << "ed_wdtdjs3" << "1.5" << "第三环节问答题倒计时";
    QTest::newRow("blank countdown") << "ed_lxtdjs9" << "  " << "第九环节连线题倒计时";
    // A negative start time is refused for this field, though other fields accept negative
    // numbers.
    QTest::newRow("negative seconds") << "ed_djs_qssj" << "-5" << "倒计时起始时间";
    // An inner space is not trimmed away and makes the number invalid.
    QTest::newRow("space inside") << "ed_fenshu2" << "1 0" << "第二环节加减分数";
    QTest::newRow("round-6 points") << "ed_btfz1" << "abc" << "分值类型1的分值";
    QTest::newRow("round-6 timer") << "ed_fz2djs" << "x" << "分值类型2的倒计时";
    QTest::newRow("buzz window") << "ed_qdms" << "五" << "抢答窗口显示时间";
}

void TestSettingsForm::badIntegerStopsTheSave()
{
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QString, named);
    FormFixture f;
    const QByteArray before = f.config(), teamsBefore = f.fenshu();
    const QStringList namesBefore = f.bankNames();
    // Valid edits to a round name and a team name come first, so the checks below show that
    // nothing at all was written, not only the bad key.
    f.form.setValue("ed_hjmc1", "新名字");
    f.form.setValue("ed_xsmc1", "新队");
    f.form.setValue(control, value);
    const auto r = f.save();
    QVERIFY(!r.ok);
    // The result names the control that failed, and its message names the field by label.
    QCOMPARE(r.field, control);
    QVERIFY2(r.message.contains(named), qPrintable(r.message));
    QCOMPARE(f.config(), before);
    QCOMPARE(f.fenshu(), teamsBefore);
    QCOMPARE(f.bankNames(), namesBefore);
}

void TestSettingsForm::blankBaseScoreCountsAsZero()
{
    FormFixture f;
    f.form.setValue("ed_jcfz", " ");
    QVERIFY(f.save().ok);
    // Blank text is saved as 0 rather than left empty.
    QCOMPARE(f.settings.baseScoreText(), QString("0"));
    f.fx.writeGbk("config/config.ini", "[竞赛设置]\r\n基础分=\r\n");
    f.form.load(f.settings, f.scores.teamNames(12));
    // A stored empty value loads back as 0, so the form never holds a blank base score.
    QCOMPARE(f.form.value("ed_jcfz"), QString("0"));
}

void TestSettingsForm::twoWayChoicesTestAgainstOneItem()
{
    FormFixture f;
    const QStringList toggles{"combo_fsl", "combo_kzt", "Check_qd1", "combo_djssd1", "Combo_ctms4", "combo_gdyx",
                              "Check_fzdjs"};
    QString text = "[竞赛设置]\r\n显示选手分数栏=2\r\n控制台显示=yes\r\n[抢答设置]\r\n抢答隐藏题目窗口= 1 \r\n"
                   "[竞赛环节1设置]\r\n倒计时固定=0\r\n[竞赛环节4设置]\r\n随机出题=-1\r\n"
                   "[竞赛环节3设置]\r\n滚动音效=2\r\n[竞赛环节6设置]\r\n使用分值对应倒计时=11\r\n";
    f.fx.writeGbk("config/config.ini", text);
    f.form.load(f.settings, f.scores.teamNames(12));
    // Only "1", after trimming, loads as on; 2, yes, -1 and 11 all load as off, and each control
    // still has an item selected.
    const QStringList expected{"0", "0", "1", "0", "0", "0", "0"};
    for (int i = 0; i < toggles.size(); ++i) {
        QCOMPARE(f.form.value(toggles[i]), expected[i]);
        QVERIFY(f.form.choiceIndex(toggles[i]) >= 0);
    }
    QVERIFY(f.save().ok);
    // Values that loaded as off are written back as 0 on save, even without an edit.
    QCOMPARE(f.settings.text(cfg::kContest, "显示选手分数栏"), QString("0"));
    QCOMPARE(f.settings.text(cfg::kContest, "控制台显示"), QString("0"));
    QCOMPARE(f.settings.text(cfg::roundSection(3), "滚动音效"), QString("0"));
    QCOMPARE(f.settings.text(cfg::kBuzz, "抢答隐藏题目窗口"), QString("1"));
}

void TestSettingsForm::unmatchedChoiceWritesNothing()
{
    FormFixture f;
    f.fx.writeGbk("config/config.ini", "[抢答设置]\r\n记分屏是否同步显示计时=5\r\n抢答模式=9\r\n"
                                       "[竞赛环节2设置]\r\n随机出题=7\r\n");
    f.form.load(f.settings, f.scores.teamNames(12));
    // A value that matches no item leaves the control without a selection, and the save keeps the
    // stored value instead of writing one.
    QCOMPARE(f.form.choiceIndex("combo_js"), -1);
    QCOMPARE(f.form.choiceIndex("check_qd"), -1);
    // The replaced file lacks this key; the "0" it reads as matches no item, and the save does not
    // add the key.
    QCOMPARE(f.form.choiceIndex("combo_xsgs"), -1); // "0" of a missing key
    QVERIFY(f.save().ok);
    QCOMPARE(f.settings.text(cfg::kBuzz, "记分屏是否同步显示计时"), QString("5"));
    QCOMPARE(f.settings.text(cfg::kBuzz, "抢答模式"), QString("9"));
    QVERIFY(!f.settings.ini().keys(cfg::kContest).contains("参赛队伍个数"));
    // Rounds without an order control keep whatever the file holds.
    QCOMPARE(f.settings.text(cfg::roundSection(2), "随机出题"), QString("7"));
    // Picking an item writes it.
    f.form.setChoiceIndex("combo_js", 1);
    // Item 1 of this control is stored as 0.
    QVERIFY(f.save().ok);
    QCOMPARE(f.settings.text(cfg::kBuzz, "记分屏是否同步显示计时"), QString("0"));
}

void TestSettingsForm::teamFieldCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("shown"); // -1: nothing changes
    QTest::newRow("three") << "3" << 3;
    QTest::newRow("one") << "1" << 1;
    // Padding is trimmed; 1 to 12 are accepted, and 13, 0, text and blank give no value.
    QTest::newRow("twelve") << " 12 " << 12;
    QTest::newRow("thirteen") << "13" << -1;
    QTest::newRow("zero") << "0" << -1;
    QTest::newRow("text") << "abc" << -1;
    QTest::newRow("blank") << "" << -1;
}

void TestSettingsForm::teamFieldCount()
{
    QFETCH(QString, text);
    QFETCH(int, shown);
    QCOMPARE(SettingsForm::teamFieldCount(text).value_or(-1), shown);
}

void TestSettingsForm::teamNamesAllTwelveAndRoundNamesToBank()
{
    FormFixture f;
    // The count is 3, yet all twelve names are saved.
    f.form.setValue("combo_xsgs", "3");
    for (int i = 1; i <= 12; ++i)
        f.form.setValue(QString("ed_xsmc%1").arg(i), QString(" 队%1 ").arg(i));
    f.form.setValue("ed_hjmc6", " 风险 ");
    const auto r = f.save();
    QVERIFY2(r.ok, qPrintable(r.message));
    const QStringList names = f.scores.teamNames(12);
    QCOMPARE(names.size(), 12);
    for (int i = 1; i <= 12; ++i)
        QCOMPARE(names[i - 1], QString("队%1").arg(i));
    // The trimmed round name goes both to the bank's slot for round six and to the settings file.
    QCOMPARE(*f.bank.roundNameOfSlot("第六环节"), QString("风险"));
    QCOMPARE(f.settings.roundName(6), QString("风险"));
    // Scores in fenshu.ini are left alone.
    QCOMPARE(IniFile(f.fx.path("config/fenshu.ini")).keys("得分").size(), 12);
}

void TestSettingsForm::renamedRoundKeepsItsQuestions()
{
    FormFixture f;
    const QStringList old = f.bankNames();
    // The rows go in directly through the bank's database, each with the round's name as the bank
    // holds it before the save.
    QSqlQuery q(BankTestAccess::database(f.bank));
    // Two questions of round 1, one of round 2, in two issues.
    for (const auto &[qs, slot] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}})
        QVERIFY(q.exec(QString("insert into tiku (qs, bshj, ctsx, tmlx, tmmc, tmyes) values (%1, '%2', 1, '问答题', 'q', 0)")
                           .arg(qs)
                           .arg(old[slot]))); // test-only, fixed values
    // Round 1 renamed: its questions follow it in every issue; round 2's stay.
    f.form.setValue("ed_hjmc1", "开场必答");
    auto r = f.save();
    QVERIFY2(r.ok, qPrintable(r.message));
    // Each of the two issues holds its round-1 question under the new name.
    QCOMPARE(f.bank.listGroup(GroupKey{0, "开场必答", {}, {}}).size(), 1);
    QCOMPARE(f.bank.listGroup(GroupKey{1, "开场必答", {}, {}}).size(), 1);
    QVERIFY(f.bank.listGroup(GroupKey{0, old[0], {}, {}}).isEmpty());
    // (Round 2 is saved under the settings file's name, and its question with it.)
    QCOMPARE(f.bank.listGroup(GroupKey{0, f.bankNames()[1], {}, {}}).size(), 1);
    // Names moving between rounds never mix two rounds' questions: round 2
    // takes round 1's name while round 1 gets a new one, and every question
    // keeps the name it had.
    const QString second = f.bankNames()[1];
    // Reloading makes the form start from the names the last save wrote.
    f.form.load(f.settings, f.scores.teamNames(12));
    f.form.setValue("ed_hjmc2", "开场必答");
    f.form.setValue("ed_hjmc1", "热身");
    r = f.save();
    QVERIFY2(r.ok, qPrintable(r.message));
    QCOMPARE(f.bank.listGroup(GroupKey{0, "开场必答", {}, {}}).size(), 1);
    QCOMPARE(f.bank.listGroup(GroupKey{0, second, {}, {}}).size(), 1);
    // Round 1's question in issue 0 does not follow round 1 to its new name.
    QVERIFY(f.bank.listGroup(GroupKey{0, "热身", {}, {}}).isEmpty());
}

void TestSettingsForm::failureLeavesEverythingAsItWas_data()
{
    QTest::addColumn<QString>("failing");
    QTest::newRow("config.ini cannot be written") << "config";
    QTest::newRow("fenshu.ini cannot be written") << "fenshu";
    QTest::newRow("bank cannot be written") << "bank";
}

void TestSettingsForm::failureLeavesEverythingAsItWas()
{
    QFETCH(QString, failing);
    FormFixture f;
    const QByteArray before = f.config();
    const QStringList namesBefore = f.bankNames();
    // A fenshu.ini that is a folder can be neither read nor replaced.
    if (failing == "fenshu") {
        QFile::remove(f.fx.path("config/fenshu.ini"));
        QVERIFY(QDir().mkpath(f.fx.path("config/fenshu.ini")));
    }
    // With fenshu.ini a folder there are no bytes to compare afterwards.
    const QByteArray teamsBefore = failing == "fenshu" ? QByteArray() : f.fenshu();
    f.form.load(f.settings, f.scores.teamNames(12));
    f.form.setValue("ed_hjmc2", "新环节");
    f.form.setValue("ed_xsmc2", "新队");
    f.form.setValue("ed_jcfz", "1000");
    if (failing == "config")
        IniFile::failNextWriteAfter(40);
    if (failing == "bank")
        QVERIFY(QSqlQuery(BankTestAccess::database(f.bank)).exec("PRAGMA query_only = ON"));
    const auto r = f.save();
    IniFile::failNextWriteAfter(-1);
    QVERIFY(!r.ok);
    // Putting things back after the failure must itself succeed.
    QVERIFY(!r.undoFailed);
    QVERIFY2(r.message.startsWith("参数数据保存失败，请检查！\n"), qPrintable(r.message));
    QCOMPARE(f.config(), before);
    if (failing != "fenshu")
        QCOMPARE(f.fenshu(), teamsBefore);
    QCOMPARE(f.bankNames(), namesBefore);
    // Once the cause is gone the same form saves everything.
    if (failing == "bank")
        QVERIFY(QSqlQuery(BankTestAccess::database(f.bank)).exec("PRAGMA query_only = OFF"));
    if (failing == "fenshu")
        QVERIFY(QDir(f.fx.path("config/fenshu.ini")).removeRecursively());
    // The same form, without a reload, now saves all three edits.
    QVERIFY(f.save().ok);
    QCOMPARE(f.settings.baseScoreText(), QString("1000"));
    QCOMPARE(f.scores.teamName(2), QString("新队"));
    QCOMPARE(*f.bank.roundNameOfSlot("第二环节"), QString("新环节"));
}

void TestSettingsForm::presetSeconds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seconds"); // -1: refused
    // Padding is trimmed; letters, negative numbers, zero and decimals are refused.
    QTest::newRow("thirty") << " 30 " << 30;
    QTest::newRow("letters") << "abc" << -1;
    QTest::newRow("negative") << "-5" << -1;
    QTest::newRow("zero") << "0" << -1;
    QTest::newRow("decimal") << "2.5" << -1;
}

void TestSettingsForm::presetSeconds()
{
    QFETCH(QString, text);
    QFETCH(int, seconds);
    QString message;
    QCOMPARE(SettingsForm::presetSeconds(text, &message).value_or(-1), seconds);
    // A message is set only on refusal, and it quotes the trimmed text.
    QCOMPARE(message.isEmpty(), seconds > 0);
    if (seconds < 0)
        QVERIFY(message.contains(text.trimmed()));
}

void TestSettingsForm::rulesChecksInOrder()
{
    // The general rules map to round key 0, and a named round maps to its number.
    QCOMPARE(SettingsForm::rulesRoundKey("总体规则"), QString("0"));
    QCOMPARE(SettingsForm::rulesRoundKey("第十环节"), QString("10"));
    QCOMPARE(SettingsForm::rulesPageKey("规则3"), QString("3"));
    // 规则4 gives no page key.
    QCOMPARE(SettingsForm::rulesPageKey("规则4"), QString());
    // Problems come in a fixed order (round, page, background, font, colour): each call fills one
    // more argument and gets the next message.
    QCOMPARE(*SettingsForm::rulesPageProblem("", "", "", "", ""), QString("环节名称没有选择，请检查！"));
    QCOMPARE(*SettingsForm::rulesPageProblem("第一环节", "", "", "", ""), QString("环节规则版面没有选择，请检查！"));
    QCOMPARE(*SettingsForm::rulesPageProblem("第一环节", "规则1", "", "", ""), QString("规则内容背景图片没有选择，请检查！"));
    QCOMPARE(*SettingsForm::rulesPageProblem("第一环节", "规则1", "a.jpg", "", ""), QString("规则内容字体没有选择，请检查！"));
    QCOMPARE(*SettingsForm::rulesPageProblem("第一环节", "规则1", "a.jpg", "黑体", ""),
             QString("规则内容字体颜色没有选择，请检查！"));
    // With all five filled there is no problem.
    QVERIFY(!SettingsForm::rulesPageProblem("第一环节", "规则1", "a.jpg", "黑体", "255"));
}

QTEST_GUILESS_MAIN(TestSettingsForm)
#include "tst_settings_form.moc"
