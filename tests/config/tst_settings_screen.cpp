/*
 * Drives the host program's settings screen through a test harness and checks how it opens from
 * the launcher, validates edits, writes them to the config files and the question bank, and how
 * saved values reach the control screen and network clients. SettingsHarness extends ShowHarness:
 * its constructor finds the settings screen and opens it through a launcher tile, and its helpers
 * find controls by object name, type text and pick combo items. Each test slot builds its own
 * harness. Messages shown to the user are recorded in h.dialogs, and answers queued there
 * (yesNoAnswers, fileAnswer) decide questions and file picks.
 */
#include "host/bank/bank.h"
#include "tests/support/bank_test_access.h"
#include "host/config/ui/settings_screen.h"
#include "host/shell/launcher.h"
#include "tests/show/tst_show_main_harness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QSqlQuery>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QtTest>

// The host program on a copy of the demo folder, with the settings screen open
// from the launcher's "参数设置" tile.
struct SettingsHarness : ShowHarness {
    // Set once in the constructor by casting the screen registered as "Tfrm_cssz"; the helpers
    // dereference it without checking for null.
    SettingsScreen *screen = nullptr;
    SettingsHarness()
    {
        // Looked up before open() so tests can compare h.top() with it to tell whether the screen
        // is still in front.
        screen = qobject_cast<SettingsScreen *>(program->screen("Tfrm_cssz"));
        open();
    }
    void open()
    {
        auto *launcher = qobject_cast<LauncherScreen *>(program->screen("Tfrm_main"));
        // Tests also call open() after the screen has closed, and the next visit shows the stored
        // values again, as cancelWritesNothing checks.
        launcher->openTile(3);
    }
    // Goes through the screen's own control() lookup by form field name; a control of another type
    // yields null, with no assertion as in edit().
    template <class T> T *w(const QString &name) { return qobject_cast<T *>(screen->control(name)); }
    QLineEdit *edit(const QString &name)
    {
        // findChild searches all descendants by object name; Q_ASSERT only stops debug builds, so
        // release builds would return null here.
        auto *e = screen->findChild<QLineEdit *>(name);
        Q_ASSERT(e);
        return e;
    }
    void type(const QString &name, const QString &text)
    {
        QLineEdit *e = edit(name);
        // Select-all then Delete empties the field first, so the typed text replaces the old
        // value; typing "" just clears it, as the system tab test does with the serial device.
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        // Typed key by key where the test keyboard has the keys; Chinese text
        // arrives as an input method would commit it, in one piece.
        bool ascii = true;
        // One character at 128 or above makes the whole text count as non-ASCII, e.g. "HDMI-1" is
        // typed key by key while "十二队" is inserted at once.
        for (QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii) {
            QTest::keyClicks(e, text);
        } else {
            e->insert(text);
        }
    }
    void pick(const QString &name, const QString &item)
    {
        auto *c = screen->findChild<QComboBox *>(name);
        Q_ASSERT(c);
        // findText returns -1 for an absent item, which clears the selection instead of failing
        // the test.
        c->setCurrentIndex(c->findText(item));
    }
    // Raw bytes let a test compare the whole file before and after an action to prove nothing was
    // written.
    QByteArray config() { return fx.readBytes("config/config.ini"); }
};

// Each private slot is one scenario run in turn by QTEST_MAIN.
class TestSettingsScreen : public QObject {
    Q_OBJECT
private slots:
    void opensFromTheLauncherWithEveryControlOnItsTab();
    void teamCountShowsNameFields();
    void wiredBoxProjectorAndLeadOnTheSystemTab();
    void setAllTimes();
    void badFieldIsNamedFocusedAndNothingWritten();
    void cancelWritesNothing();
    void escapeAsksBeforeDroppingChanges();
    void renameOntoQuestionsInTheBankAsks();
    void presetList();
    void rulesPageSavedAndReadBack();
    void rulesBackgroundMustLieInItsFolder();
    void savedSettingsReachTheControlScreenAndClients();
};

void TestSettingsScreen::opensFromTheLauncherWithEveryControlOnItsTab()
{
    SettingsHarness h;
    QCOMPARE(h.top(), h.screen);
    // Seven tabs; the rules page used later is index 6.
    QCOMPARE(h.screen->tabs->count(), 7);
    QCOMPARE(h.screen->tabs->currentIndex(), 0);
    QVERIFY(!h.screen->progressBar->isVisible());
    QCOMPARE(h.w<QLineEdit>("ed_hjmc10")->text(), QString("终极挑战"));
    QCOMPARE(h.w<QComboBox>("combo_xsgs")->currentText(), QString("6"));
    QVERIFY(h.screen->findChild<QRadioButton *>("check_1")->isChecked());
    // Each control lies inside its tab page and inside the 1024 x 768 stage.
    const QString out = QDir(ProgramFolderFixture::binaryDir()).filePath("grabs");
    // Screenshots of every tab go to a "grabs" folder under the binary directory for inspection.
    QDir().mkpath(out);
    for (int t = 0; t < h.screen->tabs->count(); ++t) {
        QWidget *page = h.screen->tabs->widget(t);
        // Made current before grabbing and checking so the page is the one laid out and shown.
        h.screen->tabs->setCurrentIndex(t);
        QVERIFY(h.screen->grab().save(QDir(out).filePath(QString("settings_tab%1.png").arg(t + 1))));
        for (const FormField &f : h.screen->form().fields()) {
            if (f.tab != page->objectName())
                continue;
            QWidget *c = h.screen->control(f.name);
            // Team name fields may be hidden by the team count (the demo shows 6), so only they
            // are exempt from the visibility check.
            QVERIFY2(c->isVisibleTo(page) || f.name.startsWith("ed_xsmc"), qPrintable(f.name));
            const QRect r(c->mapTo(h.screen, QPoint(0, 0)), c->size());
            // Both rectangles are in the screen's coordinates, taken from mapTo of each widget's
            // origin.
            QVERIFY2(QRect(0, 0, 1024, 768).contains(r), qPrintable(f.name));
            QVERIFY2(QRect(page->mapTo(h.screen, QPoint(0, 0)), page->size()).contains(r), qPrintable(f.name));
        }
    }
}

void TestSettingsScreen::teamCountShowsNameFields()
{
    SettingsHarness h;
    h.screen->tabs->setCurrentIndex(0);
    // Counts 3, 12 and 1 cover a middle value, the maximum and the minimum; with "3", fields 1 to
    // 3 must be visible and 4 to 12 hidden.
    for (const auto &[count, shown] : {std::pair{"3", 3}, {"12", 12}, {"1", 1}}) {
        h.pick("combo_xsgs", count);
        for (int i = 1; i <= 12; ++i)
            QCOMPARE(h.edit(QString("ed_xsmc%1").arg(i))->isVisibleTo(h.screen), i <= shown);
    }
    h.pick("combo_xsgs", "3");
    // A hidden field is still saved: team 12's name is written to fenshu.ini while the team count
    // stays 3.
    h.type("ed_xsmc12", "十二队");
    h.screen->saveButton->click();
    // value(0) yields an empty string when no message was shown, so the comparison fails instead
    // of reading out of range.
    QCOMPARE(h.dialogs.infos.value(0), QString("参数数据已经成功保存！"));
    QVERIFY(h.top() != h.screen);
    QCOMPARE(IniFile(h.fx.path("config/fenshu.ini")).read("参赛队伍", "12号"), QString("十二队"));
    QCOMPARE(h.ctx().settings.teamCount(), 3);
}

void TestSettingsScreen::wiredBoxProjectorAndLeadOnTheSystemTab()
{
    SettingsHarness h;
    // The demo file names none of them: blank fields, box cleared.
    QCOMPARE(h.edit("ed_cksb")->text(), QString());
    QCOMPARE(h.edit("ed_typm")->text(), QString());
    QVERIFY(!h.w<QCheckBox>("Check_qdsjc")->isChecked());
    // The hint names the screens there are to choose from.
    auto *hint = h.screen->findChild<QLabel *>("lab_typm");
    QVERIFY(hint->isVisibleTo(h.screen));
    // The hint numbers the screens from 1, and the primary screen is expected as number 1.
    QVERIFY2(hint->text().contains("1 = " + QGuiApplication::primaryScreen()->name()), qPrintable(hint->text()));
    h.type("ed_cksb", "/dev/ttyUSB0");
    h.type("ed_typm", "HDMI-1");
    h.w<QCheckBox>("Check_qdsjc")->click();
    h.screen->saveButton->click();
    QCOMPARE(h.dialogs.infos.value(0), QString("参数数据已经成功保存！"));
    QCOMPARE(h.ctx().settings.serialDevice(), QString("/dev/ttyUSB0"));
    QCOMPARE(h.ctx().settings.stageScreen(), QString("HDMI-1"));
    // The checked box is stored as "1" in the buzz section.
    QCOMPARE(h.ctx().settings.text(cfg::kBuzz, "显示抢答时间差"), QString("1"));
    // Shown again on the next visit; clearing the device turns the box off.
    h.open();
    QCOMPARE(h.edit("ed_cksb")->text(), QString("/dev/ttyUSB0"));
    QVERIFY(h.w<QCheckBox>("Check_qdsjc")->isChecked());
    h.type("ed_cksb", "");
    h.screen->saveButton->click();
    QCOMPARE(h.ctx().settings.serialDevice(), QString());
    QCOMPARE(h.ctx().settings.stageScreen(), QString("HDMI-1"));
}

void TestSettingsScreen::setAllTimes()
{
    SettingsHarness h;
    // The five countdown fields of round 4; in the demo the second one holds 30.
    const QStringList five = SettingsForm::countdownFieldsOfRound(4);
    QStringList before;
    for (const QString &f : five)
        before << h.edit(f)->text();
    QCOMPARE(before[1], QString("30"));
    // Non-numeric text in the shared time field brings a message and leaves all five fields as
    // they were.
    h.type("ed_tongyitime4", "abc");
    QVERIFY(h.dialogs.infos.contains("你输入的时间格式有错误或者有非法字符，请检查!"));
    for (int i = 0; i < five.size(); ++i)
        QCOMPARE(h.edit(five[i])->text(), before[i]);
    h.dialogs.infos.clear();
    // A valid value is copied into all five fields without any message.
    h.type("ed_tongyitime4", "45");
    QVERIFY(h.dialogs.infos.isEmpty());
    for (const QString &f : five)
        QCOMPARE(h.edit(f)->text(), QString("45"));
    // save() is called directly here rather than through the button.
    h.screen->save();
    for (const QString &key : {"选择题倒计时", "问答题倒计时", "连线题倒计时", "图片题倒计时", "多媒体题倒计时"})
        QCOMPARE(h.ctx().settings.text(cfg::roundSection(4), key), QString("45"));
    // The helper field itself is not stored.
    QVERIFY(!h.config().contains("tongyi"));
}

void TestSettingsScreen::badFieldIsNamedFocusedAndNothingWritten()
{
    SettingsHarness h;
    // The window must be shown for focusWidget to report the edit that received focus.
    h.screen->window()->show();
    const QByteArray before = h.config();
    // The bank's name for round 1 is kept to prove the rename typed below is not applied to the
    // bank when saving fails.
    const QString bankName = *h.ctx().bank->roundNameOfSlot("第一环节");
    h.type("ed_hjmc1", "改过的名字");
    // "三十" is not a number, so validation rejects it; it is inserted whole since it is not ASCII.
    h.type("ed_wdtdjs3", "三十");
    h.screen->saveButton->click();
    QCOMPARE(h.top(), h.screen);
    QCOMPARE(h.dialogs.errors.size(), 1);
    // The error names the round and the field, the tab holding that field becomes current, and
    // focus moves to the edit; neither the config nor the bank changes.
    QVERIFY2(h.dialogs.errors[0].contains("第三环节问答题倒计时"), qPrintable(h.dialogs.errors[0]));
    QCOMPARE(h.screen->tabs->currentWidget()->objectName(), QString("show_hj6cssz"));
    QCOMPARE(h.screen->window()->focusWidget(), h.edit("ed_wdtdjs3"));
    QVERIFY(!h.screen->progressBar->isVisible());
    QCOMPARE(h.config(), before);
    QCOMPARE(*h.ctx().bank->roundNameOfSlot("第一环节"), bankName);
}

void TestSettingsScreen::cancelWritesNothing()
{
    SettingsHarness h;
    const QByteArray before = h.config();
    // Typed but never saved; Cancel closes the screen without writing.
    h.type("ed_jcfz", "500");
    h.screen->cancelButton->click();
    QVERIFY(h.top() != h.screen);
    QCOMPARE(h.config(), before);
    // The next visit shows the stored values again.
    h.open();
    // 100 is the value stored in the demo config.
    QCOMPARE(h.edit("ed_jcfz")->text(), QString("100"));
}

void TestSettingsScreen::escapeAsksBeforeDroppingChanges()
{
    SettingsHarness h;
    const QByteArray before = h.config();
    // Nothing changed: Esc leaves without a question.
    QTest::keyClick(h.edit("ed_jcfz"), Qt::Key_Escape);
    QVERIFY(h.top() != h.screen);
    QVERIFY(h.dialogs.questions.isEmpty());
    // Changed: Esc asks; No keeps the screen and the typed value.
    h.open();
    h.type("ed_jcfz", "500");
    QTest::keyClick(h.edit("ed_jcfz"), Qt::Key_Escape);
    // With no queued yes/no answer the question is answered No, so the screen stays.
    QCOMPARE(h.dialogs.questions.size(), 1);
    QVERIFY2(h.dialogs.questions.last().contains(QStringLiteral("还没有保存")), qPrintable(h.dialogs.questions.last()));
    QCOMPARE(h.top(), h.screen);
    QCOMPARE(h.edit("ed_jcfz")->text(), QString("500"));
    // Typed back to what it was: nothing to lose, no question.
    h.type("ed_jcfz", "100");
    QTest::keyClick(h.edit("ed_jcfz"), Qt::Key_Escape);
    QCOMPARE(h.dialogs.questions.size(), 1);
    QVERIFY(h.top() != h.screen);
    // Yes throws the change away.
    h.open();
    h.type("ed_jcfz", "500");
    // The queued true is taken by the next question and answers Yes.
    h.dialogs.yesNoAnswers << true;
    QTest::keyClick(h.edit("ed_jcfz"), Qt::Key_Escape);
    QCOMPARE(h.dialogs.questions.size(), 2);
    QVERIFY(h.top() != h.screen);
    QCOMPARE(h.config(), before);
}

void TestSettingsScreen::renameOntoQuestionsInTheBankAsks()
{
    SettingsHarness h;
    Bank &bank = *h.ctx().bank;
    // Questions filed under a name no round carries now (an older name).
    for (int i = 0; i < 3; ++i) {
        Question q;
        q.qs = 1;
        q.bshj = QStringLiteral("旧必答题");
        q.tmlx = QStringLiteral("问答题");
        q.tmmc = QStringLiteral("旧题%1").arg(i + 1);
        QVERIFY(bank.append(q));
    }
    const QString round1 = *bank.roundNameOfSlot(QStringLiteral("第一环节"));
    const QByteArray before = h.config();
    // Renaming round 1 onto that name makes the save ask, naming the slot and the count of 3
    // questions.
    h.type("ed_hjmc1", QStringLiteral("旧必答题"));
    h.screen->saveButton->click();
    QCOMPARE(h.dialogs.questions.size(), 1);
    const QString asked = h.dialogs.questions.last();
    QVERIFY2(asked.contains(QStringLiteral("第一环节")) && asked.contains(QStringLiteral("已有 3 道")), qPrintable(asked));
    // No: nothing written, the screen stays.
    QCOMPARE(h.top(), h.screen);
    QCOMPARE(h.config(), before);
    QCOMPARE(*bank.roundNameOfSlot(QStringLiteral("第一环节")), round1);
    // Yes: saved, the old questions now belong to round 1.
    h.dialogs.yesNoAnswers << true;
    // The second click takes the queued Yes, so the save goes ahead and the questions count is 2.
    h.screen->saveButton->click();
    QCOMPARE(h.dialogs.questions.size(), 2);
    QVERIFY(h.top() != h.screen);
    // The bank's slot mapping and the settings both take the new name.
    QCOMPARE(*bank.roundNameOfSlot(QStringLiteral("第一环节")), QStringLiteral("旧必答题"));
    QCOMPARE(h.ctx().settings.roundName(1), QStringLiteral("旧必答题"));
    // A rename onto a name without questions saves without asking.
    h.open();
    h.type("ed_hjmc2", QStringLiteral("全新的名字"));
    h.screen->saveButton->click();
    QCOMPARE(h.dialogs.questions.size(), 2);
    QVERIFY(h.top() != h.screen);
}

void TestSettingsScreen::presetList()
{
    SettingsHarness h;
    QListWidget *list = h.screen->presetList;
    const QStringList before = h.ctx().bank->presets();
    QCOMPARE(list->count(), before.size());
    // A non-number, a negative and zero are each rejected with one message; the second message
    // quotes "-5".
    for (const char *bad : {"abc", "-5", "0"}) {
        h.screen->presetEdit->setText(bad);
        h.screen->addPresetButton->click();
    }
    QCOMPARE(h.dialogs.infos.size(), 3);
    QVERIFY(h.dialogs.infos[1].contains("-5"));
    QCOMPARE(h.ctx().bank->presets(), before);
    // Surrounding spaces are dropped from the stored preset while the edit keeps its text, and two
    // clicks add "777" twice, since duplicates are allowed.
    h.screen->presetEdit->setText(" 777 ");
    h.screen->addPresetButton->click();
    h.screen->addPresetButton->click();
    QCOMPARE(h.screen->presetEdit->text(), QString(" 777 "));
    QCOMPARE(h.ctx().bank->presets().count("777"), 2);
    QCOMPARE(list->findItems("777", Qt::MatchExactly).size(), 2);
    // Deleting one "777" removes both rows but one line only.
    list->setCurrentItem(list->findItems("777", Qt::MatchExactly).first());
    h.screen->deletePresetButton->click();
    QCOMPARE(h.ctx().bank->presets().count("777"), 0);
    QCOMPARE(list->findItems("777", Qt::MatchExactly).size(), 1);
    // Nothing selected: nothing happens.
    list->clearSelection();
    // With no selection the delete button leaves the list length unchanged.
    const int lines = list->count();
    h.screen->deletePresetButton->click();
    QCOMPARE(list->count(), lines);
}

void TestSettingsScreen::rulesPageSavedAndReadBack()
{
    SettingsHarness h;
    SettingsScreen *s = h.screen;
    s->tabs->setCurrentIndex(6);
    // The checks, in order, with nothing chosen.
    s->saveRulesButton->click();
    QCOMPARE(h.dialogs.infos.takeLast(), QString("环节名称没有选择，请检查！"));
    s->choosePage();
    QCOMPARE(h.dialogs.infos.takeLast(), QString("请选择环节名称和规则版面！"));
    h.pick("combo_hjmc", "第三环节");
    h.pick("combo_hjbm", "规则2");
    // Round 3 has no page 2 yet, so the editor is emptied.
    s->choosePage(); // no such page yet: the editor empties
    QVERIFY(s->rulesEditor->toPlainText().isEmpty());
    // The file dialog returns this path; a picture inside the "环节规则" folder is kept by its bare
    // file name.
    h.dialogs.fileAnswer = h.fx.path("环节规则/规则背景.jpg");
    s->backgroundButton->click();
    QCOMPARE(s->rulesBackgroundName(), QString("规则背景.jpg"));
    QVERIFY(!s->rulesBackground->pixmap().isNull());
    h.pick("combo_font", "黑体");
    h.pick("combo_color", "黄色");
    s->rulesSizeBox->setValue(36);
    s->rulesEditor->setPlainText("第一行\n第二行");
    // Size and colour apply to the editor at once; "黄色" shows as RGB 255, 255, 0.
    QCOMPARE(s->rulesEditor->font().pointSize(), 36);
    QCOMPARE(s->rulesEditor->palette().color(QPalette::Text), QColor(255, 255, 0));
    QVERIFY(QDir(ProgramFolderFixture::binaryDir()).mkpath("grabs"));
    s->grab().save(QDir(ProgramFolderFixture::binaryDir()).filePath("grabs/settings_rules_preview.png"));
    s->saveRulesButton->click();
    QCOMPARE(h.dialogs.infos.takeLast(), QString("环节规则保存成功！"));
    // After saving, the editor is cleared and the round combo reset to -1, so the pair is picked
    // again below.
    QVERIFY(s->rulesEditor->toPlainText().isEmpty());
    QCOMPARE(s->rulesRoundCombo->currentIndex(), -1);
    // Saved twice: still one row for the pair.
    h.pick("combo_hjmc", "第三环节");
    h.pick("combo_hjbm", "规则2");
    s->rulesEditor->setPlainText("第一行\n第二行");
    s->saveRulesButton->click();
    QSqlQuery q(BankTestAccess::database(*h.ctx().bank));
    // Rows are keyed by round number and page number ("第三环节" gives '3', "规则2" gives '2'); one row
    // after two saves shows the second save replaced the first.
    QVERIFY(q.exec("select count(*) from guize where bshj='3' and gzbz='2'") && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    const auto page = h.ctx().bank->rulesPage("3", "2");
    QVERIFY(page);
    // Lines are stored with CRLF endings plus a trailing CRLF, and read back into the editor
    // without the trailing newline.
    QCOMPARE(page->gznr, QString("第一行\r\n第二行\r\n"));
    QCOMPARE(page->ziti, QString("黑体"));
    QCOMPARE(page->yanse, QString("65535"));
    QCOMPARE(page->daxiao, QString("36"));
    QCOMPARE(page->yinying, QString("2"));
    QCOMPARE(page->bjtppath, QString("规则背景.jpg"));
    // Read back into the editor.
    s->rulesSizeBox->setValue(20);
    h.pick("combo_color", "白色");
    h.pick("combo_hjmc", "第三环节");
    h.pick("combo_hjbm", "规则2");
    s->choosePage();
    QCOMPARE(s->rulesEditor->toPlainText(), QString("第一行\n第二行"));
    QCOMPARE(s->rulesSizeBox->value(), 36);
    QCOMPARE(s->rulesColourCombo->currentText(), QString("黄色"));
    QCOMPARE(s->rulesFontCombo->currentText(), QString("黑体"));
}

void TestSettingsScreen::rulesBackgroundMustLieInItsFolder()
{
    SettingsHarness h;
    // picture() puts an image in the fixture folder; choosing one outside "环节规则" is refused with a
    // message naming that folder.
    h.picture("系统图片/别处.png");
    h.dialogs.fileAnswer = h.fx.path("系统图片/别处.png");
    h.screen->backgroundButton->click();
    QVERIFY(h.dialogs.infos.takeLast().contains("环节规则"));
    QVERIFY(h.screen->rulesBackgroundName().isEmpty());
    // A page naming a picture that is not there loads the rest and says so.
    RulesPage p{"1", "3", "文字", "宋体", "255", "30", "2", "../系统图片/主界面.jpg"};
    QVERIFY(h.ctx().bank->replaceRulesPage(p));
    h.pick("combo_hjmc", "第一环节");
    h.pick("combo_hjbm", "规则3");
    h.screen->choosePage();
    // One error is shown, the background stays empty and the text still loads.
    QCOMPARE(h.dialogs.errors.size(), 1);
    QVERIFY(h.screen->rulesBackground->pixmap().isNull());
    QCOMPARE(h.screen->rulesEditor->toPlainText(), QString("文字"));
}

void TestSettingsScreen::savedSettingsReachTheControlScreenAndClients()
{
    SettingsHarness h;
    h.type("ed_xsmc1", "雄鹰队");
    h.type("ed_jcfz", "500");
    h.type("ed_hjmc1", "开场必答");
    // F9 becomes round 1's hotkey on the control screen.
    h.pick("combo_kjj1", "F9");
    // Choosing the fourth radio button is stored as buzz mode 3.
    h.screen->findChild<QRadioButton *>("check_4")->click();
    h.screen->saveButton->click();
    QVERIFY(h.top() != h.screen);
    QCOMPARE(h.ctx().settings.buzzMode(), 3);
    QVERIFY(h.openControl());
    // Cleared so that only the two messages from the clicks below are counted.
    h.broadcaster.sent.clear();
    h.control()->findChild<QAbstractButton *>("SpeedButton20")->click();
    h.control()->findChild<QAbstractButton *>("SpeedButton7")->click();
    QCOMPARE(h.broadcaster.sent.size(), 2);
    QCOMPARE(h.broadcaster.sent[0].text(NetRecord::Cmd), QString("dwmc"));
    // The team names message starts with the team count 6 and then the first team's new name.
    QVERIFY(h.broadcaster.sent[0].text(NetRecord::Text).startsWith("6|雄鹰队|"));
    QCOMPARE(h.broadcaster.sent[1].text(NetRecord::Cmd), QString("ORDER"));
    // The order message starts with the team count and then the new base score 500 for each team.
    QVERIFY(h.broadcaster.sent[1].text(NetRecord::Text).startsWith("6|500|500"));
    QCOMPARE(h.control()->roundHotkeys[0], QString("F9"));
    // The round screen takes the new round name when the round is entered.
    QVERIFY(h.enterRound(1));
    QCOMPARE(h.ctx().state.current_round_name, QString("开场必答"));
    QCOMPARE(*h.ctx().bank->roundNameOfSlot("第一环节"), QString("开场必答"));
}

// QTEST_MAIN creates the application and runs every slot; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSettingsScreen)
#include "tst_settings_screen.moc"
