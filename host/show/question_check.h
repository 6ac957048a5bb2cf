#pragma once
// Decides, before a question goes on screen, whether it can be shown: the
// style fields convert (sizes are integers, colours are colour values), the
// kind is one of the five, and the picture or media file it names exists. A
// question that cannot be shown is skipped: it stays unused in the bank so it
// can be mended in the editor, and the round goes on with the next one.
#include "host/bank/bank.h"

#include <QString>
#include <optional>

class ProgramFolder;

struct QuestionFault {
    QString field;  // the bank column at fault ("tmsize", "tmmc", ...)
    QString value;  // what it holds
    QString reason; // what is wrong with it
};

class QuestionCheck {
public:
    // What keeps q from being shown; nullopt when it can be shown.
    static std::optional<QuestionFault> fault(const Question &q, const ProgramFolder &folder);
    // The one message for the operator: issue, round, order number, field.
    static QString message(const Question &q, const QuestionFault &f);
    // How the editor names a column ("题目字号" for tmsize, ...).
    static QString fieldCaption(const QString &field);
};
