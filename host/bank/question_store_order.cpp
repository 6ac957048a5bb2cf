// The maintenance list's larger operations: moving rows to a position and
// finding questions by a word.
#include "host/bank/bank_transaction.h"
#include "host/bank/question_store.h"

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

// Every text a crew may look for: question, options, matching items, answer.
const char *const kMatch = "(tmmc like :lk escape '\\' or danr like :lk escape '\\'"
                           " or da1 like :lk escape '\\' or da2 like :lk escape '\\' or da3 like :lk escape '\\'"
                           " or da4 like :lk escape '\\' or da5 like :lk escape '\\' or da6 like :lk escape '\\'"
                           " or lxz1 like :lk escape '\\' or lxz2 like :lk escape '\\' or lxz3 like :lk escape '\\'"
                           " or lxz4 like :lk escape '\\' or lxz5 like :lk escape '\\' or lxy1 like :lk escape '\\'"
                           " or lxy2 like :lk escape '\\' or lxy3 like :lk escape '\\' or lxy4 like :lk escape '\\'"
                           " or lxy5 like :lk escape '\\')";
// The list's rows with their positions, by list shape (as the list orders them).
const char *const kFindIn[] = {
    "select pos, rid from (select rowid as rid, row_number() over (order by ctsx,rowid) - 1 as pos, * from tiku"
    " where (qs=:ls) and (bshj=:ls1) %USED%) where %MATCH% order by pos",
    "select pos, rid from (select rowid as rid, row_number() over (order by tmfz,ctsx,rowid) - 1 as pos, * from tiku"
    " where (qs=:ls) and (bshj=:ls1) %USED%) where %MATCH% order by pos",
    "select pos, rid from (select rowid as rid, row_number() over (order by th,ctsx,rowid) - 1 as pos, * from tiku"
    " where (qs=:ls) and (bshj=:ls1) and (tmfz=:ls2) %USED%) where %MATCH% order by pos",
    "select pos, rid from (select rowid as rid, row_number() over (order by ctsx,rowid) - 1 as pos, * from tiku"
    " where (qs=:ls) and (bshj=:ls1) and (tmfz=:ls2) and (th=:ls3) %USED%) where %MATCH% order by pos",
};
const char *const kFindInIssue = "select bshj, count(*) from tiku where (qs=:ls) and %MATCH% group by bshj order by min(rowid)";

QString likePattern(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%")).replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}
} // namespace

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
    if (newFirst)
        *newFirst = at + 1;
    return true;
}

QList<ListHit> QuestionStore::find(const ListQuery &l, const QString &text) const
{
    QList<ListHit> out;
    if (!m_bank || !m_bank->isOpen() || text.isEmpty())
        return out;
    const bool board = l.board, item = board && !l.tmfz.trimmed().isEmpty(), number = item && !l.th.trimmed().isEmpty();
    const int shape = !board ? 0 : !item ? 1 : !number ? 2 : 3;
    QString statement = QLatin1String(kFindIn[shape]);
    statement.replace(QStringLiteral("%USED%"), l.filter == UsedFilter::All ? QString() : QStringLiteral("and (tmyes=:lsy)"));
    statement.replace(QStringLiteral("%MATCH%"), QLatin1String(kMatch));
    QSqlQuery q(m_bank->db());
    q.setForwardOnly(true);
    q.prepare(statement);
    q.bindValue(QStringLiteral(":ls"), l.qs);
    q.bindValue(QStringLiteral(":ls1"), l.bshj);
    if (item)
        q.bindValue(QStringLiteral(":ls2"), l.tmfz.trimmed());
    if (number)
        q.bindValue(QStringLiteral(":ls3"), l.th.trimmed());
    if (l.filter != UsedFilter::All)
        q.bindValue(QStringLiteral(":lsy"), l.filter == UsedFilter::Used ? 1 : 0);
    q.bindValue(QStringLiteral(":lk"), likePattern(text));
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
    statement.replace(QStringLiteral("%MATCH%"), QLatin1String(kMatch));
    QSqlQuery q(m_bank->db());
    q.setForwardOnly(true);
    q.prepare(statement);
    q.bindValue(QStringLiteral(":ls"), qs);
    q.bindValue(QStringLiteral(":lk"), likePattern(text));
    if (!q.exec()) {
        fail(QStringLiteral("查找失败"), q.lastError().text());
        return out;
    }
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toInt()});
    return out;
}
