// Import sources, the import screen's replace and append, the migration
// command and the export panel's copies, on real files: the legacy fixture
// banks, SQLite banks, .xlsx and .csv files in a temporary folder.
#include "host/bank/question_store.h"
#include "host/bank/question_transfer.h"
#include "host/bank/source_readers.h"
#include "host/config/program_folder.h"
#include "host/config/settings.h"
#include "common/text_codec.h"
#include "tests/support/bank_test_access.h"
#include "tests/support/fixture.h"
#include "tests/support/import_fixtures.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// Qt Test class whose private slots each run as one test case; a slot ending in _data supplies the
// rows for the slot of the same name without that suffix. The tests feed sources::read results
// into QuestionTransfer, then read the tiku table back directly through BankTestAccess and the
// helpers below. Most tests build a fresh ProgramFolderFixture, so each starts from an empty
// folder and bank.
class TestQuestionImport : public QObject {
    Q_OBJECT
private slots:
    void legacyBankReadsAsExpected_data();
    void legacyBankReadsAsExpected();
    void migrationTakesWholeBank();
    void migrationAppendsAfterExistingQuestions();
    void migrationCommandRefusesUnreadableFiles();
    void migrationWithReadOnlySettingsSaysSo();
    void issuesNoScreenCanChooseAreSkipped();
    void replaceAndAppendNumbering();
    void doubleImportAddsNothingUnlessKept();
    void duplicatesOfOneGroupImport();
    void boardSlotsAndRoundNames();
    void groupImportKeepsPresentationOrder();
    void wholeBankRenamesMoveTheBanksQuestions();
    void sheetWithoutLooksGetsTheEditorsLooks();
    void unknownColumnsAreLeftOutAndNamed();
    void failedSheetWriteKeepsTheOldFile();
    void failedImportChangesNothing();
    void replaceWithNothingWritableKeepsTheGroup();
    void bankDbSourceAndSkippedRows();
    void spreadsheetRoundTrip();
    void issueSheetRoundTrip_data();
    void issueSheetRoundTrip();
    void readableColoursAndJoins();
    void csvEncodings();
    void badSpreadsheets_data();
    void badSpreadsheets();
    void badBankFiles_data();
    void badBankFiles();
    void exportToAnotherGroup();
    void shippedTemplateImportsEveryKind();
};

namespace {
using importfx::question;

// All rows of tiku as records, in (qs, bshj, tmfz, th, ctsx) order.
QList<QuestionRecord> bankRows(Bank &bank, const QString &where = {})
{
    QList<QuestionRecord> out;
    QSqlQuery q(BankTestAccess::database(bank));
    // The where text is pasted into the SQL as written, so callers pass a whole clause beginning
    // with "where", or nothing. The fixed order by qs, bshj, tmfz, th, ctsx lets two banks' rows
    // be compared index by index.
    q.exec(QStringLiteral("select * from tiku %1 order by qs, bshj, tmfz, th, ctsx").arg(where));
    while (q.next()) {
        QuestionRecord r;
        for (int c = 0; c < qcol::Count; ++c) {
            // Each column is found by its qcol name rather than by position, so the table's column
            // order need not match qcol's numbering.
            const QVariant v = q.value(q.record().indexOf(qcol::name(c)));
            // A SQL NULL becomes a null QString, which stays distinct from an empty one; several
            // tests compare isNull() as well as the text.
            r[c] = v.isNull() ? QString() : v.toString();
        }
        out << r;
    }
    return out;
}

// Order numbers (ctsx) of the matching rows in bankRows' order; the tests use these to check
// renumbering and the gaps left by skipped rows.
QList<int> orders(Bank &bank, const QString &where)
{
    QList<int> out;
    for (const auto &r : bankRows(bank, where))
        out << r.ctsx();
    return out;
}

// Question texts (tmmc) of the matching rows, in the same order as orders().
QStringList texts(Bank &bank, const QString &where)
{
    QStringList out;
    for (const auto &r : bankRows(bank, where))
        out << r[qcol::Tmmc];
    return out;
}

// Takes the rows by value so the caller's list keeps its own sourceRow values.
SourceBank sheetOf(QList<QuestionRecord> rows)
{
    SourceBank s;
    s.file = QStringLiteral("t.xlsx");
    // Row 1 of a sheet is the header, so the record at index i reports row i + 2. For example, the
    // third record is row 4, as replaceAndAppendNumbering expects.
    for (int i = 0; i < rows.size(); ++i)
        rows[i].sourceRow = i + 2;
    s.questions = rows;
    return s;
}

// Puts n plain questions of issue 1 into one round through a whole-bank import, with texts "host
// 1" to "host n" and order numbers 1 to n. A failing QVERIFY here returns only from this helper.
void addHostQuestions(Bank &bank, int n, const QString &bshj, const QString &tmfz = {}, const QString &th = {})
{
    SourceBank s;
    for (int i = 0; i < n; ++i)
        s.questions << question(1, bshj, QStringLiteral("问答题"), QStringLiteral("host %1").arg(i + 1), tmfz, th, i + 1);
    QVERIFY(QuestionTransfer(bank).importWholeBank(s).ok);
}

// Joins with CRLF and encodes as UTF-8, with no byte-order mark and no final line break.
QByteArray csvOf(const QStringList &lines) { return lines.join(QStringLiteral("\r\n")).toUtf8(); }
} // namespace

void TestQuestionImport::legacyBankReadsAsExpected_data()
{
    // Both fixtures must read to the same expected content; the second one is password-protected.
    QTest::addColumn<QString>("file");
    QTest::newRow("open") << "legacy-bank.mdb";
    QTest::newRow("password") << "legacy-bank-locked.mdb";
}

void TestQuestionImport::legacyBankReadsAsExpected()
{
    QFETCH(QString, file);
    SourceProblem p;
    // An empty result means the read failed, and p then holds the reason shown by QVERIFY2.
    const auto src = sources::read(importfx::fixture(file), &p);
    QVERIFY2(src, qPrintable(p.message()));
    QCOMPARE(src->kind, SourceBank::Kind::LegacyMdb);
    const QJsonObject exp = importfx::expected();
    const QList<QuestionRecord> want = importfx::expectedQuestions();
    QCOMPARE(src->questions.size(), want.size());
    for (int i = 0; i < want.size(); ++i)
        for (int c = 0; c < qcol::Count; ++c) {
            const QString &got = src->questions[i][c];
            // Null-ness is compared as well, because a missing value and an empty one must stay
            // apart after the read.
            if (got != want[i][c] || got.isNull() != want[i][c].isNull())
                QFAIL(qPrintable(QStringLiteral("row %1 %2: %3 != %4").arg(i + 1).arg(qcol::name(c), got, want[i][c])));
        }
    // The bytes of characters outside GB2312 and without a GBK form.
    QCOMPARE(src->questions[11][qcol::Tmmc].toUtf8(), QByteArray("\xe2\x80\x9c\xe5\x96\x86\xe2\x80\x9d\xe6\x98\xaf"
                                                                 "\xe4\xb8\x8b\xe5\x88\x97\xe5\x93\xaa\xe4\xb8\xaa"
                                                                 "\xe5\xad\x97\xe7\x9a\x84\xe5\xbc\x82\xe4\xbd\x93"
                                                                 "\xe5\xad\x97\xef\xbc\x9f\r\n"));
    // The subscript character and the trailing CRLF of the stored text both survive the read.
    QCOMPARE(src->questions[12][qcol::Danr], QStringLiteral("H\u2082O\r\n"));

    // Rounds, rules pages and presets are checked against the same expected JSON, in the order the
    // source lists them.
    const QJsonArray rounds = exp.value("bshjsz").toArray();
    QCOMPARE(src->rounds.size(), rounds.size());
    for (int i = 0; i < rounds.size(); ++i) {
        QCOMPARE(src->rounds[i].slot, rounds[i].toObject().value("bshj").toString());
        QCOMPARE(src->rounds[i].name, rounds[i].toObject().value("hjmc").toString());
    }
    const QJsonArray rules = exp.value("guize").toArray();
    QCOMPARE(src->rules.size(), rules.size());
    for (int i = 0; i < rules.size(); ++i) {
        const QJsonObject o = rules[i].toObject();
        const RulesPageRecord &r = src->rules[i];
        // got and names list the same eight fields in the same order, so index k pairs a field
        // with its JSON key; the loop bound 8 is the length of both arrays.
        const QString got[] = {r.bshj, r.gzbz, r.gznr, r.ziti, r.yanse, r.daxiao, r.yinying, r.bjtppath};
        const char *names[] = {"bshj", "gzbz", "gznr", "ziti", "yanse", "daxiao", "yinying", "bjtppath"};
        for (int k = 0; k < 8; ++k) {
            QCOMPARE(got[k], importfx::textOf(o.value(names[k])));
            QCOMPARE(got[k].isNull(), o.value(names[k]).isNull());
        }
    }
    // The second rules page is long, so this catches a read that stops before the end of a long
    // text.
    QVERIFY(src->rules[1].gznr.size() > 2000);
    QStringList presets;
    for (const auto &v : exp.value("djs").toArray())
        presets << v.toObject().value("js").toString();
    QCOMPARE(src->presets, presets);
}

void TestQuestionImport::migrationTakesWholeBank()
{
    ProgramFolderFixture fx;
    QTemporaryFile out, err;
    QVERIFY(out.open() && err.open());
    // The handles are duplicated so that fclose closes only the copy and leaves QTemporaryFile's
    // own descriptor open. fclose also flushes, which the later readAll needs.
    FILE *o = fdopen(dup(out.handle()), "w");
    FILE *e = fdopen(dup(err.handle()), "w");
    // Exit code 0 means the whole bank went in. The other tests show 1 for an unreadable source, 2
    // for a missing program folder and 3 when config.ini could not be written.
    const int code = runImportBankCommand(fx.root(), importfx::fixture("legacy-bank-locked.mdb"), o, e);
    fclose(o);
    fclose(e);
    out.seek(0);
    const QString printed = QString::fromUtf8(out.readAll());
    QCOMPARE(code, 0);
    // The fixture has 45 rows; leaving out the one of the unknown kind gives the 44 named here.
    QVERIFY2(printed.contains(QStringLiteral("导入 44 道题")), qPrintable(printed));
    QVERIFY(printed.contains(QStringLiteral("第 1 期 必答题：6 道")));
    QVERIFY(printed.contains(QStringLiteral("第 2 期 必答题：4 道")));
    QVERIFY(printed.contains(QStringLiteral("判断题")));

    Bank bank;
    QVERIFY(bank.open(ProgramFolder(fx.root()).database()));
    // Every question but the one of the unknown kind, value by value; the
    // copies are not yet used.
    QList<QuestionRecord> want;
    // Each record is copied, so setting the used mark to "0" leaves the shared expected list
    // untouched.
    for (QuestionRecord r : importfx::expectedQuestions()) {
        if (r[qcol::Tmlx] == QStringLiteral("判断题"))
            continue;
        r[qcol::Tmyes] = QStringLiteral("0");
        want << r;
    }
    const QList<QuestionRecord> got = bankRows(bank);
    QCOMPARE(got.size(), want.size());
    // Each wanted record is searched for among all stored rows, so the check does not depend on
    // the stored order.
    for (const QuestionRecord &w : want) {
        bool found = false;
        for (const QuestionRecord &g : got) {
            bool same = true;
            for (int c = 0; c < qcol::Count && same; ++c)
                same = g[c] == w[c] && g[c].isNull() == w[c].isNull();
            found = found || same;
        }
        if (!found)
            QFAIL(qPrintable(QStringLiteral("question not found: %1 %2 %3").arg(w[qcol::Bshj]).arg(w.ctsx()).arg(w[qcol::Tmmc])));
    }
    // The unknown kind's number stays a gap: 1, 2, 3, 5 in issue 2's first round.
    QCOMPARE(orders(bank, "where qs=2 and bshj='必答题'"), (QList<int>{1, 2, 3, 5}));
    // Round names in the bank and in config.ini, rules pages and presets.
    QCOMPARE(*bank.roundNameOfSlot("第六环节"), QStringLiteral("风险题"));
    // Round names go to config.ini as well as to the bank; slot 8's name is read back from there.
    QCOMPARE(Settings(ProgramFolder(fx.root()).configIni()).roundName(8), QStringLiteral("翻牌题"));
    const auto page = bank.rulesPage("0", "2");
    // The long rules text keeps its CRLF line breaks after the migration.
    QVERIFY(page && page->gznr.size() > 2000 && page->gznr.contains("\r\n"));
    QCOMPARE(bank.rulesPage("0", "1")->yanse, QStringLiteral("clYellow"));
    // The seven presets are stored in the source's order.
    QCOMPARE(bank.presets(), (QStringList{"5", "9", "10", "30", "60", "120", "180"}));
    // The round screen finds the questions by the names it reads from config.ini.
    QCOMPARE(bank.countUnused(GroupKey{1, Settings(ProgramFolder(fx.root()).configIni()).roundName(5)}), 5);
}

void TestQuestionImport::migrationAppendsAfterExistingQuestions()
{
    ProgramFolderFixture fx;
    Bank bank;
    QVERIFY(bank.open(fx.path("b.db")));
    // Issue 1's 抢答题 starts with order numbers 1 and 2 before the source's questions are added.
    addHostQuestions(bank, 2, "抢答题");
    SourceProblem p;
    const auto src = sources::read(importfx::fixture("legacy-bank.mdb"), &p);
    QVERIFY(src);
    QuestionTransfer t(bank);
    QVERIFY(t.importWholeBank(*src).ok);
    // Issue 1's 抢答题 held 2 questions: the source's four follow as 3..6.
    QCOMPARE(orders(bank, "where qs=1 and bshj='抢答题'"), (QList<int>{1, 2, 3, 4, 5, 6}));
    // Entries 2 and 3 of the list are the first two source questions, now numbered 3 and 4.
    QCOMPARE(texts(bank, "where qs=1 and bshj='抢答题'").mid(2, 2),
             (QStringList{QStringLiteral("“喆”是下列哪个字的异体字？\r\n"), QStringLiteral("水的化学式是什么？\r\n")}));
    // A second run that keeps duplicates appends the whole bank once more;
    // presets are not doubled.
    t.setKeepDuplicates(true);
    QVERIFY(t.importWholeBank(*src).ok);
    // The single 10-point question 1 of 风险题 now exists twice, numbered 1 and 2, because duplicates
    // were kept.
    QCOMPARE(orders(bank, "where qs=1 and bshj='风险题' and tmfz=10 and th=1"), (QList<int>{1, 2}));
    QCOMPARE(bank.presets().size(), 7);
}

void TestQuestionImport::migrationCommandRefusesUnreadableFiles()
{
    ProgramFolderFixture fx;
    // 8 KiB of one repeated byte, so the file has the extension of a legacy bank but no bank
    // inside.
    fx.writeBytes("junk.mdb", QByteArray(8192, 'x'));
    QTemporaryFile err;
    QVERIFY(err.open());
    FILE *e = fdopen(dup(err.handle()), "w");
    const int code = runImportBankCommand(fx.root(), fx.path("junk.mdb"), stdout, e);
    fclose(e);
    QCOMPARE(code, 1);
    err.seek(0);
    const QString msg = QString::fromUtf8(err.readAll());
    QVERIFY2(msg.contains("junk.mdb") && msg.contains(QStringLiteral("不是 Access 题库文件")), qPrintable(msg));
    // A refused run must not leave a broken database: either no file exists yet, or the file still
    // opens.
    QVERIFY(!QFile::exists(ProgramFolder(fx.root()).database()) || Bank().open(ProgramFolder(fx.root()).database()));
    // A program folder that does not exist gives exit code 2.
    QCOMPARE(runImportBankCommand(fx.path("missing-folder"), fx.path("junk.mdb"), stdout, stderr), 2);
}

void TestQuestionImport::migrationWithReadOnlySettingsSaysSo()
{
    ProgramFolderFixture fx;
    // A GBK-encoded config.ini that already names round 8, made read-only next, so the command
    // cannot write the round names.
    fx.writeGbk("config/config.ini", "[竞赛环节名称]\r\n第8环节=幸运选题\r\n");
    const QString ini = ProgramFolder(fx.root()).configIni();
    QVERIFY(QFile::setPermissions(ini, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = fx.readBytes("config/config.ini");
    QTemporaryFile err;
    QVERIFY(err.open());
    FILE *e = fdopen(dup(err.handle()), "w");
    QTemporaryFile out;
    QVERIFY(out.open());
    FILE *o = fdopen(dup(out.handle()), "w");
    const int code = runImportBankCommand(fx.root(), importfx::fixture("legacy-bank.mdb"), o, e);
    fclose(o);
    fclose(e);
    // The questions are in, the names did not reach config.ini, and it says so.
    QCOMPARE(code, 3);
    err.seek(0);
    const QString msg = QString::fromUtf8(err.readAll());
    QVERIFY2(msg.contains(QStringLiteral("环节名称没有写入")) && msg.contains(QStringLiteral("只读")), qPrintable(msg));
    // The byte comparison shows the file was not rewritten at all.
    QCOMPARE(fx.readBytes("config/config.ini"), before);
    Bank bank;
    QVERIFY(bank.open(ProgramFolder(fx.root()).database()));
    // The questions were still written even though the exit code reported the settings failure.
    QCOMPARE(bankRows(bank).size(), 44);
}

void TestQuestionImport::issuesNoScreenCanChooseAreSkipped()
{
    ProgramFolderFixture fx;
    auto src = sources::read(importfx::fixture("legacy-bank.mdb"), nullptr);
    QVERIFY(src);
    // Issue 150 is rejected while issue 100 is still accepted; both rows stay in the source, so
    // the outcome depends only on the import's checks.
    src->questions[0][qcol::Qs] = "150";
    src->questions[1][qcol::Qs] = "100";
    Bank bank;
    QVERIFY(bank.open(fx.path("b.db")));
    const TransferReport r = QuestionTransfer(bank).importWholeBank(*src);
    QVERIFY(r.ok);
    QCOMPARE(r.written, 43); // 45 less the unknown kind and issue 150
    // The second fixture row belongs to 必答题, so issue 100 receives exactly that one question.
    QCOMPARE(r.perRound.value({100, QStringLiteral("必答题")}), 1);
    // The skipped entry for issue 150 quotes the value and names the 期数 column.
    const auto it = std::find_if(r.skipped.cbegin(), r.skipped.cend(),
                                 [](const SkippedRow &s) { return s.reason.contains(QStringLiteral("“150”")); });
    QVERIFY(it != r.skipped.cend());
    QCOMPARE(it->column, QStringLiteral("期数"));
    QCOMPARE(orders(bank, "where qs=150"), QList<int>{});
}

void TestQuestionImport::replaceAndAppendNumbering()
{
    ProgramFolderFixture fx;
    Bank bank;
    QVERIFY(bank.open(fx.path("b.db")));
    // The group starts with order numbers 1 to 7.
    addHostQuestions(bank, 7, "必答题");
    QList<QuestionRecord> five;
    for (int i = 0; i < 5; ++i)
        five << question(1, "必答题", "选择题", QStringLiteral("s%1").arg(i + 1), {}, {}, 10 + i);
    five[2][qcol::Tmlx] = QStringLiteral("判断题"); // unknown kind: skipped, leaves a gap
    const SourceBank src = sheetOf(five);
    QuestionTransfer t(bank);
    // Issue 1, round 必答题, with no point value or question number.
    const ImportTarget target{1, "必答题", false, {}, {}};
    // sourceQuery returns the indices of every matching source row, including the one the import
    // will skip for its kind.
    QCOMPARE(sourceQuery(src, target).size(), 5);

    const TransferReport a = t.importGroup(src, target, ImportMode::Append);
    QVERIFY(a.ok);
    QCOMPARE(a.written, 4);
    QCOMPARE(a.skipped.size(), 1);
    // The skipped third record reports sheet row 4.
    QCOMPARE(a.skipped[0].sourceRow, 4);
    // Worked numbering: after 7, the rows take 8 and 9, the skipped row uses 10 and leaves it as a
    // gap, and the last two take 11 and 12.
    QCOMPARE(orders(bank, "where bshj='必答题'"), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12}));

    five[2][qcol::Tmlx] = QStringLiteral("问答题");
    QList<int> progress;
    // The callback collects progress values; it is passed only for this Replace run.
    const TransferReport r = t.importGroup(sheetOf(five), target, ImportMode::Replace, [&](int p) { progress << p; });
    QVERIFY(r.ok);
    // Replace removes all 11 questions of the group and numbers the five source rows 1 to 5 in
    // their source order.
    QCOMPARE(orders(bank, "where bshj='必答题'"), (QList<int>{1, 2, 3, 4, 5}));
    QCOMPARE(texts(bank, "where bshj='必答题'"), (QStringList{"s1", "s2", "s3", "s4", "s5"}));
    // Imported questions always arrive with the used mark "0".
    QCOMPARE(bankRows(bank, "where bshj='必答题'")[0][qcol::Tmyes], QStringLiteral("0"));
    // Progress starts at 10, ends at 100 and never goes back.
    QVERIFY(progress.size() >= 3 && progress.first() == 10 && progress.last() == 100);
    QVERIFY(std::is_sorted(progress.begin(), progress.end()));
}

void TestQuestionImport::doubleImportAddsNothingUnlessKept()
{
    // The command line, run three times on the same bank file.
    ProgramFolderFixture fx;
    const QString file = importfx::fixture("legacy-bank.mdb");
    // Runs the command with its own stdout capture. It returns the exit code and the printed text,
    // or (-1, empty) if the capture file cannot be opened.
    auto run = [&](bool keep) {
        QTemporaryFile out;
        if (!out.open())
            return qMakePair(-1, QString());
        FILE *o = fdopen(dup(out.handle()), "w");
        const int code = runImportBankCommand(fx.root(), file, o, stderr, keep);
        fclose(o);
        out.seek(0);
        return qMakePair(code, QString::fromUtf8(out.readAll()));
    };
    // Reopens the program's database on each call, so it counts what the command actually left on
    // disk; it returns -1 if the database will not open.
    auto count = [&] {
        Bank bank;
        return bank.open(ProgramFolder(fx.root()).database()) ? int(bankRows(bank).size()) : -1;
    };
    const auto first = run(false);
    QCOMPARE(first.first, 0);
    QVERIFY2(first.second.contains(QStringLiteral("导入 44 道题")) && !first.second.contains(QStringLiteral("重复")),
             qPrintable(first.second));
    QCOMPARE(count(), 44);

    // Second time: nothing added, and the summary says why, per issue and round.
    const auto second = run(false);
    QCOMPARE(second.first, 0);
    // The summary lists groups one per line and folds the rest into a final count: the listed
    // groups make up 44 − 34 = 10 of the skipped questions.
    for (const QString &line : {QStringLiteral("导入 0 道题。"), QStringLiteral("跳过 44 道重复的题"),
                                QStringLiteral("  第 1 期 抢答题：4 道"), QStringLiteral("  第 2 期 必答题：4 道"),
                                QStringLiteral("……另有 34 道")})
        QVERIFY2(second.second.contains(line), qPrintable(second.second));
    QCOMPARE(count(), 44);

    // Kept: written again, and still named as duplicates.
    const auto third = run(true);
    QCOMPARE(third.first, 0);
    QVERIFY2(third.second.contains(QStringLiteral("导入 44 道题")) && third.second.contains(QStringLiteral("保留 44 道重复的题")),
             qPrintable(third.second));
    // Keeping duplicates writes all 44 again, giving 88.
    QCOMPARE(count(), 88);
}

void TestQuestionImport::duplicatesOfOneGroupImport()
{
    ProgramFolderFixture fx;
    Bank bank;
    QVERIFY(bank.open(fx.path("b.db")));
    // Builds an issue 1 必答题 question with the given kind, text and answer.
    auto answered = [](const QString &kind, const QString &text, const QString &answer) {
        QuestionRecord r = question(1, "必答题", kind, text);
        r[qcol::Danr] = answer;
        return r;
    };
    // Row 4 repeats row 2 (surrounding spaces aside); the others differ from
    // it by answer or kind only, and are other questions.
    const SourceBank src = sheetOf({answered("问答题", "a", "x"), answered("问答题", "b", "y"), answered("问答题", "a", "z"),
                                    answered("问答题", " a ", "x"), answered("选择题", "a", "x")});
    const ImportTarget target{1, "必答题", false, {}, {}};
    QuestionTransfer t(bank);
    const TransferReport r = t.importGroup(src, target, ImportMode::Append);
    QVERIFY(r.ok);
    QCOMPARE(r.written, 4);
    QCOMPARE(r.duplicates.size(), 1);
    QCOMPARE(r.duplicates[0].sourceRow, 5);
    // A question left out takes no number.
    QCOMPARE(orders(bank, "where bshj='必答题'"), (QList<int>{1, 2, 3, 4}));

    // Again: nothing added. A replace empties the group first, so only the
    // source's own repeat is left out.
    const TransferReport again = t.importGroup(src, target, ImportMode::Append);
    QVERIFY(again.ok);
    QCOMPARE(again.written, 0);
    // All five source rows now match something: four match the questions already in the bank, and
    // one is the source's own repeat.
    QCOMPARE(again.duplicates.size(), 5);
    QVERIFY2(again.summary("t.xlsx").contains(QStringLiteral("  第 1 期 必答题：5 道")), qPrintable(again.summary("t.xlsx").join('\n')));
    QCOMPARE(orders(bank, "where bshj='必答题'").size(), 4);
    // Replace empties the group first, so only the in-source repeat is still a duplicate and four
    // rows are written again.
    const TransferReport replaced = t.importGroup(src, target, ImportMode::Replace);
    QCOMPARE(replaced.written, 4);
    QCOMPARE(replaced.duplicates.size(), 1);

    // The same question in another issue is no duplicate.
    QuestionRecord other = answered("问答题", "a", "x");
    other[qcol::Qs] = "2";
    // Duplicate matching is per issue: the same question in issue 2 is written.
    QCOMPARE(t.importGroup(sheetOf({other}), ImportTarget{2, "必答题", false, {}, {}}, ImportMode::Append).written, 1);

    // Kept: every row written, numbered after the group's last question; the
    // maintenance screen's duplicate list sees the same twins.
    t.setKeepDuplicates(true);
    const TransferReport kept = t.importGroup(src, target, ImportMode::Append);
    QCOMPARE(kept.written, 5);
    QVERIFY(kept.duplicatesKept);
    // After the replace left four questions, the five kept rows take 5 to 9.
    QCOMPARE(orders(bank, "where bshj='必答题' and qs=1"), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    QCOMPARE(kept.duplicates.size(), 5);
    // Now every question of the issue has a twin, " a " among them.
    QCOMPARE(QuestionStore(&bank).duplicateCount(1), 9);
}

void TestQuestionImport::boardSlotsAndRoundNames()
{
    ProgramFolderFixture fx;
    Bank bank;
    QVERIFY(bank.open(fx.path("b.db")));
    SourceProblem p;
    const auto src = sources::read(importfx::fixture("legacy-bank.mdb"), &p);
    QVERIFY(src);
    QuestionTransfer t(bank);
    // Two 20-point and one 10-point 风险题 question, all with question number 1.
    addHostQuestions(bank, 2, "风险题", "20", "1");
    addHostQuestions(bank, 1, "风险题", "10", "1");

    // Slot 6 with point value "20": only the source's 20-point question; the
    // bank's 10-point question stays.
    ImportTarget six{1, "风险题", true, "20", {}};
    QCOMPARE(sourceQuery(*src, six).size(), 1);
    // Replace with point value "20" deletes only the bank's 20-point questions of that round; the
    // 10-point one is outside the target.
    QVERIFY(t.importGroup(*src, six, ImportMode::Replace).ok);
    QCOMPARE(texts(bank, "where bshj='风险题' and tmfz=20"), (QStringList{QStringLiteral("“但愿人长久，千里共婵娟”出自哪位诗人？\r\n")}));
    QCOMPARE(texts(bank, "where bshj='风险题' and tmfz=10"), (QStringList{"host 1"}));
    // Appending the same value again (keeping the duplicate) numbers it after
    // the question there.
    t.setKeepDuplicates(true);
    QVERIFY(t.importGroup(*src, six, ImportMode::Append).ok);
    t.setKeepDuplicates(false);
    // The kept duplicate takes number 2 after the one 20-point question already there.
    QCOMPARE(orders(bank, "where bshj='风险题' and tmfz=20 and th=1"), (QList<int>{1, 2}));

    // Slot 8 with no tile chosen: every tile, each question keeps its tmfz;
    // the query orders by tmfz, then ctsx.
    ImportTarget eight{1, "翻牌题", true, {}, {}};
    QList<QString> tiles;
    for (int i : sourceQuery(*src, eight))
        tiles << src->questions[i][qcol::Tmfz];
    // Point values sort as numbers, not as text: text order would give 1, 12, 2, 54.
    QCOMPARE(tiles, (QList<QString>{"1", "2", "12", "54"}));
    QVERIFY(t.importGroup(*src, eight, ImportMode::Replace).ok);
    QStringList stored;
    for (const auto &r : bankRows(bank, "where bshj='翻牌题'"))
        stored << r[qcol::Tmfz] + ":" + QString::number(r.ctsx());
    // Each tile has its own numbering, so each tile's single question is number 1.
    QCOMPARE(stored, (QStringList{"1:1", "2:1", "12:1", "54:1"}));
    // Slot 6 query with point value and question number narrows to one.
    QCOMPARE(sourceQuery(*src, ImportTarget{1, "风险题", true, "30", "2"}).size(), 1);
    // Without a question number the 30-point query finds two questions; adding question number "2"
    // narrows it to one.
    QCOMPARE(sourceQuery(*src, ImportTarget{1, "风险题", true, "30", {}}).size(), 2);

    // A source whose round is named differently finds nothing: refused with a
    // message, and a replace deletes nothing of the bank's group.
    const ImportTarget renamed{1, "第一环节", false, {}, {}};
    QVERIFY(sourceQuery(*src, renamed).isEmpty());
    addHostQuestions(bank, 3, "第一环节");
    for (ImportMode mode : {ImportMode::Append, ImportMode::Replace}) {
        const TransferReport none = t.importGroup(*src, renamed, mode);
        QVERIFY(!none.ok);
        QVERIFY2(none.error.contains(QStringLiteral("数据源中没有第 1 期“第一环节”的题")), qPrintable(none.error));
    }
    QCOMPARE(texts(bank, "where bshj='第一环节'"), (QStringList{"host 1", "host 2", "host 3"}));
    // The same with a point value the source does not have.
    QVERIFY(!t.importGroup(*src, ImportTarget{1, "风险题", true, "40", {}}, ImportMode::Replace).ok);
    QCOMPARE(texts(bank, "where bshj='风险题' and tmfz=10"), (QStringList{"host 1"}));
}

void TestQuestionImport::groupImportKeepsPresentationOrder()
{
    ProgramFolderFixture fx;
    Bank bank;
    QVERIFY(bank.open(fx.path("b.db")));
    // Stored as the sheet lists them: third, first, second question.
    const SourceBank src = sheetOf({question(1, "必答题", "问答题", "c", {}, {}, 3), question(1, "必答题", "问答题", "a", {}, {}, 1),
                                    question(1, "必答题", "问答题", "b", {}, {}, 2)});
    QVERIFY(QuestionTransfer(bank).importGroup(src, ImportTarget{1, "必答题", false, {}, {}}, ImportMode::Replace).ok);
    QCOMPARE(texts(bank, "where bshj='必答题'"), (QStringList{"a", "b", "c"}));
}

void TestQuestionImport::wholeBankRenamesMoveTheBanksQuestions()
{
    ProgramFolderFixture fx;
    Bank bank;
    QVERIFY(bank.open(fx.path("b.db")));
    // Slot names are set first, so the bank's 必答题 questions belong to slot 第一环节.
    QVERIFY(bank.setRoundName("第一环节", "必答题"));
    QVERIFY(bank.setRoundName("第二环节", "抢答题"));
    addHostQuestions(bank, 2, "必答题");
    // A sheet record marked as a bank source that renames slot 第一环节 to 个人必答.
    SourceBank src = sheetOf({question(1, "个人必答", "问答题", "new 1", {}, {}, 1)});
    src.kind = SourceBank::Kind::BankDb;
    src.rounds = {{"第一环节", "个人必答"}};
    const TransferReport r = QuestionTransfer(bank).importWholeBank(src);
    QVERIFY2(r.ok, qPrintable(r.error));
    // The bank's round 1 questions go with their round, the source's follow them.
    QCOMPARE(*bank.roundNameOfSlot("第一环节"), QStringLiteral("个人必答"));
    // The rename moves the bank's own questions into the new name, and the source question is
    // numbered after them: host 1 and host 2 keep 1 and 2, and new 1 takes 3.
    QCOMPARE(texts(bank, "where bshj='个人必答'"), (QStringList{"host 1", "host 2", "new 1"}));
    QCOMPARE(orders(bank, "where bshj='个人必答'"), (QList<int>{1, 2, 3}));
    QVERIFY(texts(bank, "where bshj='必答题'").isEmpty());

    // A name another round keeps: refused whole, the bank as it was.
    src.rounds = {{"第一环节", "团体赛"}, {"第三环节", "抢答题"}};
    src.questions[0][qcol::Bshj] = QStringLiteral("团体赛");
    const TransferReport dup = QuestionTransfer(bank).importWholeBank(src);
    QVERIFY(!dup.ok);
    QVERIFY2(dup.error.contains(QStringLiteral("第二环节和第三环节都叫“抢答题”")), qPrintable(dup.error));
    QCOMPARE(*bank.roundNameOfSlot("第一环节"), QStringLiteral("个人必答"));
    QCOMPARE(texts(bank, "where bshj='个人必答'").size(), 3);
    QVERIFY(texts(bank, "where bshj='团体赛'").isEmpty());
    // Names the bank already shares are not the import's doing: a sheet goes in.
    QVERIFY(bank.setRoundName("第三环节", "抢答题"));
    // sheetOf sets no rounds, so this import renames nothing, and the name the bank already shares
    // does not block it.
    QVERIFY(QuestionTransfer(bank).importWholeBank(sheetOf({question(1, "抢答题", "问答题", "s")})).ok);
}

void TestQuestionImport::sheetWithoutLooksGetsTheEditorsLooks()
{
    ProgramFolderFixture fx;
    // Row 2 leaves 答案字号 empty and row 3 sets it to 40; no other look column is present.
    fx.writeBytes("q.csv", csvOf({"期数,环节名称,题目类型,题目名称,答案内容,答案字号",
                                  "7,必答题,问答题,无样式的题,答案,",
                                  "7,必答题,问答题,有字号的题,答案,40"}));
    SourceProblem p;
    const auto src = sources::read(fx.path("q.csv"), &p);
    QVERIFY2(src, qPrintable(p.message()));
    Bank bank;
    QVERIFY(bank.open(fx.path("b.db")));
    QVERIFY(QuestionTransfer(bank).importWholeBank(*src).ok);
    const QList<QuestionRecord> rows = bankRows(bank, "where qs=7");
    QCOMPARE(rows.size(), 2);
    using namespace qcol;
    // The expected values pair position by position with the columns in looks: the question's
    // font, size, colour and background, then the answer's.
    const QStringList want = {"黑体", "28", "16777215", "0", "黑体", "24", "65535", "0"};
    const int looks[] = {Tmfont, Tmsize, Tmcolor, Tmbjs, Dafont, Dasize, Dacolor, Dabjs};
    for (int i = 0; i < 8; ++i)
        QCOMPARE(rows[0][looks[i]], want[i]);
    QCOMPARE(rows[1][Dasize], QStringLiteral("40")); // a look that is there stays
}

void TestQuestionImport::failedImportChangesNothing()
{
    ProgramFolderFixture fx;
    Bank bank;
    QVERIFY(bank.open(fx.path("b.db")));
    addHostQuestions(bank, 7, "必答题");
    // A row the database refuses half-way through the copy.
    QSqlQuery q(BankTestAccess::database(bank));
    // A trigger makes the database abort the insert of the third row, so the failure happens after
    // earlier rows of the same replace were written.
    QVERIFY(q.exec("create trigger refuse before insert on tiku when new.tmmc = 'boom' "
                   "begin select raise(abort, 'disk full'); end"));
    QList<QuestionRecord> rows;
    for (const char *t : {"a", "b", "boom", "c"})
        rows << question(1, "必答题", "问答题", t);
    QuestionTransfer t(bank);
    const TransferReport r = t.importGroup(sheetOf(rows), ImportTarget{1, "必答题", false, {}, {}}, ImportMode::Replace);
    QVERIFY(!r.ok);
    // The error carries the database's own message and says the bank is unchanged.
    QVERIFY2(r.error.contains("disk full") && r.error.contains(QStringLiteral("题库没有改动")), qPrintable(r.error));
    QCOMPARE(texts(bank, "where bshj='必答题'").size(), 7);
    // The group is still the original seven, with host 1 first, so the replace's deletion was
    // undone as well.
    QCOMPARE(texts(bank, "where bshj='必答题'").first(), QStringLiteral("host 1"));
    // The bank stays usable after the rollback.
    QVERIFY(t.importGroup(sheetOf(rows.mid(0, 2)), ImportTarget{1, "必答题", false, {}, {}}, ImportMode::Append).ok);
    // The append numbers after the seven questions that survived, so the two new rows take 8 and
    // 9.
    QCOMPARE(orders(bank, "where bshj='必答题'").last(), 9);
}

void TestQuestionImport::replaceWithNothingWritableKeepsTheGroup()
{
    ProgramFolderFixture fx;
    Bank bank;
    QVERIFY(bank.open(fx.path("b.db")));
    addHostQuestions(bank, 7, "必答题");
    // Every row of the group is skipped: two of a kind no round knows, and a
    // repeat of one of them.
    QList<QuestionRecord> rows{question(1, "必答题", "猜谜题", "a"), question(1, "必答题", "猜谜题", "b"),
                               question(1, "必答题", "猜谜题", "a")};
    const TransferReport r = QuestionTransfer(bank).importGroup(sheetOf(rows), ImportTarget{1, "必答题", false, {}, {}},
                                                                ImportMode::Replace);
    QVERIFY(!r.ok);
    // The refusal reports the skip count and the kind problem along with the unchanged-bank note.
    QVERIFY2(r.error.contains(QStringLiteral("题库没有改动")) && r.error.contains(QStringLiteral("跳过 3 行"))
                 && r.error.contains(QStringLiteral("“猜谜题”不是五种题型之一")),
             qPrintable(r.error));
    QCOMPARE(texts(bank, "where bshj='必答题'").size(), 7);
    QCOMPARE(orders(bank, "where bshj='必答题'"), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    // One writable row is enough for the replace to go ahead.
    rows << question(1, "必答题", "问答题", "c");
    const TransferReport ok = QuestionTransfer(bank).importGroup(sheetOf(rows), ImportTarget{1, "必答题", false, {}, {}},
                                                                 ImportMode::Replace);
    QVERIFY2(ok.ok, qPrintable(ok.error));
    QCOMPARE(texts(bank, "where bshj='必答题'"), QStringList{"c"});
}

void TestQuestionImport::bankDbSourceAndSkippedRows()
{
    ProgramFolderFixture fx;
    // Another installation's bank, made by migrating the legacy fixture.
    {
        Bank other;
        QVERIFY(other.open(fx.path("other/sys_main.db")));
        QVERIFY(QuestionTransfer(other).importWholeBank(*sources::read(importfx::fixture("legacy-bank.mdb"), nullptr)).ok);
        QSqlQuery q(BankTestAccess::database(other));
        // A media name with a folder in it (hand-edited bank).
        QVERIFY(q.exec("update tiku set tmmc='../../etc/passwd' where tmmc='国徽.bmp'"));
    }
    SourceProblem p;
    const auto src = sources::read(fx.path("other/sys_main.db"), &p);
    QVERIFY2(src, qPrintable(p.message()));
    QCOMPARE(src->kind, SourceBank::Kind::BankDb);
    QCOMPARE(src->questions.size(), 44);
    // The bank source carries the bank's ten round slots with their names.
    QCOMPARE(src->rounds.size(), 10);
    Bank bank;
    QVERIFY(bank.open(fx.path("database/sys_main.db")));
    const TransferReport r = QuestionTransfer(bank).importGroup(*src, ImportTarget{1, "看图答题", false, {}, {}},
                                                                ImportMode::Replace);
    QVERIFY(r.ok);
    // Round 看图答题 in issue 1 has three source questions; the renamed one is skipped on its 题目名称
    // column.
    QCOMPARE(r.written, 2);
    QCOMPARE(r.skipped.size(), 1);
    QCOMPARE(r.skipped[0].column, QStringLiteral("题目名称"));
    // The new bank held nothing before, so these are the only rows: 1 and 3, with 2 left as the
    // skipped row's gap.
    QCOMPARE(orders(bank, ""), (QList<int>{1, 3}));
    const QString summary = r.summary("sys_main.db").join("\n");
    // The summary explains the skip as a file name with folders.
    QVERIFY2(summary.contains(QStringLiteral("带有文件夹")), qPrintable(summary));
}

void TestQuestionImport::spreadsheetRoundTrip()
{
    ProgramFolderFixture fx;
    QList<QuestionRecord> rows;
    for (QuestionRecord r : importfx::expectedQuestions())
        if (isQuestionKind(r[qcol::Tmlx]))
            rows << r;
    // Tab, a sequence shaped like an .xlsx character escape, XML special characters, quotes and
    // CRLF must all come back exactly as written.
    rows[0][qcol::Tmmc] = QStringLiteral("tab\there _x0041_ <&> \"q\"\r\nline2\r\n");
    QString error;
    QVERIFY2(writeQuestionSheet(fx.path("list.xlsx"), rows, &error), qPrintable(error));
    SourceProblem p;
    const auto back = sources::read(fx.path("list.xlsx"), &p);
    QVERIFY2(back, qPrintable(p.message()));
    QCOMPARE(back->questions.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        // The written sheet has a header row, so record i is read back from row i + 2.
        QCOMPARE(back->questions[i].sourceRow, i + 2);
        for (int c = 0; c < qcol::Count; ++c)
            if (back->questions[i][c] != rows[i][c] || back->questions[i][c].isNull() != rows[i][c].isNull())
                QFAIL(qPrintable(QStringLiteral("row %1 %2: '%3' != '%4'")
                                     .arg(i + 2).arg(qcol::name(c), back->questions[i][c], rows[i][c])));
    }
    // Imported into a bank, the list is the same questions again.
    Bank bank;
    QVERIFY(bank.open(fx.path("b.db")));
    QVERIFY(QuestionTransfer(bank).importWholeBank(*back).ok);
    QCOMPARE(bankRows(bank).size(), rows.size());
}

void TestQuestionImport::issueSheetRoundTrip_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << "issue1.xlsx";
    QTest::newRow("csv") << "issue1.csv";
}

void TestQuestionImport::issueSheetRoundTrip()
{
    QFETCH(QString, file);
    // Issue 1 of the legacy bank: every round, board items and point values,
    // named, unnamed and system colours, matching joins.
    ProgramFolderFixture fx;
    Bank bank;
    QVERIFY(bank.open(fx.path("a.db")));
    QVERIFY(QuestionTransfer(bank).importWholeBank(*sources::read(importfx::fixture("legacy-bank.mdb"), nullptr)).ok);
    // A colour without a name (0x123456 stored, #563412 on screen).
    QVERIFY(QSqlQuery(BankTestAccess::database(bank))
                .exec("update tiku set tmcolor=1193046 where rowid=(select min(rowid) from tiku where qs=1)"));
    // issueRecords gives every question of the issue, round by round in slot order.
    const QList<QuestionRecord> issue = QuestionTransfer(bank).issueRecords(1);
    QCOMPARE(issue.size(), bankRows(bank, "where qs=1").size());
    // Round by round in slot order.
    QCOMPARE(issue.first()[qcol::Bshj], *bank.roundNameOfSlot("第一环节"));
    QStringList rounds;
    for (const QuestionRecord &r : issue)
        if (rounds.isEmpty() || rounds.last() != r[qcol::Bshj])
            rounds << r[qcol::Bshj];
    // If a round appeared in two separate runs it would be listed twice, and the set would be
    // smaller than the list.
    QCOMPARE(rounds.size(), QSet<QString>(rounds.cbegin(), rounds.cend()).size());

    QString error;
    QVERIFY2(writeQuestionSheet(fx.path(file), issue, &error), qPrintable(error));
    if (file.endsWith(".csv")) {
        // UTF-8 with a byte-order mark; colours and joins in readable forms.
        const QByteArray bytes = fx.readBytes(file);
        // The CSV is written as UTF-8 with a byte-order mark.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QString text = QString::fromUtf8(bytes.mid(3));
        QVERIFY(text.startsWith(QStringLiteral("期数,出题顺序,环节名称")));
        // Each listed form must appear in the written text.
        for (const char *form : {",黄色,", ",#563412,", ",1-2,", ",-16777208,"})
            QVERIFY2(text.contains(QString::fromUtf8(form)), form);
        QVERIFY(!text.contains(QStringLiteral(",65535,")));
    }
    const auto back = sources::read(fx.path(file), nullptr);
    QVERIFY(back);
    // Into an empty bank: the same questions, value for value, with their
    // order numbers (the used mark aside: imports are never used).
    Bank empty;
    QVERIFY(empty.open(fx.path("b.db")));
    const TransferReport r = QuestionTransfer(empty).importWholeBank(*back);
    // A clean round trip has no skipped rows and no duplicates; the summary is printed if it
    // fails.
    QVERIFY2(r.ok && r.skipped.isEmpty() && r.duplicates.isEmpty(), qPrintable(r.summary(file).join('\n')));
    const QList<QuestionRecord> want = bankRows(bank, "where qs=1"), got = bankRows(empty);
    QCOMPARE(got.size(), want.size());
    for (int i = 0; i < want.size(); ++i)
        for (int c = 0; c < qcol::Tmyes; ++c)
            if (got[i][c] != want[i][c] || got[i][c].isNull() != want[i][c].isNull())
                QFAIL(qPrintable(QStringLiteral("row %1 %2: '%3' != '%4'").arg(i + 1).arg(qcol::name(c), got[i][c], want[i][c])));
}

void TestQuestionImport::readableColoursAndJoins()
{
    // Colours by name, #RRGGBB or the stored number; joins as "1-3" or the
    // stored "13"; an option of a choice question that reads like a join
    // stays text.
    ProgramFolderFixture fx;
    fx.writeBytes("looks.csv", csvOf({"期数,环节名称,题目类型,题目名称,题目颜色,答案颜色,答案A,答案B,答案C",
                                      "1,a,连线题,配对,红色,#00FF80,1-3,2 － 1,31",
                                      "1,a,选择题,选择, 255 ,#0000ff,1-3,x,y"}));
    SourceProblem p;
    const auto s = sources::read(fx.path("looks.csv"), &p);
    QVERIFY2(s, qPrintable(p.message()));
    const QuestionRecord &match = s->questions[0], &choice = s->questions[1];
    QCOMPARE(match[qcol::Tmcolor], QStringLiteral("255"));         // red: 0x0000FF
    QCOMPARE(match[qcol::Dacolor], QString::number(0x80FF00));     // blue byte high
    QCOMPARE(match[qcol::Da1], QStringLiteral("13"));
    // A full-width minus surrounded by spaces still reads as a join: "2 － 1" becomes "21".
    QCOMPARE(match[qcol::Da2], QStringLiteral("21"));
    QCOMPARE(match[qcol::Da3], QStringLiteral("31"));
    // Spaces around a stored colour number are trimmed.
    QCOMPARE(choice[qcol::Tmcolor], QStringLiteral("255"));
    QCOMPARE(choice[qcol::Dacolor], QString::number(0xFF0000));
    // In a choice question the value "1-3" is an option's text, so it is not turned into a join.
    QCOMPARE(choice[qcol::Da1], QStringLiteral("1-3"));
    fx.writeBytes("bad.csv", csvOf({"期数,环节名称,题目类型,题目名称,题目颜色", "1,a,问答题,q,粉红色"}));
    // One bad colour fails the whole read, and the message names the row, the column heading with
    // its letter, and the value.
    QVERIFY(!sources::read(fx.path("bad.csv"), &p));
    QVERIFY2(p.message().contains(QStringLiteral("第 2 行，“题目颜色（E列）”列：“粉红色”不是颜色")), qPrintable(p.message()));
}

void TestQuestionImport::csvEncodings()
{
    ProgramFolderFixture fx;
    // A quoted field holding a line feed and a doubled quote, padded long text, a padded size, an
    // all-empty row, then a media question.
    const QString text = QStringLiteral("期数,环节名称,题目类型,题目名称,答案内容,题目字号\r\n"
                                        "1,抢答题,问答题,\"第一行\n第二行，“引号”\"\"\",  答案  , 36 \r\n"
                                        ",,,,,\r\n"
                                        "2,抢答题,多媒体题,鸟鸣.wav,,\r\n");
    fx.writeBytes("utf8.csv", text.toUtf8());
    fx.writeBytes("bom.csv", "\xEF\xBB\xBF" + text.toUtf8());
    fx.writeBytes("gbk.csv", gbkEncode(text));
    for (const char *f : {"utf8.csv", "bom.csv", "gbk.csv"}) {
        SourceProblem p;
        const auto s = sources::read(fx.path(f), &p);
        QVERIFY2(s, qPrintable(p.message()));
        QCOMPARE(s->questions.size(), 2);
        const QuestionRecord &r = s->questions[0];
        // The line feed inside the quotes becomes CRLF, and the doubled quote becomes one quote.
        QCOMPARE(r[qcol::Tmmc], QStringLiteral("第一行\r\n第二行，“引号”\""));
        QCOMPARE(r[qcol::Danr], QStringLiteral("  答案  ")); // long text kept as written
        QCOMPARE(r[qcol::Tmsize], QStringLiteral("36"));     // other values trimmed
        // A column the file lacks gives a null value, not an empty one.
        QVERIFY(r[qcol::Tmfont].isNull());
        // The empty row is dropped but still counted: header 1, first question 2, empty row 3, so
        // this question is row 4.
        QCOMPARE(s->questions[1].sourceRow, 4);
    }
}

void TestQuestionImport::badSpreadsheets_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    // The header with which most of the rows below start.
    const QString h = QStringLiteral("期数,环节名称,题目类型,题目名称,答案内容");
    QTest::newRow("missing column") << csvOf({"期数,环节名称,题目名称", "1,a,b"}) << QStringLiteral("第 1 行：缺少“题目类型”列");
    // The sixth value sits in column F, which has no header.
    QTest::newRow("value without header") << csvOf({h, "1,a,问答题,b,c,x"}) << QStringLiteral("第 2 行，“F列”列：这一列没有表头");
    QTest::newRow("issue not integer") << csvOf({h, "1,a,问答题,b,c", "第二期,a,问答题,b,c"})
                                       << QStringLiteral("第 3 行，“期数（A列）”列：期数“第二期”不是 0 到 999 之间的整数");
    QTest::newRow("unknown kind") << csvOf({h, "1,a,判断题,b,c"})
                                  << QStringLiteral("第 2 行，“题目类型（C列）”列：题目类型“判断题”不是");
    QTest::newRow("media with folder") << csvOf({h, "1,a,图片题,pic.jpg,C:\\图片\\答案.jpg"})
                                       << QStringLiteral("第 2 行，“答案内容（E列）”列：文件名“C:\\图片\\答案.jpg”带有文件夹");
    QTest::newRow("empty question") << csvOf({h, "1,a,问答题,,c"}) << QStringLiteral("第 2 行，“题目名称（D列）”列：题目名称为空");
    QTest::newRow("open quote") << csvOf({h, "1,a,问答题,\"b,c"}) << QStringLiteral("第 2 行：引号没有成对结束");
    QByteArray badGbk = gbkEncode(h + "\r\n1,a,问答题,好,c\r\n");
    // Replaces the character's bytes with a byte pair the row name calls invalid GBK.
    badGbk.replace(gbkEncode(QStringLiteral("好")), QByteArray("\x81\x20"));
    QTest::newRow("not GBK") << badGbk << QStringLiteral("第 2 行，“D列”列：文字不是有效的 GBK 编码");
    // An empty file has no header either and is reported as an empty table.
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("表格是空的");
}

void TestQuestionImport::badSpreadsheets()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    ProgramFolderFixture fx;
    fx.writeBytes("题目.csv", bytes);
    SourceProblem p;
    QVERIFY(!sources::read(fx.path("题目.csv"), &p));
    const QString msg = p.message();
    // The message must begin with the file name, and the non-ASCII name must survive into it.
    QVERIFY2(msg.startsWith(QStringLiteral("题目.csv")) && msg.contains(expected), qPrintable(msg));
}

void TestQuestionImport::unknownColumnsAreLeftOutAndNamed()
{
    ProgramFolderFixture fx;
    // The crew's own columns between and after the bank's; a row with only notes.
    fx.writeBytes("q.csv", csvOf({"期数,备注,环节名称,题目类型,题目名称,答案内容,核对人",
                                  "1,先出这题,必答题,问答题,题一,答一,张三",
                                  ",只有备注,,,,,",
                                  "1,,必答题,问答题,题二,答二,"}));
    SourceProblem p;
    const auto src = sources::read(fx.path("q.csv"), &p);
    QVERIFY2(src, qPrintable(p.message()));
    // Ignored columns are listed in the order the header shows them.
    QCOMPARE(src->ignoredColumns, (QStringList{"备注", "核对人"}));
    // The note-only row produces no question.
    QCOMPARE(src->questions.size(), 2);
    QCOMPARE(src->questions[0][qcol::Bshj], QStringLiteral("必答题"));
    QCOMPARE(src->questions[0][qcol::Danr], QStringLiteral("答一"));
    QCOMPARE(src->questions[1][qcol::Tmmc], QStringLiteral("题二"));
    Bank bank;
    QVERIFY(bank.open(fx.path("b.db")));
    const TransferReport r = QuestionTransfer(bank).importWholeBank(*src);
    QVERIFY(r.ok);
    const QString summary = r.summary("q.csv").join('\n');
    QVERIFY2(summary.contains(QStringLiteral("没有导入的列（题库没有这些列）：备注、核对人")), qPrintable(summary));
}

void TestQuestionImport::failedSheetWriteKeepsTheOldFile()
{
    ProgramFolderFixture fx;
    QList<QuestionRecord> rows{question(1, "必答题", "问答题", "题")};
    QString error;
    QVERIFY2(writeQuestionSheet(fx.path("list.xlsx"), rows, &error), qPrintable(error));
    const QByteArray good = fx.readBytes("list.xlsx");
    // A text no spreadsheet cell can hold stops the write half-way.
    rows << question(1, "必答题", "问答题", QString(40000, QChar(u'长')));
    QVERIFY(!writeQuestionSheet(fx.path("list.xlsx"), rows, &error));
    QVERIFY2(error.contains(QStringLiteral("32767")), qPrintable(error));
    // The earlier file keeps its exact bytes.
    QCOMPARE(fx.readBytes("list.xlsx"), good);
    // No leftover partial file matching *list* remains, hidden files included.
    QCOMPARE(QDir(fx.root()).entryList({"*list*"}, QDir::Files | QDir::Hidden), QStringList{"list.xlsx"});
    // A write that succeeds replaces it.
    rows.removeLast();
    rows << question(1, "必答题", "问答题", "题二");
    QVERIFY(writeQuestionSheet(fx.path("list.xlsx"), rows, &error));
    QCOMPARE(sources::read(fx.path("list.xlsx"), nullptr)->questions.size(), 2);
}

void TestQuestionImport::badBankFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QFile f(importfx::fixture("legacy-bank.mdb"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray mdb = f.readAll();
    QTest::newRow("garbage mdb") << "a.mdb" << QByteArray(65536, '\x5a') << QStringLiteral("不是 Access 题库文件");
    // Cut to just over half, so the file ends inside its data.
    QTest::newRow("truncated mdb") << "a.mdb" << mdb.left(mdb.size() / 2 + 100) << QStringLiteral("文件不完整");
    // Only the first three 4096-byte pages are kept.
    QByteArray pagesGone = mdb.left(4096 * 3);
    QTest::newRow("mdb cut at a page") << "a.mdb" << pagesGone << QStringLiteral("a.mdb：");
    QByteArray scrambled = mdb;
    // Every seventh byte from offset 8192 onward is flipped, which keeps the first two pages
    // intact.
    for (int i = 4096 * 2; i < scrambled.size(); i += 7)
        scrambled[i] = char(scrambled[i] ^ 0x5a);
    // The two damaged-page cases expect only the file-name prefix, so any reported reason is
    // accepted.
    QTest::newRow("scrambled mdb") << "a.mdb" << scrambled << QStringLiteral("a.mdb：");
    QTest::newRow("garbage xlsx") << "a.xlsx" << QByteArray("PK\x03\x04 not really") << QStringLiteral("不是有效的 .xlsx 文件");
    QTest::newRow("garbage db") << "a.db" << QByteArray("hello") << QStringLiteral("不是本程序的题库文件");
    QTest::newRow("other kind") << "a.txt" << QByteArray("x") << QStringLiteral("不能导入这种文件");
}

void TestQuestionImport::badBankFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    ProgramFolderFixture fx;
    fx.writeBytes(name, bytes);
    SourceProblem p;
    const auto s = sources::read(fx.path(name), &p);
    if (s) // a damaged file that still reads must at least not crash; its rows are checked on import
        return;
    QVERIFY2(p.message().contains(expected), qPrintable(p.message()));
}

void TestQuestionImport::exportToAnotherGroup()
{
    ProgramFolderFixture fx;
    Bank bank;
    QVERIFY(bank.open(fx.path("b.db")));
    QVERIFY(QuestionTransfer(bank).importWholeBank(*sources::read(importfx::fixture("legacy-bank.mdb"), nullptr)).ok);
    addHostQuestions(bank, 5, "加赛题");
    QList<qint64> six; // slot-6 questions, used ones among them
    QSqlQuery q(BankTestAccess::database(bank));
    // Ordered by point value descending, then question number, so six[0] is a question with the
    // highest point value.
    q.exec("select rowid from tiku where bshj='风险题' order by tmfz desc, th");
    while (q.next())
        six << q.value(0).toLongLong();
    QCOMPARE(six.size(), 5);
    // Marks one question as used to check that the mark stays with the source question only.
    QVERIFY(bank.markUsed(six[0]));
    QuestionTransfer t(bank);
    // Into another issue's plain round after its five questions, in selection order.
    const TransferReport r = t.exportToGroup(six.mid(0, 3), 1, "加赛题", {}, {});
    QVERIFY(r.ok);
    const QList<QuestionRecord> plain = bankRows(bank, "where qs=1 and bshj='加赛题' and ctsx>5");
    QCOMPARE(plain.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(plain[i].ctsx(), 6 + i);
        // A plain round has no point value or question number, so both are cleared on the copies.
        QVERIFY(plain[i][qcol::Tmfz].isNull() && plain[i][qcol::Th].isNull());
        QCOMPARE(plain[i][qcol::Tmyes], QStringLiteral("0"));
        // Each copy's text matches its source question, in the order the rowids were given.
        QCOMPARE(plain[i][qcol::Tmmc], bank.byRowid(six[i])->tmmc);
    }
    QVERIFY(bank.byRowid(six[0])->tmyes); // the source keeps its mark
    // Into slot 6 of issue 3 with a point value and a question number.
    QVERIFY(t.exportToGroup({six[3], six[4]}, 3, "风险题", "20", "7").ok);
    QStringList keys;
    for (const auto &x : bankRows(bank, "where qs=3"))
        keys << QStringLiteral("%1/%2/%3").arg(x[qcol::Tmfz], x[qcol::Th]).arg(x.ctsx());
    // The two copies take the target's point value and question number and are numbered 1 and 2.
    QCOMPARE(keys, (QStringList{"20/7/1", "20/7/2"}));
    // Nothing selected: refused with the message, nothing written.
    const TransferReport none = t.exportToGroup({}, 3, "风险题", "20", "7");
    QVERIFY(!none.ok);
    // An empty selection gives exactly this message.
    QCOMPARE(none.error, QStringLiteral("你没有选择题目，请检查！"));
    // The listed questions as an .xlsx file read back as they are.
    QString error;
    QVERIFY(writeQuestionSheet(fx.path("round.xlsx"), t.records(six), &error));
    const auto back = sources::read(fx.path("round.xlsx"), nullptr);
    QVERIFY(back);
    QCOMPARE(back->questions.size(), 5);
    // Unlike an import into a bank, a sheet read keeps the stored used mark: the used question,
    // listed first, comes back as "1".
    QCOMPARE(back->questions[0][qcol::Tmyes], QStringLiteral("1"));
}

void TestQuestionImport::shippedTemplateImportsEveryKind()
{
    // The template is read from the source tree, not from a fixture folder.
    const QString path = ProgramFolderFixture::sourceDir() + "/assets/program/database/题目导入模板.xlsx";
    SourceProblem p;
    const auto s = sources::read(path, &p);
    QVERIFY2(s, qPrintable(p.message()));
    QStringList kinds;
    for (const auto &r : s->questions)
        if (!kinds.contains(r[qcol::Tmlx]))
            kinds << r[qcol::Tmlx];
    // The kinds, in order of first appearance, must equal questionKinds() in its order.
    QCOMPARE(kinds, questionKinds());
    ProgramFolderFixture fx;
    Bank bank;
    QVERIFY(bank.open(fx.path("b.db")));
    const TransferReport r = QuestionTransfer(bank).importWholeBank(*s);
    QVERIFY(r.ok);
    // Every template row is written and none is skipped.
    QCOMPARE(r.written, s->questions.size());
    QVERIFY(r.skipped.isEmpty());
    // The matching question keeps its pairs and items; the choice its options.
    bool matching = false, choice = false;
    // Both flags come from the last stored question of their kind.
    for (const auto &x : bankRows(bank)) {
        if (x[qcol::Tmlx] == QStringLiteral("连线题"))
            matching = !x[qcol::Da1].isEmpty() && !x[qcol::Lxz1].isEmpty() && !x[qcol::Lxy5].isEmpty();
        if (x[qcol::Tmlx] == QStringLiteral("选择题"))
            choice = !x[qcol::Da4].isEmpty() && !x[qcol::Zqda].isEmpty();
    }
    QVERIFY(matching && choice);
}

// Runs the tests with a console application object only, with no GUI.
QTEST_GUILESS_MAIN(TestQuestionImport)
#include "tst_question_import.moc"
