/*
 * Turns settings and typed text into round numbers, the team and score texts for the buzzer
 * clients, and the command that launches a presentation.
 */
#include "host/show/contest_control.h"

#include "common/ini_file.h"
#include "common/text_codec.h"

#include <QProcess>
#include <algorithm>

namespace contest {

QList<int> roundsForHotKey(const QStringList &hotKeys, const QString &key)
{
    QList<int> out;
    // Only the first ten keys count, and a key shared by several rounds returns all of them: F2 on
    // rounds 1 and 4 gives [1, 4].
    for (int i = 0; i < hotKeys.size() && i < 10; ++i)
        if (hotKeys[i].trimmed() == key)
            out << i + 1;
    return out;
}

int roundFromEntry(const QString &text)
{
    const QString t = text.trimmed();
    // The trimmed text must match exactly, so "01" or "+3" give 0.
    for (int i = 1; i <= 10; ++i)
        if (t == QString::number(i))
            return i;
    return 0;
}

QString teamNamesText(int teams, const QStringList &names)
{
    QString s = QString::number(teams);
    for (int i = 0; i < 12; ++i)
        s += QLatin1Char('|') + (i < names.size() ? names[i].trimmed() : QString());
    return s;
}

std::optional<QString> baseScoreText(int teams, const QString &baseScore)
{
    const QString b = baseScore.trimmed();
    if (b.isEmpty())
        return std::nullopt;
    QString s = QString::number(teams);
    for (int i = 0; i < 12; ++i)
        s += QLatin1Char('|') + b;
    return s;
}

Command presentationCommand(const QString &setting, const QString &file)
{
    QStringList words = QProcess::splitCommand(setting.trimmed());
    // A setting of "0" also falls back to the default command. The file is appended unsplit, so
    // spaces in its path survive.
    if (words.isEmpty() || setting.trimmed() == QLatin1String("0"))
        words = {QStringLiteral("libreoffice"), QStringLiteral("--show")};
    Command c;
    c.program = words.takeFirst();
    c.arguments = words;
    c.arguments << file;
    return c;
}

} // namespace contest
