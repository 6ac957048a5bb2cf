/*
 * Implements the maintenance list and the writes declared with QuestionStore, plus the round-slot
 * and issue helpers. shapeOf picks one of four list shapes, and that shape indexes the fixed WHERE
 * and ORDER fragments, so count() and page() build the same filter through listStatement and
 * bindList. Each write checks that the bank is open, usually opens a BankTransaction, runs
 * prepared statements with bound values, and commits only at the end; every failure returns
 * through fail() before commit(). deleteRows collects group keys, then deletes, then calls
 * renumberGroup, all inside its one transaction.
 */
#include "host/bank/question_store.h"
#include "host/bank/list_query_sql.h"
#include "host/bank/bank_transaction.h"

#include "common/text_codec.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <array>

namespace round_slot {
// The slot's position in Bank::roundSlots() plus one, after trimming, so " 第二环节 " gives 2 if that
// list starts with 第一环节; a slot that is not in the list gives indexOf -1, hence 0.
int number(const QString &slot) { return int(Bank::roundSlots().indexOf(slot.trimmed())) + 1; }

bool isBoard(const QString &slot)
{
    const int n = number(slot);
    return n == 2 || n == 6 || n == 7 || n == 8 || n == 9;
}

// Slot 6 is also a board slot, but boardItems offers it nothing; its tmfz and th come from
// elsewhere, such as questionNumbers().
bool isPointValue(const QString &slot) { return number(slot) == 6; }

namespace {
// "1".."n" as texts; n of 0 or less gives an empty list.
QStringList numbers(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QString::number(i);
    return out;
}
} // namespace

QStringList boardItems(const QString &slot)
{
    const int n = number(slot);
    if (n == 2 || n == 7 || n == 9)
        return numbers(25);
    if (n == 8)
        return numbers(56); // the round-8 board has 56 tiles
    // Slot 6 and every non-board slot (including 0 for an unknown name) get no items.
    return {};
}

QStringList questionNumbers() { return numbers(25); }
} // namespace round_slot

// Accepts only what parseIntStrict turns into a number, then only 0..100 inclusive: "100" passes,
// "101" and "-1" fail with the message, which quotes the trimmed text; message may be null.
std::optional<int> parseIssue(const QString &text, QString *message)
{
    const auto n = parseIntStrict(text);
    if (!n || *n < 0 || *n > 100) {
        if (message)
            *message = QStringLiteral("期数“%1”无效：请输入 0 到 100 之间的整数。").arg(text.trimmed());
        return std::nullopt;
    }
    return n;
}

namespace {
// The list shapes of the maintenance grid, each with its own order.
enum Shape { Plain, WholeBoard, BoardItem, ValueNumber };
// Indexed by Shape, so the entries must stay in enum order; Plain and WholeBoard filter alike and
// differ only in kOrder.
const char *const kWhere[] = {
    "(qs=:ls) and (bshj=:ls1)",
    "(qs=:ls) and (bshj=:ls1)",
    "(qs=:ls) and (bshj=:ls1) and (tmfz=:ls2)",
    "(qs=:ls) and (bshj=:ls1) and (tmfz=:ls2) and (th=:ls3)",
};
// rowid breaks ties between equal ctsx values, so LIMIT/OFFSET pages never repeat or skip a row.
const char *const kOrder[] = {"ctsx,rowid", "tmfz,ctsx,rowid", "th,ctsx,rowid", "ctsx,rowid"};
// page() reads these by position 0..16, so adding or moving a column means changing its indexes;
// tmmc and danr are cut to 160 characters (kListTextLength) and each option to 60 before they
// reach listAnswer.
const char *const kColumns = "select rowid as rid, qs, ctsx, bshj, tmfz, th, tmlx, substr(tmmc,1,160) as tmmc, tmyes,"
                             " substr(danr,1,160), zqda, substr(da1,1,60), substr(da2,1,60), substr(da3,1,60),"
                             " substr(da4,1,60), substr(da5,1,60), substr(da6,1,60) from tiku where ";
// Added only when the filter is not All; bindList binds :lsy in exactly that case.
const char *const kUsedTest = " and (tmyes=:lsy)";

const char *const kRowKeys = "select qs, bshj, tmfz, th from tiku where rowid=:ls";
const char *const kRowOrder = "select ctsx from tiku where rowid=:ls";
const char *const kNeighbour = "select rowid from tiku where (bshj=:ls) and (qs=:ls1) and (ctsx=:ls2) ";
const char *const kNeighbourTmfz = "select rowid from tiku where (bshj=:ls) and (qs=:ls1) and (ctsx=:ls2) and (tmfz=:ls3) ";
const char *const kNeighbourTh =
    "select rowid from tiku where (bshj=:ls) and (qs=:ls1) and (ctsx=:ls2) and (tmfz=:ls3) and (th=:ls4) ";
const char *const kSetOrder = "update tiku set ctsx=:ls1 where rowid=:ls";
// A NULL tmyes makes "tmyes<>0" NULL, so it falls to the else branch and becomes 1.
const char *const kToggleUsed = "update tiku set tmyes=(case when tmyes<>0 then 0 else 1 end) where rowid=:ls";
// A NULL bound for a look makes coalesce keep the stored value, so each of the four columns is
// written only when given.
const char *const kSetLooks = "update tiku set tmfont=coalesce(:ls1,tmfont), dafont=coalesce(:ls2,dafont),"
                              " tmcolor=coalesce(:ls3,tmcolor), dacolor=coalesce(:ls4,dacolor) where rowid=:ls";
// Indexed by GroupKey::shape() with three entries; the same ctsx,rowid order as the grid, so
// renumbering keeps the order the list shows.
const char *const kGroupOrder[] = {
    "select rowid, ctsx from tiku where (qs=:ls) and (bshj=:ls1) order by ctsx,rowid",
    "select rowid, ctsx from tiku where (qs=:ls) and (bshj=:ls1) and (tmfz=:ls2) order by ctsx,rowid",
    "select rowid, ctsx from tiku where (qs=:ls) and (bshj=:ls1) and (tmfz=:ls2) and (th=:ls3) order by ctsx,rowid",
};

// The answer and correct-option columns of a list row: the answer text
// (question-and-answer, picture), the correct options and their texts
// (choice), the joins as "1-3 2-1" (matching).
void listAnswer(ListRow &r, const QString &danr, const QString &zqda, const std::array<QString, 6> &da)
{
    // Choice example: zqda " ac " becomes correct "ac"; 'a'→0 and 'c'→2 give answer "da1 text；da3
    // text". Letters past F and other characters are skipped. Matching example: da1 "13" and da2
    // "21" give correct "1-3 2-1"; only da1..da5 are read, and values not exactly two characters
    // long are dropped.
    const QString kind = r.tmlx.trimmed();
    auto oneLine = [](QString t) { return t.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed(); };
    if (kind == QStringLiteral("选择题")) {
        r.correct = zqda.trimmed();
        QStringList texts;
        for (const QChar c : r.correct) {
            const int i = c.toUpper().unicode() - u'A';
            if (i >= 0 && i < 6)
                texts << oneLine(da[size_t(i)]);
        }
        r.answer = texts.join(QStringLiteral("；"));
    } else if (kind == QStringLiteral("连线题")) {
        QStringList pairs;
        for (int i = 0; i < 5; ++i) {
            const QString p = da[size_t(i)].trimmed();
            if (p.size() == 2)
                pairs << QStringLiteral("%1-%2").arg(p[0]).arg(p[1]);
        }
        r.correct = pairs.join(QLatin1Char(' '));
    } else {
        r.answer = oneLine(danr);
    }
}

// board false gives Plain whatever tmfz holds; blank tmfz or th counts as not chosen.
Shape shapeOf(const ListQuery &q)
{
    if (!q.board)
        return Plain;
    if (q.tmfz.trimmed().isEmpty())
        return WholeBoard;
    if (q.th.trimmed().isEmpty())
        return BoardItem;
    return ValueNumber;
}

// The count form has no ORDER or LIMIT, so it needs no :lim or :off.
QString listStatement(Shape s, bool filtered, bool countOnly)
{
    QString t = countOnly ? QStringLiteral("select count(*) from tiku where ") : QLatin1String(kColumns);
    t += QLatin1String(kWhere[s]);
    if (filtered)
        t += QLatin1String(kUsedTest);
    if (!countOnly)
        t += QStringLiteral(" order by ") + QLatin1String(kOrder[s]) + QStringLiteral(" limit :lim offset :off");
    return t;
}

// :ls2 and :ls3 are bound only for the shapes whose WHERE text has them; the values are trimmed,
// matching shapeOf's blank test.
void bindList(QSqlQuery &q, const ListQuery &l, Shape s)
{
    q.bindValue(QStringLiteral(":ls"), l.qs);
    q.bindValue(QStringLiteral(":ls1"), l.bshj);
    if (s == BoardItem || s == ValueNumber)
        q.bindValue(QStringLiteral(":ls2"), l.tmfz.trimmed());
    if (s == ValueNumber)
        q.bindValue(QStringLiteral(":ls3"), l.th.trimmed());
    if (l.filter != UsedFilter::All)
        q.bindValue(QStringLiteral(":lsy"), l.filter == UsedFilter::Used ? 1 : 0);
}

// "tmmc" is true for any kind, including one not named here; every other column group is false for
// unnamed kinds, so change() writes only their tmmc.
bool kindHas(const QString &kind, const char *column)
{
    const QString c = QLatin1String(column);
    const bool choice = kind == QStringLiteral("选择题"), qa = kind == QStringLiteral("问答题");
    const bool matching = kind == QStringLiteral("连线题"), picture = kind == QStringLiteral("图片题");
    if (c == QLatin1String("tmmc"))
        return true;
    if (c == QLatin1String("looks"))
        return choice || qa || matching;
    if (c == QLatin1String("da"))
        return choice || matching;
    if (c == QLatin1String("zqda"))
        return choice;
    if (c == QLatin1String("danr"))
        return qa || picture;
    if (c == QLatin1String("lx"))
        return matching;
    return false;
}
} // namespace

int list_sql::shape(const ListQuery &query) { return shapeOf(query); }

void list_sql::bind(QSqlQuery &q, const ListQuery &query) { bindList(q, query, shapeOf(query)); }

// Always returns false so callers can write "return fail(...)"; const because m_error is mutable,
// which lets the const list methods record errors.
bool QuestionStore::fail(const QString &what, const QString &why) const
{
    m_error = why.isEmpty() ? what : what + QStringLiteral("：") + why;
    return false;
}

// -1 both when the bank is closed and when the query fails; m_error is set in both cases.
int QuestionStore::count(const ListQuery &l) const
{
    if (!m_bank || !m_bank->isOpen()) {
        fail(QStringLiteral("题库没有打开"), {});
        return -1;
    }
    const Shape s = shapeOf(l);
    QSqlQuery q(m_bank->db());
    q.setForwardOnly(true);
    q.prepare(listStatement(s, l.filter != UsedFilter::All, true));
    bindList(q, l, s);
    if (!q.exec() || !q.next()) {
        fail(QStringLiteral("题目查询失败"), q.lastError().text());
        return -1;
    }
    return q.value(0).toInt();
}

// A closed bank, limit <= 0 or offset < 0 returns an empty page without setting m_error; only a
// failed exec records an error.
QList<ListRow> QuestionStore::page(const ListQuery &l, int offset, int limit) const
{
    QList<ListRow> out;
    if (!m_bank || !m_bank->isOpen() || limit <= 0 || offset < 0)
        return out;
    const Shape s = shapeOf(l);
    QSqlQuery q(m_bank->db());
    q.setForwardOnly(true);
    q.prepare(listStatement(s, l.filter != UsedFilter::All, false));
    bindList(q, l, s);
    q.bindValue(QStringLiteral(":lim"), limit);
    q.bindValue(QStringLiteral(":off"), offset);
    if (!q.exec()) {
        fail(QStringLiteral("题目查询失败"), q.lastError().text());
        return out;
    }
    out.reserve(limit);
    while (q.next()) {
        ListRow r;
        r.rowid = q.value(0).toLongLong();
        r.qs = q.value(1).toInt();
        r.ctsx = q.value(2).toInt();
        r.bshj = q.value(3).toString();
        r.tmfz = q.value(4).toString();
        r.th = q.value(5).toString();
        r.tmlx = q.value(6).toString();
        r.tmmc = q.value(7).toString();
        r.tmyes = q.value(8).toInt() != 0;
        listAnswer(r, q.value(9).toString(), q.value(10).toString(),
                   {q.value(11).toString(), q.value(12).toString(), q.value(13).toString(), q.value(14).toString(),
                    q.value(15).toString(), q.value(16).toString()});
        out << r;
    }
    return out;
}

// x is overwritten only after commit, so on any failure the caller's question keeps the values it
// passed in; tmyes is forced off whatever x held.
bool QuestionStore::add(Question &x)
{
    if (!m_bank || !m_bank->isOpen())
        return fail(QStringLiteral("题目保存失败"), QStringLiteral("题库没有打开"));
    BankTransaction tx(m_bank->db());
    if (!tx.began())
        return fail(QStringLiteral("题目保存失败"), tx.error());
    Question q = x;
    q.ctsx = 0; // max + 1 of the group, read inside this transaction
    q.tmyes = false;
    if (!m_bank->append(q))
        return fail(QStringLiteral("题目保存失败"), m_bank->lastError());
    if (!tx.commit())
        return fail(QStringLiteral("题目保存失败"), tx.error());
    x = q;
    return true;
}

bool QuestionStore::change(const Question &x)
{
    const QString what = QStringLiteral("题目修改失败");
    if (!m_bank || !m_bank->isOpen())
        return fail(what, QStringLiteral("题库没有打开"));
    BankTransaction tx(m_bank->db());
    if (!tx.began())
        return fail(what, tx.error());
    // The stored row is read inside the transaction, so the keys, ctsx, tmyes and tmlx come from
    // the bank; the kind that decides which columns are copied is the stored tmlx, not x.tmlx.
    std::optional<Question> cur = m_bank->byRowid(x.rowid);
    if (!cur)
        return fail(what, QStringLiteral("这道题已不在题库中（可能已被删除）"));
    Question q = *cur;
    const QString kind = q.tmlx.trimmed();
    q.tmmc = x.tmmc;
    if (kindHas(kind, "looks")) {
        q.tmfont = x.tmfont;
        q.tmsize = x.tmsize;
        q.tmcolor = x.tmcolor;
        q.tmbjs = x.tmbjs;
        q.dafont = x.dafont;
        q.dasize = x.dasize;
        q.dacolor = x.dacolor;
        q.dabjs = x.dabjs;
    }
    // All six options are copied for choice and matching questions alike.
    if (kindHas(kind, "da"))
        for (int i = 0; i < 6; ++i)
            q.da[i] = x.da[i];
    if (kindHas(kind, "zqda"))
        q.zqda = x.zqda;
    if (kindHas(kind, "danr"))
        q.danr = x.danr;
    if (kindHas(kind, "lx"))
        for (int i = 0; i < 5; ++i) {
            q.lxz[i] = x.lxz[i];
            q.lxy[i] = x.lxy[i];
        }
    if (!m_bank->update(q))
        return fail(what, m_bank->lastError());
    if (!tx.commit())
        return fail(what, tx.error());
    return true;
}

// Runs inside the caller's transaction and does not check the bank itself. Example: ctsx 1, 3, 4
// becomes 1, 2, 3, with only the last two rows updated; rows already holding their number are
// skipped.
bool QuestionStore::renumberGroup(const GroupKey &group, const QString &what)
{
    QSqlQuery sel(m_bank->db());
    sel.setForwardOnly(true);
    sel.prepare(QLatin1String(kGroupOrder[group.shape()]));
    bindGroupKey(sel, group);
    if (!sel.exec())
        return fail(what, sel.lastError().text());
    QList<QPair<qint64, int>> rows;
    while (sel.next())
        rows.append({sel.value(0).toLongLong(), sel.value(1).toInt()});
    // The reading statement is closed before the updates to the same table begin.
    sel.finish();
    QSqlQuery up(m_bank->db());
    up.prepare(QLatin1String(kSetOrder));
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].second == i + 1)
            continue;
        up.bindValue(QStringLiteral(":ls"), rows[i].first);
        up.bindValue(QStringLiteral(":ls1"), i + 1);
        if (!up.exec())
            return fail(what, up.lastError().text());
    }
    return true;
}

bool QuestionStore::deleteRows(const QList<qint64> &rowids, const GroupKey *group)
{
    const QString what = QStringLiteral("删除题目失败，题库未作改动");
    if (!m_bank || !m_bank->isOpen())
        return fail(what, QStringLiteral("题库没有打开"));
    BankTransaction tx(m_bank->db());
    if (!tx.began())
        return fail(what, tx.error());
    QList<GroupKey> groups;
    if (group) {
        groups << *group;
    } else {
        // Each deleted row's own group: (qs, bshj) plus tmfz and th where it has them.
        QSqlQuery keys(m_bank->db());
        keys.prepare(QLatin1String(kRowKeys));
        for (qint64 id : rowids) {
            keys.bindValue(QStringLiteral(":ls"), id);
            if (!keys.exec())
                return fail(what, keys.lastError().text());
            // A rowid that no longer exists contributes no group.
            if (!keys.next())
                continue;
            GroupKey k;
            k.qs = keys.value(0).toInt();
            k.bshj = keys.value(1).toString();
            if (!keys.value(2).isNull())
                k.tmfz = keys.value(2).toString();
            // th is kept only when tmfz is present, so a row with th but no tmfz is grouped by qs
            // and bshj alone.
            if (!keys.value(3).isNull() && k.hasTmfz())
                k.th = keys.value(3).toString();
            // Each group appears once, so a group that loses several rows is renumbered once.
            const bool known = std::any_of(groups.cbegin(), groups.cend(), [&](const GroupKey &g) {
                return g.qs == k.qs && g.bshj == k.bshj && g.tmfz == k.tmfz && g.th == k.th;
            });
            if (!known)
                groups << k;
            keys.finish();
        }
    }
    // Keys are read before any delete, because a deleted row can no longer be looked up.
    QSqlQuery del(m_bank->db());
    del.prepare(QLatin1String(sql::kDeleteRow));
    for (qint64 id : rowids) {
        del.bindValue(QStringLiteral(":ls"), id);
        if (!del.exec())
            return fail(what, del.lastError().text());
    }
    // Renumbering follows all deletes, so the remaining rows close every gap at once.
    for (const GroupKey &g : groups)
        if (!renumberGroup(g, what))
            return false;
    if (!tx.commit())
        return fail(what, tx.error());
    return true;
}

bool QuestionStore::deleteAndRenumber(const QList<qint64> &rowids, const GroupKey &group) { return deleteRows(rowids, &group); }

bool QuestionStore::deleteAndRenumberRows(const QList<qint64> &rowids) { return deleteRows(rowids, nullptr); }

// One statement with no transaction and no renumbering; the count comes from numRowsAffected().
int QuestionStore::deleteRound(int qs, const QString &bshj)
{
    const QString what = QStringLiteral("删除本环节题目失败，题库未作改动");
    if (!m_bank || !m_bank->isOpen()) {
        fail(what, QStringLiteral("题库没有打开"));
        return -1;
    }
    QSqlQuery q(m_bank->db());
    q.prepare(QLatin1String(sql::kDeleteRound));
    q.bindValue(QStringLiteral(":ls"), qs);
    q.bindValue(QStringLiteral(":ls1"), bshj);
    if (!q.exec()) {
        fail(what, q.lastError().text());
        return -1;
    }
    return q.numRowsAffected();
}

// Example: listCount 5 and ctsx 5 moving down gives AtEdge; ctsx 1 moving up likewise. NoNeighbour
// returns without setting m_error, both when the row is gone and when no row of the group holds
// the target number.
MoveResult QuestionStore::move(const GroupKey &group, qint64 rowid, bool up, int listCount, int *newOrder)
{
    const QString what = QStringLiteral("移动题目失败，题库未作改动");
    if (!m_bank || !m_bank->isOpen()) {
        fail(what, QStringLiteral("题库没有打开"));
        return MoveResult::Failed;
    }
    QSqlQuery q(m_bank->db());
    q.prepare(QLatin1String(kRowOrder));
    q.bindValue(QStringLiteral(":ls"), rowid);
    if (!q.exec()) {
        fail(what, q.lastError().text());
        return MoveResult::Failed;
    }
    if (!q.next())
        return MoveResult::NoNeighbour;
    const int order = q.value(0).toInt();
    q.finish();
    if (up ? order <= 1 : order >= listCount)
        return MoveResult::AtEdge;
    const int target = up ? order - 1 : order + 1;

    BankTransaction tx(m_bank->db());
    if (!tx.began()) {
        fail(what, tx.error());
        return MoveResult::Failed;
    }
    QSqlQuery n(m_bank->db());
    // The statement matches how many keys the group carries, so the neighbour is looked for only
    // within the same tmfz and th.
    n.prepare(QLatin1String(group.hasTh() ? kNeighbourTh : group.hasTmfz() ? kNeighbourTmfz : kNeighbour));
    n.bindValue(QStringLiteral(":ls"), group.bshj);
    n.bindValue(QStringLiteral(":ls1"), group.qs);
    n.bindValue(QStringLiteral(":ls2"), target);
    if (group.hasTmfz())
        n.bindValue(QStringLiteral(":ls3"), group.tmfz);
    if (group.hasTh())
        n.bindValue(QStringLiteral(":ls4"), group.th);
    if (!n.exec()) {
        fail(what, n.lastError().text());
        return MoveResult::Failed;
    }
    if (!n.next())
        return MoveResult::NoNeighbour;
    const qint64 neighbour = n.value(0).toLongLong();
    n.finish();
    // Both rows are known by rowid, so the two numbers are simply exchanged.
    QSqlQuery set(m_bank->db());
    set.prepare(QLatin1String(kSetOrder));
    // The neighbour takes the moving row's old number and the row takes target, so ctsx 3 moving
    // up swaps with the row at 2.
    for (const auto &[id, value] : {std::pair{neighbour, order}, std::pair{rowid, target}}) {
        set.bindValue(QStringLiteral(":ls"), id);
        set.bindValue(QStringLiteral(":ls1"), value);
        if (!set.exec()) {
            fail(what, set.lastError().text());
            return MoveResult::Failed;
        }
    }
    if (!tx.commit()) {
        fail(what, tx.error());
        return MoveResult::Failed;
    }
    if (newOrder)
        *newOrder = target;
    return MoveResult::Moved;
}

// The open check comes first, then an empty list succeeds without opening a transaction;
// bindValues runs again for every row, after :ls is bound.
bool QuestionStore::updateRows(const QList<qint64> &rowids, const char *statement, const QString &what,
                               const std::function<void(QSqlQuery &)> &bindValues)
{
    if (!m_bank || !m_bank->isOpen())
        return fail(what, QStringLiteral("题库没有打开"));
    if (rowids.isEmpty())
        return true;
    BankTransaction tx(m_bank->db());
    if (!tx.began())
        return fail(what, tx.error());
    QSqlQuery q(m_bank->db());
    q.prepare(QLatin1String(statement));
    for (qint64 id : rowids) {
        q.bindValue(QStringLiteral(":ls"), id);
        bindValues(q);
        if (!q.exec())
            return fail(what, q.lastError().text());
    }
    if (!tx.commit())
        return fail(what, tx.error());
    return true;
}

bool QuestionStore::setUsed(const QList<qint64> &rowids, bool used)
{
    // kSetUsed takes ":ls1" as 1 or 0 for each row.
    return updateRows(rowids, sql::kSetUsed, QStringLiteral("设置出题标记失败，题库未作改动"),
                      [used](QSqlQuery &q) { q.bindValue(QStringLiteral(":ls1"), used ? 1 : 0); });
}

// One statement with no transaction, since only one row changes.
bool QuestionStore::toggleUsed(qint64 rowid)
{
    if (!m_bank || !m_bank->isOpen())
        return fail(QStringLiteral("设置出题标记失败"), QStringLiteral("题库没有打开"));
    QSqlQuery q(m_bank->db());
    q.prepare(QLatin1String(kToggleUsed));
    q.bindValue(QStringLiteral(":ls"), rowid);
    if (!q.exec())
        return fail(QStringLiteral("设置出题标记失败"), q.lastError().text());
    return true;
}

bool QuestionStore::setLooks(const QList<qint64> &rowids, const BulkLooks &looks)
{
    // A look left out is bound as null, which keeps the row's own value.
    const QVariant none(QMetaType(QMetaType::QString));
    auto value = [&](const std::optional<QString> &v) { return v ? QVariant(*v) : none; };
    // The four values are built once and captured by reference; they outlive the updateRows call
    // that uses them.
    const QVariant tmfont = value(looks.tmfont), dafont = value(looks.dafont), tmcolor = value(looks.tmcolor),
                   dacolor = value(looks.dacolor);
    return updateRows(rowids, kSetLooks, QStringLiteral("修改字体或颜色失败，题库未作改动"), [&](QSqlQuery &q) {
        q.bindValue(QStringLiteral(":ls1"), tmfont);
        q.bindValue(QStringLiteral(":ls2"), dafont);
        q.bindValue(QStringLiteral(":ls3"), tmcolor);
        q.bindValue(QStringLiteral(":ls4"), dacolor);
    });
}
