#pragma once
// Lets tests look at the bank's tables directly (the bank keeps its database
// connection to itself).
#include "host/bank/bank.h"

#include <QSqlDatabase>

struct BankInspector {
    static QSqlDatabase database(const Bank &bank) { return bank.db(); }
};
