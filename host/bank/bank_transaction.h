#pragma once
// One transaction on a bank connection: begun on construction, rolled back on
// destruction unless committed. Every multi-row write of the bank goes
// through it, so a write lands whole or not at all. A BEGIN that fails (the
// file is locked by another program, the connection is already inside a
// transaction) is reported like any other failure: going on without it would
// let the writes land one by one.
#include <QSqlDatabase>
#include <QString>

class BankTransaction {
public:
    explicit BankTransaction(QSqlDatabase db);
    ~BankTransaction();
    BankTransaction(const BankTransaction &) = delete;
    BankTransaction &operator=(const BankTransaction &) = delete;

    // False when BEGIN failed; error() then says why.
    bool began() const { return m_open; }
    // False when there is no transaction or COMMIT failed (the writes are
    // then rolled back); error() says why.
    bool commit();
    QString error() const { return m_error; }

private:
    QSqlDatabase m_db;
    bool m_open = false;
    QString m_error;
};
