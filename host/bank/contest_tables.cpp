#include "host/bank/contest_tables.h"

#include "host/bank/bank.h"

#include <QSqlError>
#include <QSqlQuery>

RoundNameUpdate::~RoundNameUpdate() { rollback(); }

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
    m_open = true;
    const QStringList &slotNames = Bank::roundSlots();
    // The names before the change: questions name their round by its name, so
    // a renamed round takes its questions along.
    QStringList before;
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
        after[i] = names.at(i);
    }
    QSqlQuery move(db);
    move.prepare(QLatin1String(sql::kRenameRoundQuestions));
    for (int i = 0; i < slotNames.size(); ++i) {
        const QString from = before.at(i).trimmed();
        const QString to = after.at(i).trimmed();
        // Unchanged, the old name still names a round, or the new name named
        // one before (its questions would mix with these): the questions stay
        // where they are and keep their name.
        if (from.isEmpty() || to.isEmpty() || from == to || after.contains(before.at(i)) || before.contains(after.at(i)))
            continue;
        move.bindValue(QStringLiteral(":to"), to);
        move.bindValue(QStringLiteral(":from"), from);
        if (!move.exec()) {
            m_error = move.lastError().text();
            rollback();
            return false;
        }
    }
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
