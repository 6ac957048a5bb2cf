#pragma once
// The running scores of the twelve stations, kept in the score file
// (ScoreFile: the score minus the base score). Every change is saved at once
// (both sections in one replacement of the file, so the backup is never a step
// behind) and broadcast to the clients as "ORDER". A failing write is reported through lastError(); the scores keep
// their new values and the next successful save writes them all.
#include "common/net_record.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class Broadcaster;

class ScoreBook {
public:
    static constexpr int kStations = 12;
    // The designed text of the labels of stations that do not play.
    static constexpr int kUnusedScore = 1000;

    explicit ScoreBook(QString fenshuPath = {}) : m_path(std::move(fenshuPath)) {}
    void setPath(const QString &path) { m_path = path; }
    const QString &path() const { return m_path; }
    void setBroadcaster(Broadcaster *b) { m_broadcaster = b; }

    static QString stationKey(int station) { return QStringLiteral("%1号").arg(station); }

    // Round show: stations 1..N start from the base score plus the stored
    // difference; no highlight. A stored value that is not an integer is
    // reported in errors and that station starts from the base score.
    void load(int baseScore, int teamCount, QStringList *errors = nullptr);
    int baseScore() const { return m_base; }
    int teamCount() const { return m_teams; }
    QString teamName(int station) const; // trimmed, "" outside 1..12

    int score(int station) const { return m_scores.at(station - 1); }
    QString scoreText(int station) const { return QString::number(score(station)); }
    void setScore(int station, int value) { m_scores.at(station - 1) = value; }

    // The highlighted station (0 = none); at most one.
    int highlighted() const { return m_highlight; }
    void setHighlighted(int station) { m_highlight = (station >= 1 && station <= kStations) ? station : 0; }

    // Save every station 1..N to [得分] and [得分备份]. False on failure.
    bool save();
    QString lastError() const { return m_error; }
    // N, then the twelve scores, joined by "|".
    QString orderText() const;
    void broadcast() const;
    // Save and broadcast (the broadcast goes out even when the save failed).
    bool commit();

    // Points of one add or subtract step: round 6 uses the chosen tile's point
    // value, every other round the round's step. nullopt when the round-6 value
    // is not an integer.
    static std::optional<int> stepAmount(int round, const QString &pointValue, int step);

    // Adds amount (signed) to the highlighted station and commits. False (and
    // nothing done) when no station is highlighted, or when the new score or
    // its difference to the base score would not be an integer any more: then
    // lastError() says so and the score stays as it was.
    bool addToHighlighted(qint64 amount);
    // A click on station's score label: +/- the step, then commit (checked as above).
    bool addToStation(int station, qint64 amount);
    // The full-screen score window's entry: typed points (empty = 0) added with
    // sign to the highlighted station. Returns the error text when the entry is
    // not an integer (nothing changes then).
    std::optional<QString> applyTyped(const QString &typed, int sign);
    // Several stations at once (station, signed amount): every sum is checked
    // first, then one save and one broadcast. When a sum does not fit, or the
    // save fails, every score stays as it was (as the file has it), nothing
    // is broadcast, and lastError() says why.
    bool commitChanges(const QList<QPair<int, qint64>> &changes);

private:
    QString m_path;
    Broadcaster *m_broadcaster = nullptr;
    std::array<int, kStations> m_scores = filled();
    int m_base = 0;
    int m_teams = 0;
    int m_highlight = 0;
    QString m_error;
    // score + amount when it and its difference to the base are integers.
    std::optional<int> checkedSum(int station, qint64 amount);
    static std::array<int, kStations> filled()
    {
        std::array<int, kStations> a;
        a.fill(kUnusedScore);
        return a;
    }
};
