// The maintenance list's larger operations: moving rows to a position and
// finding questions by a word.
#include "host/bank/bank_transaction.h"
#include "host/bank/question_record.h"
#include "host/bank/question_store.h"
#include "host/bank/list_query_sql.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {
const char *const kKeysOf = "select qs, bshj, tmfz, th from tiku where rowid=:ls";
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

// Every text a crew may look for: question, answer, options, matching items.
// A word without Latin letters is looked up with instr (a plain substring
// search, the fastest); one with Latin letters with like, which ignores their
// case.
const char *const kTextColumns[] = {"tmmc", "danr", "da1", "da2", "da3", "da4", "da5", "da6", "lxz1",
                                    "lxz2", "lxz3", "lxz4", "lxz5", "lxy1", "lxy2", "lxy3", "lxy4", "lxy5"};
QString matchExpression(bool latin)
{
    QStringList parts;
    for (const char *c : kTextColumns)
        parts << (latin ? QStringLiteral("(%1 like :lk escape '\\')") : QStringLiteral("(instr(%1,:lk)>0)")).arg(QLatin1String(c));
    return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}
bool hasLatinLetter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 128 && c.isLetter(); });
}
// The list's rows with their positions, by list shape (as the list orders them).
const char *const kFindIn[] = {
    "select pos, rid from (select rowid as rid, row_number() over (order by ctsx,rowid) - 1 as pos, %MATCH% as hit"
    " from tiku where (qs=:ls) and (bshj=:ls1) %USED%) where hit order by pos",
    "select pos, rid from (select rowid as rid, row_number() over (order by tmfz,ctsx,rowid) - 1 as pos, %MATCH% as hit"
    " from tiku where (qs=:ls) and (bshj=:ls1) %USED%) where hit order by pos",
    "select pos, rid from (select rowid as rid, row_number() over (order by th,ctsx,rowid) - 1 as pos, %MATCH% as hit"
    " from tiku where (qs=:ls) and (bshj=:ls1) and (tmfz=:ls2) %USED%) where hit order by pos",
    "select pos, rid from (select rowid as rid, row_number() over (order by ctsx,rowid) - 1 as pos, %MATCH% as hit"
    " from tiku where (qs=:ls) and (bshj=:ls1) and (tmfz=:ls2) and (th=:ls3) %USED%) where hit order by pos",
};
const char *const kFindInIssue = "select bshj, count(*) from tiku where (qs=:ls) and %MATCH% group by bshj order by min(rowid)";

// The value bound as :lk: the word itself (instr), or a like pattern with
// its wildcards escaped.
QString needle(const QString &text)
{
    if (!hasLatinLetter(text))
        return text;
    QString t = text;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%")).replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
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
    return QStringLiteral("select rowid as did from (select rowid, count(*) over (partition by %1) as n"
                          " from tiku where qs=:ls) where n > 1")
        .arg(by.join(QStringLiteral(", ")));
}
const char *const kListPositions[] = {
    "select rowid as rid, row_number() over (order by ctsx,rowid) - 1 as pos from tiku where (qs=:ls) and (bshj=:ls1) %USED%",
    "select rowid as rid, row_number() over (order by tmfz,ctsx,rowid) - 1 as pos from tiku where (qs=:ls) and (bshj=:ls1) %USED%",
    "select rowid as rid, row_number() over (order by th,ctsx,rowid) - 1 as pos from tiku where (qs=:ls) and (bshj=:ls1)"
    " and (tmfz=:ls2) %USED%",
    "select rowid as rid, row_number() over (order by ctsx,rowid) - 1 as pos from tiku where (qs=:ls) and (bshj=:ls1)"
    " and (tmfz=:ls2) and (th=:ls3) %USED%",
};
} // namespace

QList<ListHit> QuestionStore::duplicates(const ListQuery &l) const
{
    QList<ListHit> out;
    if (!m_bank || !m_bank->isOpen())
        return out;
    QString list = QLatin1String(kListPositions[list_sql::shape(l)]);
    list.replace(QStringLiteral("%USED%"), l.filter == UsedFilter::All ? QString() : QStringLiteral("and (tmyes=:lsy)"));
    const QString statement = QStringLiteral("select l.pos, l.rid from (") + list + QStringLiteral(") l join (") +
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

bool QuestionStore::moveTo(const QList<qint64> &rowids, int position, int *newFirst)
{
    const QString what = QStringLiteral("移动题目失败，题库未作改动");
    if (!m_bank || !m_bank->isOpen())
        return fail(what, QStringLiteral("题库没有打开"));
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
        if (!keys.value(3).isNull() && k.hasTmfz())
            k.th = keys.value(3).toString();
        keys.finish();
        if (i == 0)
            group = k;
        else if (k.qs != group.qs || k.bshj != group.bshj || k.tmfz != group.tmfz || k.th != group.th)
            return fail(what, QStringLiteral("所选题目不在同一组（同一期、环节、题号或分值）"));
    }
    QSqlQuery sel(m_bank->db());
    sel.setForwardOnly(true);
    sel.prepare(QLatin1String(kOrderOf[group.hasTh() ? 2 : group.hasTmfz() ? 1 : 0]));
    sel.bindValue(QStringLiteral(":ls"), group.qs);
    sel.bindValue(QStringLiteral(":ls1"), group.bshj);
    if (group.hasTmfz())
        sel.bindValue(QStringLiteral(":ls2"), group.tmfz);
    if (group.hasTh())
        sel.bindValue(QStringLiteral(":ls3"), group.th);
    if (!sel.exec())
        return fail(what, sel.lastError().text());
    const QSet<qint64> moving(rowids.cbegin(), rowids.cend());
    QList<qint64> rest, moved;
    QHash<qint64, int> before;
    while (sel.next()) {
        const qint64 id = sel.value(0).toLongLong();
        before.insert(id, sel.value(1).toInt());
        (moving.contains(id) ? moved : rest) << id;
    }
    sel.finish();
    const int at = std::clamp(position - 1, 0, int(rest.size()));
    if (newFirst)
        *newFirst = at + 1;
    // One row of a group numbered 1..n without gaps: the rows between its
    // old and new place shift by one in a single statement.
    QList<int> numbers;
    for (qint64 id : rest + moved)
        numbers << before.value(id);
    std::sort(numbers.begin(), numbers.end());
    bool whole = true;
    for (int i = 0; i < numbers.size(); ++i)
        if (numbers[i] != i + 1)
            whole = false;
    if (whole && moved.size() == 1) {
        const int from = before.value(moved.first()), to = at + 1;
        if (from != to) {
            QSqlQuery shift(m_bank->db());
            shift.prepare(QLatin1String(kShift[(group.hasTh() ? 2 : group.hasTmfz() ? 1 : 0) + (to < from ? 0 : 3)]));
            shift.bindValue(QStringLiteral(":ls"), group.qs);
            shift.bindValue(QStringLiteral(":ls1"), group.bshj);
            if (group.hasTmfz())
                shift.bindValue(QStringLiteral(":ls2"), group.tmfz);
            if (group.hasTh())
                shift.bindValue(QStringLiteral(":ls3"), group.th);
            shift.bindValue(QStringLiteral(":lo"), std::min(from, to));
            shift.bindValue(QStringLiteral(":hi"), std::max(from, to));
            QSqlQuery one(m_bank->db());
            one.prepare(QLatin1String(kNumber));
            one.bindValue(QStringLiteral(":ls"), moved.first());
            one.bindValue(QStringLiteral(":ls1"), to);
            if (!shift.exec())
                return fail(what, shift.lastError().text());
            if (!one.exec())
                return fail(what, one.lastError().text());
        }
        if (!tx.commit())
            return fail(what, tx.error());
        return true;
    }
    QList<qint64> order = rest.mid(0, at) + moved + rest.mid(at);
    QSqlQuery up(m_bank->db());
    up.prepare(QLatin1String(kNumber));
    for (int i = 0; i < order.size(); ++i) {
        if (before.value(order[i]) == i + 1)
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

QList<ListHit> QuestionStore::find(const ListQuery &l, const QString &text) const
{
    QList<ListHit> out;
    if (!m_bank || !m_bank->isOpen() || text.isEmpty())
        return out;
    QString statement = QLatin1String(kFindIn[list_sql::shape(l)]);
    statement.replace(QStringLiteral("%USED%"), l.filter == UsedFilter::All ? QString() : QStringLiteral("and (tmyes=:lsy)"));
    statement.replace(QStringLiteral("%MATCH%"), matchExpression(hasLatinLetter(text)));
    QSqlQuery q(m_bank->db());
    q.setForwardOnly(true);
    q.prepare(statement);
    list_sql::bind(q, l);
    q.bindValue(QStringLiteral(":lk"), needle(text));
    if (!q.exec()) {
        fail(QStringLiteral("查找失败"), q.lastError().text());
        return out;
    }
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toLongLong()});
    return out;
}

QList<QPair<QString, int>> QuestionStore::findInIssue(int qs, const QString &text) const
{
    QList<QPair<QString, int>> out;
    if (!m_bank || !m_bank->isOpen() || text.isEmpty())
        return out;
    QString statement = QLatin1String(kFindInIssue);
    statement.replace(QStringLiteral("%MATCH%"), matchExpression(hasLatinLetter(text)));
    QSqlQuery q(m_bank->db());
    q.setForwardOnly(true);
    q.prepare(statement);
    q.bindValue(QStringLiteral(":ls"), qs);
    q.bindValue(QStringLiteral(":lk"), needle(text));
    if (!q.exec()) {
        fail(QStringLiteral("查找失败"), q.lastError().text());
        return out;
    }
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toInt()});
    return out;
}
