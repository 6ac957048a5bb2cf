#pragma once
// Rules of the contest control screen that need no widgets: which rounds a
// function key enters, the round typed into the round box, the texts sent to
// the buzzer clients, the score restore and the music toggle.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace contest {

// Rounds (1..10, ascending) whose trimmed hot key equals key exactly ("F2").
QList<int> roundsForHotKey(const QStringList &hotKeys, const QString &key);

// The round typed into the round box: trimmed "1".."10" -> 1..10, anything
// else (also "0") -> 0 (nothing to enter).
int roundFromEntry(const QString &text);

// "N|name1|...|name12": all twelve names, trimmed, empty where unset.
QString teamNamesText(int teams, const QStringList &names);

// "N|B|B|...|B" with twelve copies of the trimmed base score; nothing when the
// trimmed base score is empty.
std::optional<QString> baseScoreText(int teams, const QString &baseScore);

// The presentation program and its arguments for a presentation file: the
// command setting split into words (no shell), the file appended as one
// argument. An empty setting means "libreoffice --show".
struct Command {
    QString program;
    QStringList arguments;
};
Command presentationCommand(const QString &setting, const QString &file);

} // namespace contest
