/*
 * Builds what goes to the stations for the question on screen: its text, its answer text and the
 * records that carry them. Choice, question-and-answer and matching kinds get the codes 1 to 3.
 * Other kinds send no question record and answer with a bare daan command.
 */
#include "host/show/question_texts.h"

#include "host/config/settings.h"

QString questionKindCode(const QString &kind)
{
    if (kind == cfg::kChoice)
        return QStringLiteral("1");
    if (kind == cfg::kQA)
        return QStringLiteral("2");
    if (kind == cfg::kMatching)
        return QStringLiteral("3");
    return QString();
}

static QString at(const QStringList &l, int i) { return i < l.size() ? l[i] : QString(); }

QString questionWireText(const ShownQuestion &q)
{
    if (q.kind == cfg::kChoice) {
        // Options run up to the last non-empty one, with blanks in between kept: options A and C
        // give lines A, B (empty) and C, and no options at all give empty text.
        int last = -1;
        for (int i = 0; i < 6; ++i)
            if (!at(q.options, i).isEmpty())
                last = i;
        if (last < 0)
            return QString();
        QString t = q.question + QStringLiteral("\r\n\r\n");
        for (int i = 0; i <= last; ++i)
            t += QChar(u'A' + i) + QStringLiteral(": ") + at(q.options, i) + QStringLiteral("\r\n");
        return t;
    }
    if (q.kind == cfg::kQA)
        return q.question;
    if (q.kind == cfg::kMatching) {
        QStringList pairs;
        // There are always five pairs; a missing side is left empty.
        for (int i = 0; i < 5; ++i)
            pairs << QStringLiteral("左%1: ").arg(i + 1) + at(q.left, i) + QStringLiteral("        右%1：").arg(i + 1) +
                         at(q.right, i);
        return q.question + QStringLiteral("\r\n\r\n") + pairs.join(QStringLiteral("\r\n"));
    }
    return QString();
}

QString answerWireText(const ShownQuestion &q)
{
    // No correct options means no answer text.
    if (q.kind == cfg::kChoice)
        return q.correctOptions.isEmpty() ? QString() : QStringLiteral("正确答案： ") + q.correctOptions;
    if (q.kind == cfg::kQA)
        return q.answer;
    if (q.kind == cfg::kMatching) {
        QStringList k;
        for (int i = 0; i < 5; ++i)
            k << at(q.matchingKey, i);
        // There are always five key entries, so missing ones leave runs of spaces.
        return QStringLiteral("答案：") + k.join(QLatin1Char(' '));
    }
    return QString();
}

std::optional<NetRecord> questionRecord(const ShownQuestion &q)
{
    const QString code = questionKindCode(q.kind);
    if (code.isEmpty())
        return std::nullopt;
    return NetRecord::question(code, questionWireText(q));
}

NetRecord answerRecord(const ShownQuestion &q)
{
    const QString code = questionKindCode(q.kind);
    if (code.isEmpty())
        return NetRecord::command(QStringLiteral("daan"));
    return NetRecord::answer(code, answerWireText(q));
}
