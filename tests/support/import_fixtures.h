#pragma once
// The legacy bank fixtures (tests/fixtures) and their expected content.
#include "host/bank/question_record.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace importfx {
QString fixture(const QString &name); // tests/fixtures/<name>
// legacy-bank.expected.json: table -> rows -> column -> value.
QJsonObject expected();
// A JSON value as the readers give it: null -> null string, true/false -> "1"/"0".
QString textOf(const QJsonValue &v);
// The expected tiku rows as records (sourceRow = position + 1).
QList<QuestionRecord> expectedQuestions();
// A record built from a few column values; other columns null.
QuestionRecord question(int qs, const QString &bshj, const QString &kind, const QString &tmmc,
                        const QString &tmfz = {}, const QString &th = {}, int ctsx = 0);
} // namespace importfx
