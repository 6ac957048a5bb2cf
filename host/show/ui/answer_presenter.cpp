/*
 * Applies the answer side of the question on screen to the question presenter's panels. Option
 * clicks and toggleOption change marks in AnswerReveal. revealAnswer asks AnswerReveal for an
 * outcome, applies its action to the panels, plays its sound and may broadcast the answer record.
 * The reveal state is cleared and renewed from the presenter's questionCleared and questionShown
 * signals. Result animations are created on the question's panel, one at a time through m_gate,
 * and ended by a single-shot timer that calls finishAnimation.
 */
#include "host/show/ui/answer_presenter.h"

#include "host/media/players.h"
#include "host/kit/app_context.h"
#include "common/broadcaster.h"
#include "host/kit/dialogs.h"
#include "host/kit/shadow_label.h"
#include "host/stageviews/matching_board.h"
#include "host/kit/picture_box.h"
#include "host/stageviews/question_presenter.h"

#include <QTimer>

namespace {
// Grey background for a marked option, red for a correct one at the reveal.
const QColor kMarked(Qt::gray);
const QColor kCorrect(Qt::red);
// An empty sound name from the settings falls back to the fixed file name.
QString orDefault(const QString &s, const char *fallback) { return s.isEmpty() ? QString::fromUtf8(fallback) : s; }
} // namespace

AnswerPresenter::AnswerPresenter(QuestionPresenter &questions, MediaPlayer *effects, QObject *parent)
    : QObject(parent), m_q(questions), m_effects(effects), m_animTimer(new QTimer(this))
{
    m_animTimer->setSingleShot(true);
    connect(m_animTimer, &QTimer::timeout, this, &AnswerPresenter::finishAnimation);
    connect(&m_q, &QuestionPresenter::questionCleared, this, [this] { m_reveal.clear(); });
    connect(&m_q, &QuestionPresenter::questionShown, this,
            [this](const QString &kind) { m_reveal.newQuestion(kind, m_q.correctOptions()); });
    QuestionPanels &p = m_q.panels();
    // A click on the option picture, or on its label lying over it, marks it.
    for (int i = 0; i < 6; ++i) {
        // Missing pictures or labels are skipped, so a panel may have fewer than six clickable
        // options.
        if (p.optionPictures[size_t(i)])
            connect(p.optionPictures[size_t(i)], &PictureBox::clicked, this, [this, i] { toggleOption(i); });
        if (p.optionLabels[size_t(i)])
            connect(p.optionLabels[size_t(i)], &ShadowLabel::clicked, this, [this, i] { toggleOption(i); });
    }
}

void AnswerPresenter::playSound(const QString &name)
{
    if (!m_effects || name.isEmpty())
        return;
    const QString path = m_q.context().folder.sound(name);
    m_effects->setFileName(path);
    // On failure the message is the player's own error, or one naming the path when the player
    // gives none.
    if (m_effects->open())
        m_effects->play();
    else
        emit soundFailed(m_effects->lastError().isEmpty() ? QStringLiteral("无法打开文件：%1").arg(path) : m_effects->lastError());
}

void AnswerPresenter::toggleOption(int index)
{
    if (index < 0 || index > 5)
        return;
    ShadowLabel *l = m_q.panels().optionLabels[size_t(index)];
    // The mark changes only for an existing label. The reveal is told whether the label is shown,
    // and a false return leaves the label as it is.
    if (!l || !m_reveal.toggleMark(index, !l->isHidden()))
        return;
    if (m_reveal.isMarked(index)) {
        l->setBackground(kMarked);
        l->setTransparent(false);
    } else {
        // Unmarking only makes the label transparent again; the grey background stays set
        // underneath.
        l->setTransparent(true);
    }
}

void AnswerPresenter::revealAnswer()
{
    // The countdown stops before the reveal, when a stop callback is set.
    if (m_q.stopCountdown)
        m_q.stopCountdown();
    const SoundNames &sn = m_q.context().state.sounds;
    const AnswerReveal::Outcome o = m_reveal.reveal(orDefault(sn.pointsAdded, "加分.wav"), orDefault(sn.wrongW, "回答错误_W.wav"));
    QuestionPanels &p = m_q.panels();
    switch (o.action) {
    case AnswerReveal::Action::PaintCorrect:
        // Correct options are painted red and opaque over any grey mark.
        for (int i : o.correct) {
            p.optionLabels[size_t(i)]->setBackground(kCorrect);
            p.optionLabels[size_t(i)]->setTransparent(false);
        }
        playSound(o.sound);
        break;
    case AnswerReveal::Action::ToggleQuestionAnswer:
        // Each ToggleQuestionAnswer outcome swaps whichever of the question and answer texts is
        // visible.
        if (!p.qaQuestion->isHidden()) {
            p.qaQuestion->hide();
            p.qaAnswer->show();
        } else {
            p.qaAnswer->hide();
            p.qaQuestion->show();
        }
        break;
    case AnswerReveal::Action::DrawKey:
        p.matchingBoard->drawKey(m_q.matchingKey());
        break;
    case AnswerReveal::Action::ShowAnswerPicture: {
        // The answer replaces the question picture; a missing one leaves the
        // question on screen.
        const QString path = m_q.answerPicturePath();
        // An empty path or a failed load keeps the question picture. The error is shown only when
        // a dialog service exists.
        if ((path.isEmpty() || !p.questionPicture->load(path)) && m_q.context().dialogs)
            m_q.context().dialogs->error(QStringLiteral("答案图片不存在或无法打开：%1").arg(path));
        break;
    }
    case AnswerReveal::Action::None:
        break;
    }
    // The answer record is broadcast only when the outcome asks for it and a broadcaster exists.
    if (o.broadcast && m_q.context().broadcaster)
        m_q.context().broadcaster->broadcast(answerRecord(m_q.shownQuestion()));
}

void AnswerPresenter::playRightAnimation(int n)
{
    // Animation numbers outside 1..4 are ignored.
    if (n >= 1 && n <= 4)
        playAnimation(m_q.context().folder.successAnimation(n), true);
}

void AnswerPresenter::playWrongAnimation(int n)
{
    if (n >= 1 && n <= 4)
        playAnimation(m_q.context().folder.failureAnimation(n), false);
}

void AnswerPresenter::playAnimation(const QString &file, bool right)
{
    const QString kind = m_q.questionKind();
    const auto place = AnswerReveal::animationPlace(kind);
    QWidget *panel = m_q.panels().panelOf(kind);
    PlayerFactory *players = m_q.context().players;
    // Without a place for the question's kind, a panel or a player factory, nothing is played and
    // the gate stays free.
    if (!place || !panel || !players)
        return;
    // The gate refuses a second animation while one is still on screen.
    if (!m_gate.tryStart())
        return; // one at a time
    m_anim = players->createAnimationPlayer(panel);
    // The player is laid out as a 450 x 450 square at the kind's place on its panel.
    m_anim->setGeometry(QRect(*place, QSize(450, 450)));
    m_anim->setMovie(file);
    m_anim->gotoFrame(0);
    m_anim->show();
    m_anim->raise();
    m_anim->play();
    // Remembered so that finishAnimation stops the movie only for a right-answer animation.
    m_animRight = right;
    m_animTimer->start(m_animMs);
}

void AnswerPresenter::finishAnimation()
{
    m_animTimer->stop();
    // m_anim is a QPointer, so it reads null if the player was already deleted.
    if (m_anim) {
        if (m_animRight)
            m_anim->stop();
        m_anim->hide();
        // deleteLater lets the player finish handling its current events before it is destroyed.
        m_anim->deleteLater();
        m_anim = nullptr;
    }
    // The gate is released even when no player was left.
    m_gate.finish();
}
