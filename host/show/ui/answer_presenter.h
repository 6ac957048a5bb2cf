#pragma once
// The answer side of the question on screen: option marks (click or keys
// 1..6), the reveal (Enter) applied to the panels with its sound and the "daan"
// record, and the 3-second result animations.
#include "host/show/answer_reveal.h"

#include <QObject>
#include <QPointer>

class QuestionPresenter;
class MediaPlayer;
#include "host/media/players.h"
class QTimer;

class AnswerPresenter : public QObject {
    Q_OBJECT
public:
    // effects: the round screen's sound-effect player (may be null).
    AnswerPresenter(QuestionPresenter &questions, MediaPlayer *effects, QObject *parent = nullptr);
    void setEffectsPlayer(MediaPlayer *p) { m_effects = p; }

    // Toggles the mark of option index 0..5 (A..F).
    void toggleOption(int index);
    void revealAnswer();
    void playRightAnimation(int n); // n = 1..4
    void playWrongAnimation(int n);

    const AnswerReveal &state() const { return m_reveal; }
    bool animationOnScreen() const { return m_gate.busy(); }
    AnimationPlayer *animation() const { return m_anim; }
    // How long a result animation stays (3000 ms; tests end it themselves).
    void setAnimationMillis(int ms) { m_animMs = ms; }
    // Ends the animation on screen now (the timer's step).
    void finishAnimation();

    // Plays a file of the program folder's sound folder (ProgramFolder::sound) on the sound-effect player.
    void playSound(const QString &name);

signals:
    // A sound file could not be opened (message names the file).
    void soundFailed(const QString &message);

private:
    void playAnimation(const QString &file, bool right);
    QuestionPresenter &m_q;
    MediaPlayer *m_effects;
    AnswerReveal m_reveal;
    AnimationGate m_gate;
    QPointer<AnimationPlayer> m_anim;
    QTimer *m_animTimer;
    bool m_animRight = false;
    int m_animMs = 3000;
};
