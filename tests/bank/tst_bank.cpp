/*
 * Checks the question bank against a database file in each test's own ProgramFolderFixture. Each
 * test opens a Bank on a fixture path, writes through Bank or QuestionStore, and reads the result
 * back either through Bank or through the raw connection from BankTestAccess. The cases cover the
 * ten round rows, per-group order numbers, swaps, choosing unused questions, board groups, presets
 * and rules pages. They also cover a file that cannot be opened, text that looks like SQL, and
 * writers that must refuse when BEGIN fails.
 */
#include "host/bank/bank.h"
#include "host/bank/question_store.h"
#include "tests/support/fixture.h"

#include "tests/support/bank_test_access.h"

#include <QSqlQuery>
#include <QtTest>
#include <functional>

class TestBank : public QObject {
    Q_OBJECT
private slots:
    void createsSchemaAndRoundRows();
    void orderNumbersAndRenumbering();
    void swapThroughMinusOne();
    void unusedSelectionAndMarking();
    void boardGroupsBindTextToNumbers();
    void presetsSortNumerically();
    void rulesPagesReplace();
    void unopenableFile();
    void hostileTextIsData();
    void failedBeginIsReported();
};

// A null tmfz or th leaves the Question's own value untouched; only a non-null string overwrites
// it. qs is 1, the same 1 that leads most GroupKeys below, so appended rows fall in those groups.
static Question makeQ(const QString &bshj, const QString &text, QString tmfz = {}, QString th = {})
{
    Question q;
    q.qs = 1;
    q.bshj = bshj;
    if (!tmfz.isNull())
        q.tmfz = tmfz;
    if (!th.isNull())
        q.th = th;
    q.tmlx = "问答题";
    q.tmmc = text;
    return q;
}

void TestBank::createsSchemaAndRoundRows()
{
    ProgramFolderFixture fx;
    Bank bank;
    QVERIFY2(bank.open(fx.path("database/sys_main.db")), qPrintable(bank.lastError()));
    // On a new file each slot's round name is the slot name itself.
    QCOMPARE(*bank.roundNameOfSlot("第十环节"), QString("第十环节"));
    QVERIFY(bank.setRoundName("第三环节", "抽题"));
    bank.close();
    // Reopening keeps the rows (no second set of ten).
    QVERIFY(bank.open(fx.path("database/sys_main.db")));
    QCOMPARE(*bank.roundNameOfSlot("第三环节"), QString("抽题"));
    QSqlQuery q(BankTestAccess::database(bank));
    QVERIFY(q.exec("select count(*) from bshjsz") && q.next());
    // Exactly ten rows after a close and reopen show that opening an existing file does not seed
    // the round rows a second time.
    QCOMPARE(q.value(0).toInt(), 10);
}

void TestBank::orderNumbersAndRenumbering()
{
    ProgramFolderFixture fx;
    Bank bank;
    QVERIFY(bank.open(fx.path("b.db")));
    GroupKey k{1, "必答题"};
    QCOMPARE(bank.maxOrder(k), 0);
    QList<qint64> ids;
    for (int i = 0; i < 5; ++i) {
        // The trailing CR LF is compared again at the end, so line breaks have to survive storage
        // unchanged.
        Question q = makeQ("必答题", QString("q%1\r\n").arg(i));
        QVERIFY(bank.append(q));
        // append fills in ctsx as the group's highest number plus one, so the five rows get 1 to
        // 5.
        QCOMPARE(q.ctsx, i + 1);
        ids << q.rowid;
    }
    // Another group numbers on its own.
    Question other = makeQ("抢答题", "x");
    QVERIFY(bank.append(other));
    QCOMPARE(other.ctsx, 1);
    // Deleting the first and third of five rows leaves q1, q3 and q4, which are renumbered 1, 2
    // and 3 with no gap.
    QVERIFY(bank.deleteAndRenumber({ids[0], ids[2]}, k));
    const QList<Question> rest = bank.listGroup(k);
    QCOMPARE(rest.size(), 3);
    QStringList texts;
    for (int i = 0; i < rest.size(); ++i) {
        QCOMPARE(rest[i].ctsx, i + 1);
        texts << rest[i].tmmc;
    }
    QCOMPARE(texts, (QStringList{"q1\r\n", "q3\r\n", "q4\r\n"}));
    QCOMPARE(bank.maxOrder(k), 3);
}

void TestBank::swapThroughMinusOne()
{
    ProgramFolderFixture fx;
    Bank bank;
    QVERIFY(bank.open(fx.path("b.db")));
    // This key has four fields. The question appended at 198 differs only in its fourth value ("4"
    // against "3"), so it belongs to another group.
    GroupKey k{1, "风险抉择", "20", "3"};
    for (const char *t : {"a", "b", "c"}) {
        Question q = makeQ("风险抉择", t, "20", "3");
        QVERIFY(bank.append(q));
    }
    Question elsewhere = makeQ("风险抉择", "other th", "20", "4");
    QVERIFY(bank.append(elsewhere));
    // Swapping positions 1 and 2 turns a, b, c into b, a, c. The row of the other group must keep
    // its own 1.
    QVERIFY(bank.swapOrder(k, 1, 2));
    const QList<Question> l = bank.listGroup(k);
    QCOMPARE(l[0].tmmc, QString("b"));
    QCOMPARE(l[1].tmmc, QString("a"));
    QCOMPARE(l[2].tmmc, QString("c"));
    QCOMPARE(bank.byRowid(elsewhere.rowid)->ctsx, 1); // other group untouched
}

void TestBank::unusedSelectionAndMarking()
{
    ProgramFolderFixture fx;
    Bank bank;
    QVERIFY(bank.open(fx.path("b.db")));
    GroupKey k{1, "必答题"};
    for (const char *t : {"a", "b", "c"}) {
        Question q = makeQ("必答题", t);
        QVERIFY(bank.append(q));
    }
    QCOMPARE(bank.countUnused(k), 3);
    // nextUnused gives the unused row with the lowest order, here "a".
    auto first = bank.nextUnused(k);
    QVERIFY(first);
    QCOMPARE(first->tmmc, QString("a"));
    QVERIFY(bank.markUsed(first->rowid));
    QCOMPARE(bank.countUnused(k), 2);
    QCOMPARE(bank.nextUnused(k)->tmmc, QString("b"));
    // unusedAt counts from 0 among unused rows only. With "a" marked used, index 0 is "b", 1 is
    // "c", and 2 returns nothing.
    QCOMPARE(bank.unusedAt(k, 1)->tmmc, QString("c"));
    QVERIFY(!bank.unusedAt(k, 2));
    // Issue given as text selects the same rows.
    QSqlQuery q(BankTestAccess::database(bank));
    // The filter is run by hand on the raw connection, with its three parameters bound directly.
    q.prepare(sql::kUsedFilter);
    q.bindValue(":ls", "1");
    q.bindValue(":ls1", true);
    q.bindValue(":ls2", "必答题");
    QVERIFY(q.exec() && q.next());
    QCOMPARE(q.value("tmmc").toString(), QString("a"));
}

void TestBank::boardGroupsBindTextToNumbers()
{
    // Which slots file their questions under a board item or point value.
    QStringList boards;
    for (const QString &slot : Bank::roundSlots())
        if (Bank::isBoardSlot(slot))
            boards << slot;
    QCOMPARE(boards, QStringList({"第二环节", "第六环节", "第七环节", "第八环节", "第九环节"}));
    QVERIFY(!Bank::isBoardSlot(QString()));

    ProgramFolderFixture fx;
    Bank bank;
    QVERIFY(bank.open(fx.path("b.db")));
    // The item values go in out of order and as text, so the group listing below has to order them
    // itself.
    for (int t : {9, 10, 2}) {
        Question q = makeQ("抢答题", QString("tile %1").arg(t), QString::number(t));
        QVERIFY(bank.append(q));
    }
    GroupKey k{1, "抢答题", "10"};
    QCOMPARE(bank.countUnused(k), 1);
    QCOMPARE(bank.nextUnused(k)->tmmc, QString("tile 10"));
    // The list comes back "2" before "10", so tmfz is ordered as a number; a text order would put
    // "10" first.
    const QList<Question> all = bank.list(GroupKey{1, "抢答题"}, sql::kGroupQsTmfzCtsx);
    QCOMPARE(all.size(), 3);
    QCOMPARE(all[0].tmfz.toString(), QString("2"));
    QCOMPARE(all[2].tmfz.toString(), QString("10"));
    // Deleting item "9" removes one of the three rows, and deleteRound then removes the remaining
    // two.
    QVERIFY(bank.deleteTmfz(1, "抢答题", "9"));
    QCOMPARE(bank.list(GroupKey{1, "抢答题"}, sql::kGroupQs).size(), 2);
    QVERIFY(bank.deleteRound(1, "抢答题"));
    QCOMPARE(bank.list(GroupKey{1, "抢答题"}, sql::kGroupQs).size(), 0);
}

void TestBank::presetsSortNumerically()
{
    ProgramFolderFixture fx;
    Bank bank;
    QVERIFY(bank.open(fx.path("b.db")));
    for (int s : {10, 9, 120})
        QVERIFY(bank.addPreset(s));
    // The expected order is 9, 10, 120; a plain text sort would give 10, 120, 9.
    QCOMPARE(bank.presets(), (QStringList{"9", "10", "120"}));
    QVERIFY(bank.deletePreset("10"));
    QCOMPARE(bank.presets(), (QStringList{"9", "120"}));
}

void TestBank::rulesPagesReplace()
{
    ProgramFolderFixture fx;
    Bank bank;
    QVERIFY(bank.open(fx.path("b.db")));
    RulesPage p{"0", "1", "规则一", "黑体", "255", "28", "2", "bg.jpg"};
    // The page is stored twice under the same pair of keys ("0", "1"). The count at 293 shows the
    // second store replaced the first instead of adding a row.
    QVERIFY(bank.replaceRulesPage(p));
    p.gznr = "规则二";
    QVERIFY(bank.replaceRulesPage(p));
    auto got = bank.rulesPage("0", "1");
    QVERIFY(got);
    QCOMPARE(got->gznr, QString("规则二"));
    QSqlQuery q(BankTestAccess::database(bank));
    QVERIFY(q.exec("select count(*) from guize") && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QVERIFY(!bank.rulesPage("3", "1"));
}

void TestBank::unopenableFile()
{
    ProgramFolderFixture fx;
    // 4096 bytes of 'x' are not a SQLite file, so open fails. The error message has to name the
    // file.
    fx.writeBytes("database/sys_main.db", QByteArray(4096, 'x'));
    Bank bank;
    QVERIFY(!bank.open(fx.path("database/sys_main.db")));
    QVERIFY(bank.lastError().contains("sys_main.db"));
    QVERIFY(!bank.isOpen());
    // While the bank is closed, countUnused answers -1 and nextUnused returns nothing.
    QCOMPARE(bank.countUnused(GroupKey{0, "x"}), -1); // refuses, no crash
    QVERIFY(!bank.nextUnused(GroupKey{0, "x"}));
}

void TestBank::hostileTextIsData()
{
    ProgramFolderFixture fx;
    Bank bank;
    QVERIFY(bank.open(fx.path("b.db")));
    // The same SQL-shaped string is used as the group name, the question text and a round name.
    // Each has to come back exactly as written, and the tiku table has to stay in place.
    const QString evil = "x'); drop table tiku; --";
    Question q = makeQ(evil, evil);
    QVERIFY(bank.append(q));
    QCOMPARE(bank.nextUnused(GroupKey{1, evil})->tmmc, evil);
    QVERIFY(bank.setRoundName("第一环节", evil));
    QCOMPARE(*bank.roundNameOfSlot("第一环节"), evil);
}

void TestBank::failedBeginIsReported()
{
    // A connection already inside a transaction refuses BEGIN. Every writer
    // that needs its own transaction must then refuse too, not write into
    // (and commit) the transaction it happened to find.
    ProgramFolderFixture fx;
    Bank bank;
    QVERIFY(bank.open(fx.path("b.db")));
    GroupKey k{1, "必答题"};
    Question a = makeQ("必答题", "甲"), b = makeQ("必答题", "乙");
    QVERIFY(bank.append(a) && bank.append(b));
    QuestionStore store(&bank);
    QSqlDatabase db = BankTestAccess::database(bank);
    // The outer transaction and the update of row a are made on the bank's own connection. Every
    // writer below therefore finds a transaction already open.
    QVERIFY(db.transaction());
    QVERIFY(QSqlQuery(db).exec("update tiku set tmmc='外层' where rowid=" + QString::number(a.rowid)));
    const QList<QPair<const char *, std::function<bool()>>> writers{
        {"swap", [&] { return bank.swapOrder(k, 1, 2); }},
        {"renumber", [&] { return bank.renumber(k); }},
        {"delete and renumber", [&] { return bank.deleteAndRenumber({b.rowid}, k); }},
        {"rules page", [&] { return bank.replaceRulesPage({"1", "1", "x", "黑体", "255", "20", "2", "a.jpg"}); }},
        {"used marks", [&] { return store.setUsed({a.rowid, b.rowid}, true); }},
        {"looks", [&] { return store.setLooks({a.rowid}, BulkLooks{QString("宋体"), {}, {}, {}}); }},
    };
    for (const auto &[name, write] : writers) {
        QVERIFY2(!write(), name);
        // QuestionStore writers report their failure through the store's lastError, and Bank
        // writers through the bank's. The name prefix picks which one to read.
        const QString why = QString(name).startsWith("used") || QString(name).startsWith("looks") ? store.lastError()
                                                                                                   : bank.lastError();
        QVERIFY2(why.contains("无法开始题库事务"), qPrintable(QString(name) + ": " + why));
    }
    // The outer transaction is still open and still the caller's to end.
    QVERIFY(db.rollback());
    QSqlQuery q(db);
    QVERIFY(q.exec("select tmmc, ctsx, tmyes, tmfont from tiku order by rowid"));
    QStringList rows;
    while (q.next())
        rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}.join('/');
    // After the rollback each row has its first text, its order 1 or 2 (not swapped), tmyes 0 and
    // an empty tmfont. No writer left a change behind.
    QCOMPARE(rows, (QStringList{"甲/1/0/", "乙/2/0/"}));
    // The rules page that one writer tried to store is absent as well.
    QVERIFY(!bank.rulesPage("1", "1"));
}

QTEST_GUILESS_MAIN(TestBank)
#include "tst_bank.moc"
