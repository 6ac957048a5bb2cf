// The import screen and the export panel, driven like an operator would: real
// bank file, real fixture files, scripted dialogs, offscreen widgets.
#include "common/text_codec.h"
#include "host/bank/bank.h"
#include "host/bank/question_transfer.h"
#include "host/bank/source_readers.h"
#include "host/bank/ui/export_panel.h"
#include "host/bank/ui/import_screen.h"
#include "host/bank/ui/question_maintenance_screen.h"
#include "host/shell/launcher.h"
#include "tests/show/tst_show_main_harness.h"
#include "host/kit/app_context.h"
#include "host/kit/screen.h"
#include "tests/support/bank_test_access.h"
#include "tests/support/fixture.h"
#include "tests/support/import_fixtures.h"
#include "tests/support/scripted_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

class TestImportScreen : public QObject {
    Q_OBJECT
private slots:
    void legacyBankThroughTheScreen();
    void oneImportAtATime();
    void doubleImportThroughTheScreen();
    void importedQuestionsPlayInTheRound();
    void replaceNeedsRowsOfTheChosenGroup();
    void sheetWithoutLooksPlaysInTheRound();
    void exportPanelCopiesAndSavesSheet();
};

namespace {
struct Rig {
    ProgramFolderFixture fx;
    ScriptedDialogs dialogs;
    Bank bank;
    AppContext ctx;
    ShowWindow window;
    Rig() : ctx(fx.root())
    {
        fx.copyDefaultFolder();
        bank.open(ctx.folder.database());
        // The demo bank of the default program folder.
        QFile demo(ProgramFolderFixture::sourceDir() + "/assets/demo_bank.sql");
        if (demo.open(QIODevice::ReadOnly))
            bank.runScript(QString::fromUtf8(demo.readAll()));
        ctx.bank = &bank;
        ctx.bankOpen = true;
        ctx.dialogs = &dialogs;
        ctx.stack = window.stack();
        window.setGeometry(0, 0, 1024, 768);
    }
    int count(const QString &where = {})
    {
        QSqlQuery q(BankTestAccess::database(bank));
        q.exec("select count(*) from tiku " + where);
        return q.next() ? q.value(0).toInt() : -1;
    }
};

template <class T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qWarning("no widget %s", name);
    return c;
}

void click(QWidget *w, const char *name) { QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton); }

int rows(QWidget *w, const char *grid) { return child<QTableView>(w, grid)->model()->rowCount(); }

void grabTo(QWidget *w, const QString &name)
{
    w->grab().save(ProgramFolderFixture::binaryDir() + "/" + name);
}
} // namespace

void TestImportScreen::legacyBankThroughTheScreen()
{
    Rig rig;
    auto *screen = new ImportScreen(rig.ctx);
    rig.window.stack()->adopt(screen);
    QVERIFY(rig.window.stack()->push(screen));
    rig.window.show();

    // Import before a source is chosen is refused with a message.
    click(screen, "Button3");
    QCOMPARE(rig.dialogs.infos.last(), QStringLiteral("请先点击“选择数据源”，选择要导入的题库或表格文件！"));
    QVERIFY(!child<QWidget>(screen, "panel_ts")->isVisible());

    rig.dialogs.fileAnswer = importfx::fixture("legacy-bank-locked.mdb");
    click(screen, "Button1");
    QTRY_VERIFY(!screen->isBusy());
    QVERIFY(screen->source());
    QCOMPARE(rows(screen, "DBGridEh1"), 45);

    // The demo folder names round 3 抽题答题; the source calls its round 3
    // 抢答题: matched by name, the query finds nothing there.
    child<QSpinBox>(screen, "ed_qs")->setValue(1);
    child<QComboBox>(screen, "Combo_hjlx")->setCurrentText("第三环节");
    QCOMPARE(child<QLineEdit>(screen, "ed_hjmc")->text(), QStringLiteral("抽题答题"));
    click(screen, "Button2");
    QCOMPARE(rows(screen, "DBGridEh1"), 0);
    click(screen, "Button3");
    QVERIFY(child<QWidget>(screen, "panel_ts")->isVisible());
    click(screen, "Button5");
    QCOMPARE(rig.dialogs.infos.last(), QStringLiteral("请点击查询数据后，再进行题目的导入"));

    // The whole bank: round names taken over, every question appended.
    const int before = rig.count();
    rig.dialogs.yesNoAnswers << true;
    click(screen, "Button8");
    QVERIFY(rig.dialogs.questions.last().contains("legacy-bank-locked.mdb"));
    QTRY_VERIFY(!screen->isBusy());
    QVERIFY2(rig.dialogs.infos.last().contains(QStringLiteral("导入 44 道题")), qPrintable(rig.dialogs.infos.last()));
    QCOMPARE(rig.count(), before + 44);
    QCOMPARE(child<QLineEdit>(screen, "ed_hjmc")->text(), QStringLiteral("抢答题"));
    QCOMPARE(rig.ctx.settings.roundName(3), QStringLiteral("抢答题"));

    // Replace issue 1's round 1 with the source's six questions.
    child<QComboBox>(screen, "Combo_hjlx")->setCurrentText("第一环节");
    click(screen, "Button2");
    QCOMPARE(rows(screen, "DBGridEh1"), 6);
    QCOMPARE(rows(screen, "DBGridEh2"), 6);
    click(screen, "Button3");
    click(screen, "Button5");
    QVERIFY(child<QProgressBar>(screen, "ts_jd")->isVisible());
    QTRY_VERIFY(!screen->isBusy());
    QCOMPARE(rig.dialogs.infos.last(), QStringLiteral("题目已经成功导入到第 1 期题库中！"));
    QCOMPARE(rig.count("where qs=1 and bshj='必答题'"), 6);
    QVERIFY(!child<QWidget>(screen, "panel_ts")->isVisible());

    // Slot 6 lists the point values of the settings and question numbers.
    child<QComboBox>(screen, "Combo_hjlx")->setCurrentText("第六环节");
    auto *values = child<QComboBox>(screen, "Combo_fzlx");
    QCOMPARE(values->itemText(2), QStringLiteral("20"));
    values->setCurrentText("30");
    click(screen, "Button2");
    QCOMPARE(rows(screen, "DBGridEh1"), 2);
    QCOMPARE(rows(screen, "DBGridEh2"), 2);
    grabTo(&rig.window, "import_screen.png");
}

void TestImportScreen::oneImportAtATime()
{
    Rig rig;
    auto *screen = new ImportScreen(rig.ctx);
    rig.window.stack()->adopt(screen);
    QVERIFY(rig.window.stack()->push(screen));
    screen->openSource(importfx::fixture("legacy-bank.mdb"));
    QTRY_VERIFY(!screen->isBusy());
    child<QSpinBox>(screen, "ed_qs")->setValue(2);
    rig.ctx.bank->setRoundName("第一环节", "必答题");
    child<QComboBox>(screen, "Combo_hjlx")->setCurrentText("第一环节");
    click(screen, "Button2");
    QCOMPARE(rows(screen, "DBGridEh1"), 5);
    click(screen, "Button3");
    // Append, then at once (before the work could finish) every other way
    // of starting an import: none of them starts a second one.
    click(screen, "Button6");
    QVERIFY(screen->isBusy());
    QVERIFY(!child<QPushButton>(screen, "Button5")->isEnabled());
    screen->importGroup(ImportMode::Append);
    screen->importGroup(ImportMode::Replace);
    rig.dialogs.yesNoAnswers << true;
    screen->importWholeSource();
    screen->exitScreen();
    QCOMPARE(rig.dialogs.infos.last(), QStringLiteral("正在导入，请等导入完成后再退出。"));
    QVERIFY(rig.window.stack()->top() == screen);
    QTRY_VERIFY(!screen->isBusy());
    // Four questions of known kinds; the unknown kind left its number unused.
    QCOMPARE(rig.count("where qs=2 and bshj='必答题'"), 4);
    QVERIFY(rig.dialogs.infos.contains(QStringLiteral("题目已经成功导入到第 2 期题库中！")));
    QVERIFY2(rig.dialogs.infos.last().contains(QStringLiteral("判断题")), qPrintable(rig.dialogs.infos.last()));
    screen->exitScreen();
    QVERIFY(rig.window.stack()->top() != screen);
}

void TestImportScreen::doubleImportThroughTheScreen()
{
    Rig rig;
    auto *screen = new ImportScreen(rig.ctx);
    rig.window.stack()->adopt(screen);
    QVERIFY(rig.window.stack()->push(screen));
    rig.window.show();
    screen->openSource(importfx::fixture("legacy-bank.mdb"));
    QTRY_VERIFY(!screen->isBusy());
    rig.ctx.bank->setRoundName("第一环节", "必答题");
    child<QSpinBox>(screen, "ed_qs")->setValue(2);
    child<QComboBox>(screen, "Combo_hjlx")->setCurrentText("第一环节");
    auto append = [&] {
        click(screen, "Button2");
        click(screen, "Button3");
        click(screen, "Button6");
        QTRY_VERIFY(!screen->isBusy());
    };
    auto *keep = child<QCheckBox>(screen, "chk_keepdup");
    QVERIFY(keep->isVisible() && !keep->isChecked());
    append();
    QCOMPARE(rig.count("where qs=2 and bshj='必答题'"), 4);

    // The same group again: nothing added, no word of success, and the
    // duplicates counted for the issue and round.
    rig.dialogs.infos.clear();
    append();
    QCOMPARE(rig.count("where qs=2 and bshj='必答题'"), 4);
    QVERIFY(!rig.dialogs.infos.contains(QStringLiteral("题目已经成功导入到第 2 期题库中！")));
    QVERIFY(rig.dialogs.infos.contains(QStringLiteral("没有导入新题，第 2 期题库中没有增加题目。")));
    const QString notes = rig.dialogs.infos.last();
    QVERIFY2(notes.contains(QStringLiteral("跳过 4 道重复的题")) && notes.contains(QStringLiteral("  第 2 期 必答题：4 道")),
             qPrintable(notes));
    grabTo(&rig.window, "import_screen_duplicates.png");

    // Ticked: written all the same.
    keep->setChecked(true);
    append();
    QCOMPARE(rig.count("where qs=2 and bshj='必答题'"), 8);
    QVERIFY(rig.dialogs.infos.contains(QStringLiteral("题目已经成功导入到第 2 期题库中！")));
    QVERIFY2(rig.dialogs.infos.last().contains(QStringLiteral("保留 4 道重复的题")), qPrintable(rig.dialogs.infos.last()));
}

void TestImportScreen::importedQuestionsPlayInTheRound()
{
    // The whole way a crew goes: launcher, maintenance, import, and the
    // round screen playing what came in, without touching a file.
    ShowHarness h;
    // The demo bank of the default program folder (its round 1 is 必答题, as the source's).
    QFile demo(ProgramFolderFixture::sourceDir() + "/assets/demo_bank.sql");
    QVERIFY(demo.open(QIODevice::ReadOnly) && h.ctx().bank->runScript(QString::fromUtf8(demo.readAll())));
    qobject_cast<LauncherScreen *>(h.program->screen("Tfrm_main"))->openTile(1);
    auto *maintenance = qobject_cast<MaintenanceScreen *>(h.top());
    QVERIFY(maintenance);
    maintenance->issueBox->setValue(3);
    QCOMPARE(h.ctx().state.current_issue, QStringLiteral("3"));
    child<QPushButton>(maintenance, "Button3")->click();
    auto *screen = qobject_cast<ImportScreen *>(h.top());
    QVERIFY(screen);
    // The import starts at the issue in play and reaches no issue that the
    // maintenance screen (and so the round screen) cannot choose.
    auto *issue = child<QSpinBox>(screen, "ed_qs");
    QCOMPARE(issue->value(), 3);
    QCOMPARE(issue->maximum(), maintenance->issueBox->maximum());

    screen->openSource(importfx::fixture("legacy-bank.mdb"));
    QTRY_VERIFY(!screen->isBusy());
    issue->setValue(1);
    child<QComboBox>(screen, "Combo_hjlx")->setCurrentText("第一环节");
    child<QPushButton>(screen, "Button2")->click();
    QCOMPARE(rows(screen, "DBGridEh1"), 6);
    child<QPushButton>(screen, "Button3")->click();
    child<QPushButton>(screen, "Button5")->click();
    QTRY_VERIFY(!screen->isBusy());
    QVERIFY(h.dialogs.infos.contains(QStringLiteral("题目已经成功导入到第 1 期题库中！")));
    // Issue 3 is in play: the crew is told how to play issue 1.
    QVERIFY2(h.dialogs.infos.last().contains(QStringLiteral("把期数改为 1")), qPrintable(h.dialogs.infos.last()));
    screen->exitScreen();
    QCOMPARE(h.top(), maintenance);
    maintenance->issueBox->setValue(1);
    maintenance->closeScreen();

    QVERIFY(h.enterRound(1));
    h.key(h.round()->focusHolder(), Qt::Key_Up);
    QString shown;
    for (const NetRecord &r : h.broadcaster.sent)
        if (r.isCommand("timu")) // the text travels in three parts, cut byte-wise
            shown = gbkDecode(r.raw(NetRecord::Part1) + r.raw(NetRecord::Part2) + r.raw(NetRecord::Part3));
    QVERIFY2(shown.contains(QStringLiteral("我国现行宪法是哪一年通过的")), qPrintable(shown));
    QVERIFY(h.dialogs.errors.isEmpty());
}

void TestImportScreen::replaceNeedsRowsOfTheChosenGroup()
{
    Rig rig;
    for (int i = 0; i < 2; ++i) {
        Question q;
        q.qs = 1;
        q.bshj = QStringLiteral("抽题答题");
        q.tmlx = QStringLiteral("问答题");
        q.tmmc = QStringLiteral("host %1").arg(i + 1);
        QVERIFY(rig.bank.append(q));
    }
    auto *screen = new ImportScreen(rig.ctx);
    rig.window.stack()->adopt(screen);
    QVERIFY(rig.window.stack()->push(screen));
    auto *issue = child<QSpinBox>(screen, "ed_qs");
    issue->setValue(1);
    child<QComboBox>(screen, "Combo_hjlx")->setCurrentText("第三环节");
    // The source opened after the choice: the grid shows all of it, none of
    // it issue 1's 抽题答题. Replace refuses and deletes nothing.
    screen->openSource(importfx::fixture("legacy-bank.mdb"));
    QTRY_VERIFY(!screen->isBusy());
    QCOMPARE(rows(screen, "DBGridEh1"), 45);
    click(screen, "Button3");
    click(screen, "Button5");
    QTRY_VERIFY(!screen->isBusy());
    QVERIFY(!rig.dialogs.errors.isEmpty());
    QVERIFY2(rig.dialogs.errors.last().contains(QStringLiteral("数据源中没有第 1 期“抽题答题”的题")),
             qPrintable(rig.dialogs.errors.last()));
    QCOMPARE(rig.count("where qs=1 and bshj='抽题答题'"), 2);
    // A query fills both grids; another issue empties them until the next query.
    child<QComboBox>(screen, "Combo_hjlx")->setCurrentText("第一环节");
    click(screen, "Button2");
    QCOMPARE(rows(screen, "DBGridEh1"), 6);
    issue->setValue(2);
    QCOMPARE(rows(screen, "DBGridEh1"), 0);
    QCOMPARE(rows(screen, "DBGridEh2"), 0);
    click(screen, "Button5");
    QCOMPARE(rig.dialogs.infos.last(), QStringLiteral("请点击查询数据后，再进行题目的导入"));
}

void TestImportScreen::sheetWithoutLooksPlaysInTheRound()
{
    ShowHarness h;
    QFile demo(ProgramFolderFixture::sourceDir() + "/assets/demo_bank.sql");
    QVERIFY(demo.open(QIODevice::ReadOnly) && h.ctx().bank->runScript(QString::fromUtf8(demo.readAll())));
    // A sheet another program wrote: no font, size or colour columns.
    h.fx.writeBytes("外来.csv", QStringLiteral("期数,环节名称,题目类型,题目名称,答案内容\r\n"
                                               "7,必答题,问答题,第一道外来题,甲\r\n"
                                               "7,必答题,问答题,第二道外来题,乙\r\n"
                                               "7,必答题,问答题,第三道外来题,丙\r\n")
                                    .toUtf8());
    QTemporaryFile out;
    QVERIFY(out.open());
    FILE *o = fdopen(dup(out.handle()), "w");
    QCOMPARE(runImportBankCommand(h.fx.root(), h.fx.path("外来.csv"), o, stderr), 0);
    fclose(o);
    h.ctx().state.current_issue = QStringLiteral("7");
    QVERIFY(h.enterRound(1));
    auto shownTexts = [&] {
        QStringList shown;
        for (const NetRecord &r : h.broadcaster.sent)
            if (r.isCommand("timu"))
                shown << gbkDecode(r.raw(NetRecord::Part1) + r.raw(NetRecord::Part2) + r.raw(NetRecord::Part3));
        return shown;
    };
    h.key(h.round()->focusHolder(), Qt::Key_Up);
    QCOMPARE(shownTexts().size(), 1);
    QVERIFY2(shownTexts().last().contains(QStringLiteral("外来题")), qPrintable(shownTexts().join('|')));
    QVERIFY2(h.dialogs.errors.isEmpty(), qPrintable(h.dialogs.errors.join('|')));

    // Looks emptied in the bank after the import: shown in the default look.
    QSqlQuery q(BankTestAccess::database(*h.ctx().bank));
    QVERIFY(q.exec("update tiku set tmsize=null, tmcolor='', dafont=null where qs=7 and tmyes=0"));
    h.key(h.round()->focusHolder(), Qt::Key_Up);
    QCOMPARE(shownTexts().size(), 2);
    QVERIFY(h.dialogs.errors.isEmpty());
    // A malformed look still stops the question, with a message.
    QVERIFY(q.exec("update tiku set tmsize='大' where qs=7 and tmyes=0"));
    h.key(h.round()->focusHolder(), Qt::Key_Up);
    QCOMPARE(shownTexts().size(), 2);
    QCOMPARE(h.dialogs.errors.size(), 1);
    QVERIFY2(h.dialogs.errors.last().contains(QStringLiteral("题目字号")), qPrintable(h.dialogs.errors.last()));
}

void TestImportScreen::exportPanelCopiesAndSavesSheet()
{
    Rig rig;
    QWidget host;
    host.resize(1024, 768);
    ExportPanel panel(rig.ctx, &host);
    panel.move(300, 250);
    QList<qint64> selected, listed;
    QSqlQuery q(BankTestAccess::database(rig.bank));
    q.exec("select rowid from tiku where qs=0 and bshj='必答题' order by ctsx");
    while (q.next())
        listed << q.value(0).toLongLong();
    QVERIFY(listed.size() >= 3);
    selected = {listed[2], listed[0]};
    panel.selectedRows = [&] { return selected; };
    panel.listedRows = [&] { return listed; };
    host.show();

    panel.open("0", "第一环节");
    QVERIFY(panel.isVisible());
    QVERIFY(!child<QComboBox>(&panel, "combo_dc_fzlx")->isVisible());
    auto *slot = child<QComboBox>(&panel, "combo_dc_hjlx");
    slot->setCurrentText("第八环节");
    QCOMPARE(child<QComboBox>(&panel, "combo_dc_fzlx")->count(), 56);
    // Round 8 with no tile chosen: the button does nothing.
    const int infos = int(rig.dialogs.infos.size());
    click(&panel, "but_daochu");
    QCOMPARE(rig.dialogs.infos.size(), infos);
    // Choosing round 6 twice leaves the numbers 1..25 once.
    slot->setCurrentText("第六环节");
    slot->setCurrentText("第一环节");
    slot->setCurrentText("第六环节");
    QCOMPARE(child<QComboBox>(&panel, "combo_dcth")->count(), 25);
    child<QSpinBox>(&panel, "ed_dc_qs")->setValue(7);
    child<QComboBox>(&panel, "combo_dc_fzlx")->setCurrentText("20");
    click(&panel, "but_daochu");
    QCOMPARE(rig.dialogs.infos.last(), QStringLiteral("请选择题号！"));
    child<QComboBox>(&panel, "combo_dcth")->setCurrentText("3");
    grabTo(&host, "export_panel.png");
    click(&panel, "but_daochu");
    QCOMPARE(rig.dialogs.infos.last(), QStringLiteral("题目已经成功导出到第 7 期题库中！"));
    QVERIFY(!panel.isVisible());
    QSqlQuery copies(BankTestAccess::database(rig.bank));
    copies.exec("select tmfz, th, ctsx, tmmc from tiku where qs=7 order by ctsx");
    QStringList got;
    while (copies.next())
        got << QStringLiteral("%1/%2/%3").arg(copies.value(0).toString(), copies.value(1).toString(), copies.value(2).toString());
    QCOMPARE(got, (QStringList{"20/3/1", "20/3/2"}));

    // Nothing selected.
    panel.open("0", "第一环节");
    selected.clear();
    slot->setCurrentText("第三环节");
    click(&panel, "but_daochu");
    QCOMPARE(rig.dialogs.infos.last(), QStringLiteral("你没有选择题目，请检查！"));

    // The listed questions as an .xlsx file.
    rig.dialogs.saveAnswer = rig.fx.path("round1.xlsx");
    QSignalSpy written(&panel, &ExportPanel::sheetWritten);
    click(&panel, "but_dcbg");
    QTRY_COMPARE(written.size(), 1);
    SourceProblem p;
    const auto back = sources::read(rig.fx.path("round1.xlsx"), &p);
    QVERIFY2(back, qPrintable(p.message()));
    QCOMPARE(back->questions.size(), listed.size());

    // Every round of the issue the maintenance screen shows, in one file:
    // the name's suffix chooses the kind (.xlsx without one).
    const QList<QPair<QString, QString>> names{{"issue0.xlsx", "issue0.xlsx"}, {"issue0.CSV", "issue0.CSV"}, {"whole", "whole.xlsx"}};
    for (const auto &[answer, file] : names) {
        rig.dialogs.saveAnswer = rig.fx.path(answer);
        const qsizetype before = written.size();
        click(&panel, "but_dczq");
        QTRY_COMPARE(written.size(), before + 1);
        QCOMPARE(rig.fx.readBytes(file).startsWith("\xEF\xBB\xBF"), file.endsWith(".CSV"));
        const auto issue = sources::read(rig.fx.path(file), &p);
        QVERIFY2(issue, qPrintable(p.message()));
        QCOMPARE(issue->questions.size(), rig.count("where qs=0"));
        QVERIFY(rig.dialogs.infos.last().contains(file));
    }
}

QTEST_MAIN(TestImportScreen)
#include "tst_import_screen.moc"
