#pragma once
// Test access to the bank's SQLite connection, for checks and set-ups that the
// bank's own operations do not offer (raw column values, triggers that make a
// write fail). Product code reaches the connection only inside host/bank.
#include "host/bank/bank.h"

#include <QSqlDatabase>

struct BankTestAccess {
    static QSqlDatabase database(const Bank &bank) { return bank.db(); }
};
