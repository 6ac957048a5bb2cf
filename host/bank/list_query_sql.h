#pragma once
// How a maintenance-list query (ListQuery) becomes SQL: which of the four list
// shapes it has (0 plain, 1 whole board, 2 board item, 3 value and number) and
// the binding of its parameters. Shared by the list itself and the find and
// duplicate look-ups over the same list, so they always select the same rows.
#include "host/bank/question_store.h"

class QSqlQuery;

namespace list_sql {
int shape(const ListQuery &query);
// Binds :ls, :ls1, :ls2 and :ls3 as the shape needs, and :lsy for a used filter.
void bind(QSqlQuery &q, const ListQuery &query);
} // namespace list_sql
