#pragma once
// The rules of marking options and revealing the answer of the question on
// screen, and the one-at-a-time gate of the result animations. No widgets: the
// presenter applies the outcome to the panels.
#include <QPoint>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class AnswerReveal {
public:
    enum class Action { None, PaintCorrect, ToggleQuestionAnswer, DrawKey, ShowAnswerPicture };
    struct Outcome {
        Action action = Action::None;
        QList<int> correct; // PaintCorrect: option indexes 0..5 to turn red
        QString sound;      // "" = no sound
        bool broadcast = false;
    };

    // A new question on screen: forgets the marks and the reveal.
    void newQuestion(const QString &kind, const QString &correctOptions);
    void clear() { newQuestion(QString(), QString()); }
    const QString &kind() const { return m_kind; }

    // Toggles the mark of option index (0..5) when the question is a choice
    // question and the option is visible; returns true when the mark changed.
    bool toggleMark(int index, bool optionVisible);
    bool isMarked(int index) const { return index >= 0 && index < 6 && m_marks[size_t(index)]; }
    // The marked letters joined in A..F order ("AC").
    QString teamAnswer() const;
    bool revealed() const { return m_revealed; }

    // The reveal step (Enter). rightSound/wrongSound are the sound names of the
    // contest ("加分.wav", "回答错误_W.wav").
    Outcome reveal(const QString &rightSound, const QString &wrongSound);

    // Where a 450 x 450 result animation goes for the question kind on screen;
    // nothing for multimedia or with no question.
    static std::optional<QPoint> animationPlace(const QString &kind);

private:
    QString m_kind;
    QString m_correct;
    std::array<bool, 6> m_marks{};
    bool m_revealed = false;
};

// At most one result animation on screen: a request while one plays is ignored.
class AnimationGate {
public:
    bool tryStart()
    {
        if (m_busy)
            return false;
        m_busy = true;
        return true;
    }
    void finish() { m_busy = false; }
    bool busy() const { return m_busy; }

private:
    bool m_busy = false;
};
