/*
 * Ties one QSqlDatabase transaction to this object's lifetime: m_open holds while BEGIN succeeded
 * and no commit ended it, and the destructor rolls back while it is set.
 */
#include "host/bank/bank_transaction.h"

#include <QSqlError>

BankTransaction::BankTransaction(QSqlDatabase db) : m_db(std::move(db))
{
    m_open = m_db.transaction();
    if (!m_open) {
        const QString why = m_db.lastError().text();
        m_error = QStringLiteral("无法开始题库事务") + (why.trimmed().isEmpty() ? QString() : QStringLiteral("：") + why);
    }
}

BankTransaction::~BankTransaction()
{
    if (m_open)
        m_db.rollback();
}

bool BankTransaction::commit()
{
    if (!m_open)
        return false;
    if (!m_db.commit()) {
        m_error = m_db.lastError().text();
        // Ends the transaction the failed COMMIT left open.
        m_db.rollback();
        m_open = false;
        return false;
    }
    m_open = false;
    return true;
}
