#include "host/show/question_selector.h"

#include "common/text_codec.h"

#include <QRandomGenerator>

QuestionSelector::QuestionSelector(Bank *bank) : m_bank(bank)
{
    // The system-seeded generator: picks stay uniform and independent even
    // when two picks fall in the same clock tick.
    m_bounded = [](quint32 n) { return QRandomGenerator::global()->bounded(n); };
}

std::optional<int> QuestionSelector::issueNumber(const QString &issue) { return parseIntStrict(issue.trimmed()); }

static QString bankError(Bank *bank)
{
    return QStringLiteral("题库读取失败：%1").arg(bank ? bank->lastError() : QStringLiteral("题库未打开"));
}

QuestionPick QuestionSelector::first(const GroupKey &key) const
{
    QuestionPick pick;
    if (!m_bank || !m_bank->isOpen()) {
        pick.error = bankError(m_bank);
        return pick;
    }
    const int n = m_bank->countUnused(key);
    if (n < 0) {
        pick.error = bankError(m_bank);
        return pick;
    }
    // The first unused question in stored order that is not passed over.
    for (int i = 0; i < n; ++i) {
        auto q = m_bank->unusedAt(key, i);
        if (!q) {
            pick.error = bankError(m_bank);
            return pick;
        }
        if (!m_excluded.contains(q->rowid)) {
            pick.question = std::move(q);
            break;
        }
    }
    return pick;
}

QuestionPick QuestionSelector::nextInRound(int qs, const QString &roundName, bool random) const
{
    const GroupKey key{qs, roundName.trimmed(), QString(), QString()};
    if (!random)
        return first(key);
    QuestionPick pick;
    if (!m_bank || !m_bank->isOpen()) {
        pick.error = bankError(m_bank);
        return pick;
    }
    const int n = m_bank->countUnused(key);
    if (n < 0) {
        pick.error = bankError(m_bank);
        return pick;
    }
    if (n == 0)
        return pick;
    // Uniform over all unused questions that are not passed over, the first
    // one included: draws that land on a passed-over question are drawn again
    // (few are ever passed over); after many such draws the rest is searched
    // in order, so a round of only broken questions ends.
    for (int attempt = 0; attempt < 64; ++attempt) {
        const int r = int(m_bounded(quint32(n)) % quint32(n));
        auto q = m_bank->unusedAt(key, r);
        if (!q) {
            pick.error = bankError(m_bank);
            return pick;
        }
        if (!m_excluded.contains(q->rowid)) {
            pick.question = std::move(q);
            return pick;
        }
        if (m_excluded.isEmpty())
            break;
    }
    return first(key);
}

QuestionPick QuestionSelector::firstInGroup(int qs, const QString &roundName, const QString &tmfz) const
{
    return first(GroupKey{qs, roundName.trimmed(), tmfz.isNull() ? QStringLiteral("") : tmfz, QString()});
}

QuestionPick QuestionSelector::firstInValue(int qs, const QString &roundName, const QString &tmfz, const QString &th) const
{
    return first(GroupKey{qs, roundName.trimmed(), tmfz.isNull() ? QStringLiteral("") : tmfz,
                          th.isNull() ? QStringLiteral("") : th});
}

QuestionPick QuestionSelector::drawn(int qs, const QString &roundName, int ctsx) const
{
    QuestionPick pick;
    if (!m_bank || !m_bank->isOpen()) {
        pick.error = bankError(m_bank);
        return pick;
    }
    if (!m_bank->unusedWithOrder(qs, roundName.trimmed(), ctsx, &pick.question))
        pick.error = bankError(m_bank);
    return pick;
}
