/*
 * Saves the round names of the bshjsz slots and keeps questions, which name their round by its
 * text, attached to renamed rounds. RoundNameUpdate::apply begins a transaction on the bank's
 * connection, writes each slot's name, then calls moveRenamedRounds on the same connection. That
 * transaction stays open until commit or rollback, and the destructor rolls back any left open.
 * joins and duplicateRoundNames are checks a caller runs before apply.
 */
#include "host/bank/contest_tables.h"

#include "host/bank/bank.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {
// Stored names are trimmed, so a name saved with stray spaces still counts as the same round as
// the trimmed name bound to it.
const char *const kCountInRound = "select count(*) from tiku where trim(bshj)=:ls";
} // namespace

bool moveRenamedRounds(QSqlDatabase db, const QStringList &before, const QStringList &after, QString *error)
{
    QSqlQuery move(db);
    move.prepare(QLatin1String(sql::kRenameRoundQuestions));
    QStringList oldNames, newNames;
    for (const QString &n : before)
        oldNames << n.trimmed();
    for (const QString &n : after)
        newNames << n.trimmed();
    for (int i = 0; i < oldNames.size() && i < newNames.size(); ++i) {
        const QString &from = oldNames.at(i), &to = newNames.at(i);
        // Traced: before [A,B] and after [B,A] skips both slots, because each old name is still
        // among the new names; before [A,B] and after [C,B] moves A's questions to C.
        if (from.isEmpty() || to.isEmpty() || from == to || newNames.contains(from) || oldNames.contains(to))
            continue;
        move.bindValue(QStringLiteral(":to"), to);
        move.bindValue(QStringLiteral(":from"), from);
        if (!move.exec()) {
            if (error)
                *error = move.lastError().text();
            return false;
        }
    }
    return true;
}

QString duplicateRoundNames(const QStringList &names, const QStringList &before)
{
    // With no before, every slot counts as changed; a before shorter than names gives an empty old
    // name for the extra slots.
    auto changed = [&](int i) { return before.isEmpty() || before.value(i).trimmed() != names.at(i).trimmed(); };
    const QStringList &slotNames = Bank::roundSlots();
    for (int i = 0; i < names.size() && i < slotNames.size(); ++i) {
        const QString name = names.at(i).trimmed();
        if (name.isEmpty())
            continue;
        for (int j = i + 1; j < names.size() && j < slotNames.size(); ++j)
            if (names.at(j).trimmed() == name && (changed(i) || changed(j)))
                return QStringLiteral("%1和%2都叫“%3”，环节名称不能重复。").arg(slotNames.at(i), slotNames.at(j), name);
    }
    return {};
}

RoundNameUpdate::~RoundNameUpdate() { rollback(); }

QList<RoundJoin> RoundNameUpdate::joins(const QStringList &names) const
{
    QList<RoundJoin> out;
    if (!m_bank.isOpen())
        return out;
    const QStringList &slotNames = Bank::roundSlots();
    QSqlQuery count(m_bank.db());
    count.prepare(QLatin1String(kCountInRound));
    for (int i = 0; i < slotNames.size() && i < names.size(); ++i) {
        const QString to = names.at(i).trimmed();
        const QString from = m_bank.roundNameOfSlot(slotNames.at(i)).value_or(QString()).trimmed();
        if (to.isEmpty() || to == from)
            continue;
        count.bindValue(QStringLiteral(":ls"), to);
        // A count that cannot be read drops that slot from the result instead of failing the call.
        if (!count.exec() || !count.next())
            continue;
        const int n = count.value(0).toInt();
        count.finish();
        if (n > 0)
            out.append({slotNames.at(i), to, n});
    }
    return out;
}

bool RoundNameUpdate::apply(const QStringList &names)
{
    m_error.clear();
    if (!m_bank.isOpen()) {
        m_error = QStringLiteral("题库没有打开");
        return false;
    }
    QSqlDatabase db = m_bank.db();
    if (!db.transaction()) {
        m_error = db.lastError().text();
        return false;
    }
    // From here on, rollback and the destructor undo the writes.
    m_open = true;
    const QStringList &slotNames = Bank::roundSlots();
    // The names before the change: questions name their round by its name, so
    // a renamed round takes its questions along.
    QStringList before;
    // This is read inside the transaction but before any update, one entry per slot, and a missing
    // row gives an empty name.
    for (const QString &slot : slotNames)
        before << m_bank.roundNameOfSlot(slot).value_or(QString());
    QStringList after = before;
    QSqlQuery q(db);
    q.prepare(QLatin1String(sql::kSetRoundName));
    for (int i = 0; i < slotNames.size() && i < names.size(); ++i) {
        q.bindValue(QStringLiteral(":ls"), slotNames.at(i));
        q.bindValue(QStringLiteral(":ls1"), names.at(i));
        if (!q.exec()) {
            m_error = q.lastError().text();
            rollback();
            return false;
        }
        // after changes only for slots actually written, so slots beyond names keep their old name
        // and moveRenamedRounds sees no rename for them.
        after[i] = names.at(i);
    }
    if (!moveRenamedRounds(db, before, after, &m_error)) {
        rollback();
        return false;
    }
    // Success leaves the transaction open; the caller decides whether to commit.
    return true;
}

bool RoundNameUpdate::commit()
{
    if (!m_open)
        return false;
    QSqlDatabase db = m_bank.db();
    if (!db.commit()) {
        m_error = db.lastError().text();
        rollback();
        return false;
    }
    m_open = false;
    return true;
}

void RoundNameUpdate::rollback()
{
    if (!m_open)
        return;
    m_bank.db().rollback();
    m_open = false;
}
