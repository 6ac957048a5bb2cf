#pragma once
#include "host/kit/dialogs.h"

#include <QList>
#include <QStringList>

// Scripted dialogs for tests: records every text, answers from queues.
class ScriptedDialogs : public Dialogs {
public:
    QStringList infos, errors, questions;
    QStringList startupNotices; // also in infos or errors
    QList<bool> yesNoAnswers; // consumed front first; empty -> false
    std::optional<QFont> fontAnswer;
    QString fileAnswer;
    QString saveAnswer; // the file a save dialog returns; empty = cancelled

    void info(const QString &text) override { infos << text; }
    void error(const QString &text) override { errors << text; }
    bool askYesNo(const QString &text) override
    {
        questions << text;
        return yesNoAnswers.isEmpty() ? false : yesNoAnswers.takeFirst();
    }
    std::optional<QFont> chooseFont(const QFont &) override { return fontAnswer; }
    QString openFileName(const QString &, const QString &, const QString &) override { return fileAnswer; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return saveAnswer; }
    void startupNotice(bool isError, const QString &text) override
    {
        startupNotices << text;
        isError ? error(text) : info(text);
    }
    QStringList all() const { return infos + errors; }
};
