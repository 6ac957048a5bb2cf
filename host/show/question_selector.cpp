#include "host/show/question_selector.h"

#include "common/text_codec.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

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
    if (n > 0)
        pick.question = m_bank->nextUnused(key);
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
    // Uniform over all unused questions, the first one included.
    const int r = int(m_bounded(quint32(n)) % quint32(n));
    pick.question = m_bank->unusedAt(key, r);
    if (!pick.question)
        pick.error = bankError(m_bank);
    return pick;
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
    QSqlQuery q(m_bank->db());
    q.setForwardOnly(true);
    q.prepare(QLatin1String(sql::kUnusedAt));
    q.bindValue(QStringLiteral(":ls"), qs);
    q.bindValue(QStringLiteral(":ls1"), roundName.trimmed());
    q.bindValue(QStringLiteral(":ls2"), 0);
    q.bindValue(QStringLiteral(":ls3"), ctsx);
    if (!q.exec()) {
        pick.error = QStringLiteral("题库读取失败：%1").arg(q.lastError().text());
        return pick;
    }
    if (q.next()) {
        const qint64 rid = q.value(QStringLiteral("rid")).toLongLong();
        q.finish();
        pick.question = m_bank->byRowid(rid);
    }
    return pick;
}
