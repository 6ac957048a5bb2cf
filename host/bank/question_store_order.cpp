// The maintenance list's larger operations: moving rows to a position and
// finding questions by a word.
#include "host/bank/bank_transaction.h"
#include "host/bank/question_record.h"
#include "host/bank/question_store.h"
#include "host/bank/list_query_sql.h"
#include "host/bank/find_text_index.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {
// Reads the four key columns of one row; moveRows reruns it for each selected rowid.
const char *const kKeysOf = "select qs, bshj, tmfz, th from tiku where rowid=:ls";
// Indexed by group.shape(), so the shape must be 0..2; rowid breaks ctsx ties, which gives the
// order that rest and moved keep.
const char *const kOrderOf[] = {
    "select rowid, ctsx from tiku where (qs=:ls) and (bshj=:ls1) order by ctsx,rowid",
    "select rowid, ctsx from tiku where (qs=:ls) and (bshj=:ls1) and (tmfz=:ls2) order by ctsx,rowid",
    "select rowid, ctsx from tiku where (qs=:ls) and (bshj=:ls1) and (tmfz=:ls2) and (th=:ls3) order by ctsx,rowid",
};
const char *const kNumber = "update tiku set ctsx=:ls1 where rowid=:ls";
// Makes room for one row moved within a group numbered 1..n: moved towards
// the front (from hi to lo), the rows lo..hi-1 move one back; moved towards
// the end (from lo to hi), the rows lo+1..hi move one forward. The moved row
// is numbered afterwards.
const char *const kShift[] = {
    "update tiku set ctsx=ctsx+1 where (qs=:ls) and (bshj=:ls1) and (ctsx>=:lo) and (ctsx<:hi)",
    "update tiku set ctsx=ctsx+1 where (qs=:ls) and (bshj=:ls1) and (tmfz=:ls2) and (ctsx>=:lo) and (ctsx<:hi)",
    "update tiku set ctsx=ctsx+1 where (qs=:ls) and (bshj=:ls1) and (tmfz=:ls2) and (th=:ls3) and (ctsx>=:lo) and (ctsx<:hi)",
    "update tiku set ctsx=ctsx-1 where (qs=:ls) and (bshj=:ls1) and (ctsx>:lo) and (ctsx<=:hi)",
    "update tiku set ctsx=ctsx-1 where (qs=:ls) and (bshj=:ls1) and (tmfz=:ls2) and (ctsx>:lo) and (ctsx<=:hi)",
    "update tiku set ctsx=ctsx-1 where (qs=:ls) and (bshj=:ls1) and (tmfz=:ls2) and (th=:ls3) and (ctsx>:lo) and (ctsx<=:hi)",
};

// Indexed by list_sql::shape(l), so that shape must be 0..3. pos is zero-based and follows the
// list's sort, which puts tmfz (shape 1) or th (shape 2) ahead of ctsx.
const char *const kListPositions[] = {
    "select rowid as rid, row_number() over (order by ctsx,rowid) - 1 as pos from tiku where (qs=:ls) and (bshj=:ls1) %USED%",
    "select rowid as rid, row_number() over (order by tmfz,ctsx,rowid) - 1 as pos from tiku where (qs=:ls) and (bshj=:ls1) %USED%",
    "select rowid as rid, row_number() over (order by th,ctsx,rowid) - 1 as pos from tiku where (qs=:ls) and (bshj=:ls1)"
    " and (tmfz=:ls2) %USED%",
    "select rowid as rid, row_number() over (order by ctsx,rowid) - 1 as pos from tiku where (qs=:ls) and (bshj=:ls1)"
    " and (tmfz=:ls2) and (th=:ls3) %USED%",
};

// A list's positions: the query over the same rows as the list, in its order.
QString listPositions(const ListQuery &l)
{
    QString list = QLatin1String(kListPositions[list_sql::shape(l)]);
    // With the All filter the placeholder vanishes. Any other filter adds a tmyes condition whose
    // :lsy value must be bound with the list's other values.
    list.replace(QStringLiteral("%USED%"), l.filter == UsedFilter::All ? QString() : QStringLiteral("and (tmyes=:lsy)"));
    return list;
}
} // namespace

namespace {
// Questions of one issue that have a twin: partitioned by every column that
// makes a question what it is.
QString twinsStatement()
{
    QStringList by;
    for (int c : twin::columns())
        by << twin::sqlExpression(c);
    // n > 1 keeps every member of a twin set, the first included: three identical questions of the
    // qs give three rowids.
    return QStringLiteral("select rowid as did from (select rowid, count(*) over (partition by %1) as n"
                          " from tiku where qs=:ls) where n > 1")
        .arg(by.join(QStringLiteral(", ")));
}
} // namespace

// Only twins the list itself shows come back, as (zero-based position, rowid) in list order. A
// row's partner may lie outside the list, since the twin statement spans the whole qs. A closed
// bank or a failed query gives an empty list.
QList<ListHit> QuestionStore::duplicates(const ListQuery &l) const
{
    QList<ListHit> out;
    if (!m_bank || !m_bank->isOpen())
        return out;
    const QString statement = QStringLiteral("select l.pos, l.rid from (") + listPositions(l) + QStringLiteral(") l join (") +
                              twinsStatement() + QStringLiteral(") d on d.did = l.rid order by l.pos");
    QSqlQuery q(m_bank->db());
    q.setForwardOnly(true);
    q.prepare(statement);
    list_sql::bind(q, l);
    if (!q.exec()) {
        fail(QStringLiteral("查找重复题目失败"), q.lastError().text());
        return out;
    }
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toLongLong()});
    return out;
}

// Counts every twin row of the whole qs, not per round; -1 marks a closed bank or a failed query.
int QuestionStore::duplicateCount(int qs) const
{
    if (!m_bank || !m_bank->isOpen())
        return -1;
    QSqlQuery q(m_bank->db());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select count(*) from (") + twinsStatement() + QLatin1Char(')'));
    q.bindValue(QStringLiteral(":ls"), qs);
    if (!q.exec() || !q.next()) {
        fail(QStringLiteral("查找重复题目失败"), q.lastError().text());
        return -1;
    }
    return q.value(0).toInt();
}

// position is 1-based and clamped, so 0 or less means the front and anything past the end means
// the end.
bool QuestionStore::moveTo(const QList<qint64> &rowids, int position, int *newFirst)
{
    return moveRows(rowids, position, 0, newFirst);
}

bool QuestionStore::moveBefore(const QList<qint64> &rowids, qint64 before, int *newFirst)
{
    // A before of 0 becomes -1, which moveRows reads as "after every row that stays".
    return moveRows(rowids, 0, before ? before : -1, newFirst);
}

// Every failure returns before commit. The selected rows keep their current group order, not the
// order of rowids, and newFirst gets the 1-based number of the first moved row.
bool QuestionStore::moveRows(const QList<qint64> &rowids, int position, qint64 before, int *newFirst)
{
    const QString what = QStringLiteral("移动题目失败，题库未作改动");
    if (!m_bank || !m_bank->isOpen())
        return fail(what, QStringLiteral("题库没有打开"));
    // An empty selection succeeds and leaves newFirst unwritten.
    if (rowids.isEmpty())
        return true;
    BankTransaction tx(m_bank->db());
    if (!tx.began())
        return fail(what, tx.error());
    // The group of the rows: every row must belong to the same one.
    QSqlQuery keys(m_bank->db());
    keys.prepare(QLatin1String(kKeysOf));
    GroupKey group;
    for (int i = 0; i < rowids.size(); ++i) {
        keys.bindValue(QStringLiteral(":ls"), rowids[i]);
        if (!keys.exec())
            return fail(what, keys.lastError().text());
        if (!keys.next())
            return fail(what, QStringLiteral("所选题目已不在题库中"));
        GroupKey k;
        k.qs = keys.value(0).toInt();
        k.bshj = keys.value(1).toString();
        if (!keys.value(2).isNull())
            k.tmfz = keys.value(2).toString();
        // th counts only with a tmfz, so a row with th but no tmfz matches the tmfz-less group.
        if (!keys.value(3).isNull() && k.hasTmfz())
            k.th = keys.value(3).toString();
        // Finishing lets the same prepared query be bound again for the next rowid.
        keys.finish();
        if (i == 0)
            group = k;
        else if (k.qs != group.qs || k.bshj != group.bshj || k.tmfz != group.tmfz || k.th != group.th)
            return fail(what, QStringLiteral("所选题目不在同一组（同一期、环节、题号或分值）"));
    }
    QSqlQuery sel(m_bank->db());
    sel.setForwardOnly(true);
    sel.prepare(QLatin1String(kOrderOf[group.shape()]));
    bindGroupKey(sel, group);
    if (!sel.exec())
        return fail(what, sel.lastError().text());
    const QSet<qint64> moving(rowids.cbegin(), rowids.cend());
    QList<qint64> all, rest, moved;
    QHash<qint64, int> numberOf;
    while (sel.next()) {
        const qint64 id = sel.value(0).toLongLong();
        numberOf.insert(id, sel.value(1).toInt());
        all << id;
        (moving.contains(id) ? moved : rest) << id;
    }
    sel.finish();
    // at is the index in rest before which the moved block goes: with four staying rows, position
    // 1 gives 0 and position 9 gives 4.
    int at = std::clamp(position - 1, 0, int(rest.size()));
    if (before < 0) {
        at = int(rest.size());
    } else if (before > 0) {
        // Before a row of the group: before the first row from there on that
        // stays where it is (dropped on a moved row, the rows keep their place).
        const qsizetype from = all.indexOf(before);
        if (from < 0)
            return fail(what, QStringLiteral("只能在同一组（同一期、环节、题号或分值）之内移动题目"));
        // If every row from the target on is moving, the block goes to the end.
        at = int(rest.size());
        for (qsizetype i = from; i < all.size(); ++i)
            if (!moving.contains(all[i])) {
                at = int(rest.indexOf(all[i]));
                break;
            }
    }
    // This is set before any write, so it is filled even when a later statement fails.
    if (newFirst)
        *newFirst = at + 1;
    // One row of a group numbered 1..n without gaps: the rows between its
    // old and new place shift by one in a single statement.
    QList<int> numbers;
    for (qint64 id : rest + moved)
        numbers << numberOf.value(id);
    // Sorted numbers 1,2,3,4 make the group whole. Numbers 1,2,4,5 or 1,1,2,3 do not, and they
    // take the general renumbering below.
    std::sort(numbers.begin(), numbers.end());
    bool whole = true;
    for (int i = 0; i < numbers.size(); ++i)
        if (numbers[i] != i + 1)
            whole = false;
    // Example: A..E numbered 1..5, C moved to position 1: from is 3 and to is 1, so the +1
    // statement shifts ctsx 1..2 (A to 2, B to 3), then C gets 1. Moving A to position 3 instead
    // lowers ctsx 2..3 and gives A 3.
    if (whole && moved.size() == 1) {
        const int from = numberOf.value(moved.first()), to = at + 1;
        if (from != to) {
            QSqlQuery shift(m_bank->db());
            // The first triple adds one and the second subtracts one, each in shape order.
            shift.prepare(QLatin1String(kShift[(group.shape()) + (to < from ? 0 : 3)]));
            bindGroupKey(shift, group);
            shift.bindValue(QStringLiteral(":lo"), std::min(from, to));
            shift.bindValue(QStringLiteral(":hi"), std::max(from, to));
            QSqlQuery one(m_bank->db());
            one.prepare(QLatin1String(kNumber));
            one.bindValue(QStringLiteral(":ls"), moved.first());
            one.bindValue(QStringLiteral(":ls1"), to);
            // The shift must run before the moved row is numbered, or its range would catch that
            // row too: C set to 1 first would then be shifted to 2.
            if (!shift.exec())
                return fail(what, shift.lastError().text());
            if (!one.exec())
                return fail(what, one.lastError().text());
        }
        if (!tx.commit())
            return fail(what, tx.error());
        return true;
    }
    // Example: rest A,D,E with at 1 and moved B,C gives A,B,C,D,E. Only rows whose ctsx differs
    // from i+1 are written, so gaps and repeated numbers close up to 1..n.
    QList<qint64> order = rest.mid(0, at) + moved + rest.mid(at);
    QSqlQuery up(m_bank->db());
    up.prepare(QLatin1String(kNumber));
    for (int i = 0; i < order.size(); ++i) {
        if (numberOf.value(order[i]) == i + 1)
            continue;
        up.bindValue(QStringLiteral(":ls"), order[i]);
        up.bindValue(QStringLiteral(":ls1"), i + 1);
        if (!up.exec())
            return fail(what, up.lastError().text());
    }
    if (!tx.commit())
        return fail(what, tx.error());
    return true;
}

// Refreshes the shared index first, then keeps only hits that the list's positions query returns,
// so rows hidden by the list's filter or outside its group drop out.
QList<ListHit> QuestionStore::find(const ListQuery &l, const QString &text) const
{
    QList<ListHit> out;
    if (!m_bank || !m_bank->isOpen() || text.isEmpty())
        return out;
    FindTextIndex &index = m_bank->findIndex();
    QString why;
    if (!index.refresh(m_bank->db(), &why)) {
        fail(QStringLiteral("查找失败"), why);
        return out;
    }
    const QList<qint64> hits = index.hits(l.qs, l.bshj, text);
    if (hits.isEmpty())
        return out;
    // Their places in the list, in its order.
    const QSet<qint64> wanted(hits.cbegin(), hits.cend());
    QSqlQuery q(m_bank->db());
    q.setForwardOnly(true);
    q.prepare(listPositions(l));
    list_sql::bind(q, l);
    if (!q.exec()) {
        fail(QStringLiteral("查找失败"), q.lastError().text());
        return out;
    }
    while (q.next())
        if (const qint64 id = q.value(0).toLongLong(); wanted.contains(id))
            out.append({q.value(1).toInt(), id});
    // The positions query has no outer order, so hits are sorted here by their zero-based
    // position.
    std::sort(out.begin(), out.end(), [](const ListHit &a, const ListHit &b) { return a.position < b.position; });
    return out;
}

// Uses the same refresh as find and returns the index's per-round answer unchanged. An empty text
// or a closed bank returns before the index is touched.
QList<QPair<QString, int>> QuestionStore::findInIssue(int qs, const QString &text) const
{
    if (!m_bank || !m_bank->isOpen() || text.isEmpty())
        return {};
    FindTextIndex &index = m_bank->findIndex();
    QString why;
    if (!index.refresh(m_bank->db(), &why)) {
        fail(QStringLiteral("查找失败"), why);
        return {};
    }
    return index.hitsByRound(qs, text);
}
