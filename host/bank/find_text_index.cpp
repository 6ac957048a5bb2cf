#include "host/bank/find_text_index.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QStringMatcher>

#include <algorithm>

namespace {
// Every text a crew may look for: question, answer, options, matching items.
const char *const kTextColumns[] = {"tmmc", "danr", "da1", "da2", "da3", "da4", "da5", "da6", "lxz1",
                                    "lxz2", "lxz3", "lxz4", "lxz5", "lxy1", "lxy2", "lxy3", "lxy4", "lxy5"};
// The texts of a row joined with a unit separator, which no typed word holds,
// so a hit never runs from one text into the next.
QString joinedTexts(const char *row)
{
    QStringList parts;
    for (const char *c : kTextColumns)
        parts << QStringLiteral("coalesce(%1%2,'')").arg(QLatin1String(row), QLatin1String(c));
    return parts.join(QStringLiteral("||char(31)||"));
}

bool run(QSqlQuery &q, const QString &statement, QString *error)
{
    if (q.exec(statement))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

// The file's data version: it changes when another connection commits.
bool dataVersion(QSqlDatabase db, qint64 *version, QString *error)
{
    QSqlQuery q(db);
    if (!run(q, QStringLiteral("pragma data_version"), error))
        return false;
    *version = q.next() ? q.value(0).toLongLong() : 0;
    return true;
}
} // namespace

int FindTextIndex::roundIndex(const QString &bshj)
{
    auto it = m_roundOf.constFind(bshj);
    if (it != m_roundOf.cend())
        return *it;
    // New names are only appended, so an index once handed out stays valid until build clears the
    // lists.
    m_rounds << bshj;
    m_roundOf.insert(bshj, int(m_rounds.size() - 1));
    return int(m_rounds.size() - 1);
}

void FindTextIndex::put(qint64 rowid, int qs, const QString &bshj, QString text)
{
    // The text is lower-cased once here, so each search only has to lower-case the word.
    Row r{rowid, qs, roundIndex(bshj), std::move(text).toLower()};
    r.text.squeeze();
    auto it = m_at.constFind(rowid);
    if (it != m_at.cend()) {
        m_rows[size_t(*it)] = std::move(r);
        return;
    }
    m_at.insert(rowid, qsizetype(m_rows.size()));
    m_rows.push_back(std::move(r));
}

void FindTextIndex::remove(qint64 rowid)
{
    auto it = m_at.find(rowid);
    if (it == m_at.end())
        return;
    // The slot is blanked rather than erased, which keeps every other m_at index valid; rowid 0
    // makes searches skip it.
    m_rows[size_t(*it)] = Row{};
    m_at.erase(it);
    ++m_deleted;
}

bool FindTextIndex::build(QSqlDatabase db, QString *error)
{
    // State is cleared first, so a build that fails leaves m_built false and the next refresh
    // starts over.
    m_built = false;
    m_rows.clear();
    m_at.clear();
    m_rounds.clear();
    m_roundOf.clear();
    m_deleted = 0;
    QSqlQuery q(db);
    // The update trigger fires only when one of these columns changes, which are the columns the
    // index stores.
    QStringList watched{QStringLiteral("qs"), QStringLiteral("bshj")};
    for (const char *c : kTextColumns)
        watched << QLatin1String(c);
    // The triggers note changed rows in a temporary table of the connection.
    const QString statements[] = {
        QStringLiteral("create temp table if not exists tiku_find_changed (rid integer primary key)"),
        QStringLiteral("delete from temp.tiku_find_changed"),
        QStringLiteral("create temp trigger if not exists tiku_find_insert after insert on main.tiku begin"
                       " insert or ignore into tiku_find_changed values (new.rowid); end"),
        QStringLiteral("create temp trigger if not exists tiku_find_update after update of %1 on main.tiku begin"
                       " insert or ignore into tiku_find_changed values (old.rowid);"
                       " insert or ignore into tiku_find_changed values (new.rowid); end")
            .arg(watched.join(QStringLiteral(", "))),
        QStringLiteral("create temp trigger if not exists tiku_find_delete after delete on main.tiku begin"
                       " insert or ignore into tiku_find_changed values (old.rowid); end"),
    };
    // Any rows noted before this build are stale once everything is read below, which is why the
    // statements include the delete.
    for (const QString &s : statements)
        if (!run(q, s, error))
            return false;
    // The version is read before the select, so a commit that lands while rows are being read
    // changes it and the next refresh builds again.
    qint64 version = 0;
    if (!dataVersion(db, &version, error))
        return false;
    q.setForwardOnly(true);
    if (!run(q, QStringLiteral("select rowid, qs, bshj, %1 from main.tiku order by rowid").arg(joinedTexts("")), error))
        return false;
    while (q.next())
        put(q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString());
    m_version = version;
    m_built = true;
    return true;
}

bool FindTextIndex::applyChanges(QSqlDatabase db, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Missing on a connection opened anew: then everything is read again.
    if (!q.exec(QStringLiteral("select c.rid, t.rowid, t.qs, t.bshj, %1 from temp.tiku_find_changed c"
                               " left join main.tiku t on t.rowid = c.rid")
                    .arg(joinedTexts("t."))))
        return build(db, error);
    bool any = false;
    while (q.next()) {
        any = true;
        // Through the left join, a noted rowid with no tiku row left comes back with null columns,
        // meaning the row was deleted.
        if (q.value(1).isNull())
            remove(q.value(0).toLongLong());
        else
            put(q.value(1).toLongLong(), q.value(2).toInt(), q.value(3).toString(), q.value(4).toString());
    }
    q.finish();
    if (any && !run(q, QStringLiteral("delete from temp.tiku_find_changed"), error))
        return false;
    // Rows deleted leave holes; once they are many, the list is read anew.
    if (m_deleted > 1024 && m_deleted > qsizetype(m_rows.size()) / 4)
        return build(db, error);
    return true;
}

bool FindTextIndex::refresh(QSqlDatabase db, QString *error)
{
    qint64 version = 0;
    if (!dataVersion(db, &version, error))
        return false;
    if (!m_built || version != m_version)
        return build(db, error);
    return applyChanges(db, error);
}

template <typename F> void FindTextIndex::forEachHit(int qs, const QString &word, F &&f) const
{
    // A word holding the separator could run across two texts: no hit.
    if (word.isEmpty() || word.contains(QChar(0x1f)))
        return;
    const QStringMatcher matcher(word.toLower());
    for (const Row &r : m_rows)
        if (r.rowid && r.qs == qs && matcher.indexIn(r.text) >= 0)
            f(r);
}

QList<qint64> FindTextIndex::hits(int qs, const QString &bshj, const QString &word) const
{
    QList<qint64> out;
    // A null bshj means every round (-1); a name that no row carries maps to -2 and returns
    // nothing without scanning.
    const int round = bshj.isNull() ? -1 : int(m_roundOf.value(bshj, -2));
    if (round == -2)
        return out;
    forEachHit(qs, word, [&](const Row &r) {
        if (round < 0 || r.round == round)
            out << r.rowid;
    });
    // m_rows is in slot order, which after incremental puts need not follow rowid order, so the
    // hits are sorted.
    std::sort(out.begin(), out.end());
    return out;
}

QList<QPair<QString, int>> FindTextIndex::hitsByRound(int qs, const QString &word) const
{
    QHash<int, QPair<qint64, int>> byRound; // round -> (first rowid, hits)
    forEachHit(qs, word, [&](const Row &r) {
        auto &e = byRound[r.round];
        // A fresh entry has zero hits, so its first rowid is taken from the first row seen.
        if (e.second == 0 || r.rowid < e.first)
            e.first = r.rowid;
        ++e.second;
    });
    QList<QPair<qint64, int>> order;
    for (auto it = byRound.cbegin(); it != byRound.cend(); ++it)
        order << qMakePair(it->first, it.key());
    // Pairs sort by first rowid, so a round whose earliest hit is rowid 12 is listed before one
    // starting at rowid 40.
    std::sort(order.begin(), order.end());
    QList<QPair<QString, int>> out;
    for (const auto &[first, round] : order)
        out << qMakePair(m_rounds[round], byRound.value(round).second);
    return out;
}
