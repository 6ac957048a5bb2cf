#pragma once
// The score file config/fenshu.ini, the one place that knows its layout:
//   [参赛队伍] "1号".."12号"  team names
//   [得分]     "1号".."N号"   each team's score minus the base score
//   [得分备份] "1号".."N号"   the same, kept for "恢复分数"
// Reads go to the file every time (no cache). Every write replaces the file
// atomically (IniFile), so a crash never leaves half a score file. Writes
// return false with the reason in lastError().
#include "host/config/save_ports.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class ScoreFile : public TeamNameStore {
public:
    static constexpr int kStations = 12;

    explicit ScoreFile(QString path = {}) : m_path(std::move(path)) {}
    void setPath(const QString &path) { m_path = path; }
    const QString &path() const { return m_path; }
    QString lastError() const override { return m_error; }

    static inline const QString kScoresSection = QStringLiteral("得分");

    static QString stationKey(int station) { return QStringLiteral("%1号").arg(station); }

    // Team name of station 1..12, trimmed; "" when unset or outside 1..12.
    QString teamName(int station) const;
    // Names of stations 1..count (count clamped to 0..12), trimmed; an unset
    // name reads as the INI default "0", as the screens have always shown it.
    QStringList teamNames(int count) const override;
    // Writes the names of stations 1..names.size() (at most 12) in one write.
    bool setTeamNames(const QStringList &names) override;
    // The file as it is on disk, and putting it back: the settings save undoes
    // the team names with it when a later step of the save fails.
    QByteArray snapshot(bool *existed) const override;
    bool restore(const QByteArray &bytes, bool existed) override;

    // The stored difference of station 1..12 in [得分] as written ("0" when unset).
    QString storedScoreText(int station) const;
    // The stored difference as an integer; nullopt when it is not one.
    std::optional<int> storedScore(int station) const;

    // Stations 1..differences.size() to [得分] and [得分备份], both sections in
    // one replacement of the file: a crash leaves both old or both new.
    bool saveScores(const QList<int> &differences);
    // [得分] "1号".."N号" = 0 (every launch starts from the base score).
    bool resetScores(int teams);
    // Copies [得分备份] "1号".."N号" to [得分] in one write. Every value is
    // converted first: a value that is not an integer throws ConversionError
    // and nothing is written.
    bool restoreBackup(int teams);

private:
    bool writeScores(const QString &section, const QList<int> &values);
    QString m_path;
    mutable QString m_error;
};
