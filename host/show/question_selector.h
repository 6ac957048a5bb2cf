#pragma once
// Picks the question to present from the bank: the next unused question of a
// round in stored or random order, the first unused question of a board group,
// of a point value and tile, or the unused question with a drawn order number.
// Only reads; marking a question used is the presenter's job once it is shown.
#include "host/bank/bank.h"

#include <QSet>
#include <QString>
#include <functional>
#include <optional>

struct QuestionPick {
    std::optional<Question> question; // empty: nothing left (not an error)
    QString error;                    // set when the bank could not be read
};

class QuestionSelector {
public:
    // bounded(n) returns a uniformly random number in 0..n-1.
    using Bounded = std::function<quint32(quint32)>;

    explicit QuestionSelector(Bank *bank);
    void setBank(Bank *bank) { m_bank = bank; }
    // Replaces the generator (tests hand in a seeded one). The default is the
    // system-seeded generator.
    void setGenerator(Bounded bounded) { m_bounded = std::move(bounded); }

    // Questions passed over by every pick (broken ones, already reported);
    // they stay unused in the bank.
    void exclude(qint64 rowid) { m_excluded.insert(rowid); }
    void clearExcluded() { m_excluded.clear(); }
    bool isExcluded(qint64 rowid) const { return m_excluded.contains(rowid); }

    // The issue text as the bank's integer; nullopt when it is not a number.
    static std::optional<int> issueNumber(const QString &issue);

    // Rounds 1, 4, 5, 10: the first unused question by ctsx, or a uniformly
    // random one of all unused questions.
    QuestionPick nextInRound(int qs, const QString &roundName, bool random) const;
    // Boards: the first unused question of group tmfz (rounds 2, 7, 8, 9).
    QuestionPick firstInGroup(int qs, const QString &roundName, const QString &tmfz) const;
    // Round 6: the first unused question of point value tmfz and tile th.
    QuestionPick firstInValue(int qs, const QString &roundName, const QString &tmfz, const QString &th) const;
    // Round 3: the unused question whose order number is ctsx.
    QuestionPick drawn(int qs, const QString &roundName, int ctsx) const;

private:
    QuestionPick first(const GroupKey &key) const;
    Bank *m_bank;
    Bounded m_bounded;
    QSet<qint64> m_excluded;
};
