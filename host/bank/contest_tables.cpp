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
    QSqlQuery q(db);
    q.prepare(QLatin1String(sql::kSetRoundName));
    const QStringList &slotNames = Bank::roundSlots();
    for (int i = 0; i < slotNames.size() && i < names.size(); ++i) {
        q.bindValue(QStringLiteral(":ls"), slotNames.at(i));
        q.bindValue(QStringLiteral(":ls1"), names.at(i));
        if (!q.exec()) {
            m_error = q.lastError().text();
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
