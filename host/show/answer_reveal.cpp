#include "host/show/answer_reveal.h"

#include "host/config/settings.h"

void AnswerReveal::newQuestion(const QString &kind, const QString &correctOptions)
{
    m_kind = kind;
    m_correct = correctOptions.trimmed();
    m_marks = {};
    m_revealed = false;
}

bool AnswerReveal::toggleMark(int index, bool optionVisible)
{
    if (m_kind != cfg::kChoice || !optionVisible || index < 0 || index >= 6)
        return false;
    m_marks[size_t(index)] = !m_marks[size_t(index)];
    return true;
}

QString AnswerReveal::teamAnswer() const
{
    QString s;
    for (int i = 0; i < 6; ++i)
        if (m_marks[size_t(i)])
            s += QChar(u'A' + i);
    return s;
}

AnswerReveal::Outcome AnswerReveal::reveal(const QString &rightSound, const QString &wrongSound)
{
    Outcome o;
    if (m_kind == cfg::kChoice) {
        // A choice question is revealed once: with a red option on screen
        // nothing happens and nothing is sent.
        if (m_revealed)
            return o;
        o.action = Action::PaintCorrect;
        for (const QChar c : m_correct) {
            const int i = c.unicode() - u'A';
            if (i >= 0 && i < 6 && !o.correct.contains(i))
                o.correct << i;
        }
        // Without correct options there is nothing to reveal or send.
        if (m_correct.isEmpty())
            return o;
        m_revealed = true;
        o.broadcast = true;
        const QString team = teamAnswer();
        if (!team.isEmpty())
            o.sound = team == m_correct ? rightSound : wrongSound;
        return o;
    }
    // Nothing on screen: nothing to reveal, nothing sent.
    if (m_kind.isEmpty())
        return o;
    // Sent to the stations: the answer is public from now on, whichever side
    // of a question-and-answer toggle the stage shows next.
    m_revealed = true;
    o.broadcast = true;
    if (m_kind == cfg::kQA)
        o.action = Action::ToggleQuestionAnswer;
    else if (m_kind == cfg::kMatching)
        o.action = Action::DrawKey;
    else if (m_kind == cfg::kPicture)
        o.action = Action::ShowAnswerPicture;
    return o;
}

std::optional<QPoint> AnswerReveal::animationPlace(const QString &kind)
{
    if (kind == cfg::kChoice)
        return QPoint(288, 160);
    if (kind == cfg::kQA || kind == cfg::kPicture || kind == cfg::kMatching)
        return QPoint(296, 146);
    return std::nullopt;
}
