#pragma once
// What the buzzer client shows, as plain state: the twelve score texts and how
// many are shown, the team name and figure of the team screen, the countdown,
// the question and the answer. handle() applies one record from the host;
// the window only copies this state into its labels.
#include "common/net_record.h"

#include <QString>
#include <array>

class ClientDisplay {
public:
    // station 0: the plain client (every countdown, station 1's team screen);
    // 1..12: the team screen of that station and only its countdown.
    explicit ClientDisplay(int station = 0) : m_station(qBound(0, station, 12)) {}

    int station() const { return m_station; }
    // The station whose figures the team screen shows.
    int teamStation() const { return m_station == 0 ? 1 : m_station; }

    // The show step: everything empty, no score shown.
    void clear();
    // Applies a record from the host; false when the record is not one the
    // client acts on (other commands, kinds or malformed payloads).
    bool handle(const NetRecord &record);

    int shownScores() const { return m_shown; }
    // Score text of station 1..12 (kept while hidden, as a label keeps its text).
    QString score(int station) const { return station >= 1 && station <= 12 ? m_scores[station - 1] : QString(); }
    QString teamName() const { return m_teamName; }
    QString teamFigure() const { return m_teamFigure; }
    QString countdown() const { return m_countdown; }
    QString question() const { return m_question; }
    QString answer() const { return m_answer; }

private:
    bool order(const QString &text);
    bool teamNames(const QString &text);
    bool countdownTick(const QString &text);
    bool question(const NetRecord &r);
    bool answer(const NetRecord &r);

    int m_station;
    int m_shown = 0;
    std::array<QString, 12> m_scores;
    QString m_teamName, m_teamFigure, m_countdown, m_question, m_answer;
};
