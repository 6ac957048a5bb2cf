#include "host/show/ui/question_desk.h"

#include "host/kit/app_context.h"
#include "host/stageviews/matching_board.h"
#include "host/kit/picture_box.h"
#include "host/show/ui/round_screen.h"
#include "host/show/round_views.h"
#include "host/show/show_model.h"

#include <QEvent>
#include <QFileInfo>

QuestionDesk::QuestionDesk(RoundScreen &s, const QuestionPanels &panels, const RoundPlayers &players, Buttons buttons)
    : QObject(&s), m_screen(s), m_players(players), m_panels(panels)
{
    m_panels.embeddedMedia = players.embedded;
    m_panels.animation = players.animation;

    AppContext &ctx = s.ctx();
    m_presenter = std::make_unique<QuestionPresenter>(ctx, m_panels, this);
    m_answers = std::make_unique<AnswerPresenter>(*m_presenter, players.sound, this);
    connect(m_answers.get(), &AnswerPresenter::soundFailed, &s, &RoundScreen::reportPlayback);
    QuestionPresenter &q = *m_presenter;
    q.stopCountdown = [this] { m_screen.session().stopCountdown(); };
    // Countdown lengths go to the round session; the labels follow it.
    q.setSession(&m_screen.session());
    q.hideBoard = [this] { m_screen.showView(rounds::View::Home); };
    // Nothing left on a tile: back to the board the choice starts from again;
    // in round 6 that is the point-value board in both orders.
    q.showBoard = [this] {
        const int r = m_screen.round();
        m_screen.showView(r == 6 ? rounds::View::ValueBoard6 : rounds::firstView(r, false));
    };
    connect(&q, &QuestionPresenter::questionKindChanged, &m_screen.session(), &RoundSession::setQuestionKind);

    s.addShowHook(RoundScreen::ShowStep::LoadSettings, [this] {
        refreshPlayers();
        const RoundSettings &rs = m_screen.settings;
        QuestionRoundSettings qs;
        qs.round = m_screen.round();
        qs.countdown = rs.countdowns;
        qs.fixed = rs.countdownFixed;
        qs.useValueCountdown = rs.useValueCountdown;
        qs.valueCountdown = rs.valueCountdowns;
        m_presenter->setRoundSettings(qs);
    });
    s.addShowHook(RoundScreen::ShowStep::RoundPictures, [this] {
        // The round's matching background goes onto the board (lines are drawn on it).
        const QString path = m_screen.ctx().folder.picture(rounds::pictures(m_screen.round()).matching);
        m_panels.matchingBoard->load(!path.isEmpty() && QFileInfo::exists(path) ? path : QString());
    });
    s.addShowHook(RoundScreen::ShowStep::ResetQuestionArea, [this] { m_presenter->clearQuestion(); });

    // The show model follows the question on screen and what comes next.
    connect(&q, &QuestionPresenter::questionKindChanged, this, [this](const QString &kind) {
        publishQuestion();
        if (kind.isEmpty())
            publishNext();
    });
    connect(&q, &QuestionPresenter::questionShown, this, [this] {
        publishQuestion();
        publishNext(); // after the question was marked used
    });
    s.addShowHook(RoundScreen::ShowStep::FirstView, [this] {
        if (ShowModel *m = m_screen.ctx().show)
            m->setRound(m_screen.round(), m_screen.ctx().state.current_round_name);
        publishQuestion();
        publishNext();
    });
    s.addCloseHook([this] {
        if (ShowModel *m = m_screen.ctx().show) {
            m->setRound(0, QString());
            m->setQuestion(ShownQuestion());
            m->setNextQuestion({});
        }
    });

    // "隐藏题目", a buzz window that hides the question and Esc back to the
    // board take the question off the stage while it stays loaded: the other
    // views are told so.
    for (QWidget *p : m_panels.panels())
        p->installEventFilter(this);

    // "出题" and "显示答案" run as the commands "next" and "reveal" (the round
    // screen binds them); the desk sets only whether they can be clicked.
    registerKeys();
}

QuestionDesk::~QuestionDesk() = default;

void QuestionDesk::refreshPlayers()
{
    // The screen makes its players when a factory is there (at creation or at
    // the first show).
    m_panels.embeddedMedia = m_players.embedded;
    m_panels.animation = m_players.animation;
    m_answers->setEffectsPlayer(m_players.sound);
}

bool QuestionDesk::nextQuestion()
{
    m_presenter->randomOrder = m_screen.session().randomOrder();
    return m_presenter->nextQuestion();
}

void QuestionDesk::revealAnswer()
{
    m_answers->revealAnswer();
    if (ShowModel *m = m_screen.ctx().show)
        m->setAnswerRevealed(m_answers->state().revealed());
    emit answerRevealed();
}

bool QuestionDesk::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)
        if (ShowModel *m = m_screen.ctx().show)
            m->setQuestionHidden(!m_screen.questionShown());
    return QObject::eventFilter(o, e);
}

void QuestionDesk::publishQuestion()
{
    ShowModel *m = m_screen.ctx().show;
    if (!m)
        return;
    ShownQuestion shown;
    if (!m_presenter->questionKind().isEmpty()) {
        shown = m_presenter->shownQuestion();
        // Picture and multimedia questions show no text: their file names.
        if (shown.question.isEmpty())
            shown.question = m_presenter->questionTitle();
    }
    m->setQuestion(shown);
}

void QuestionDesk::publishNext()
{
    if (ShowModel *m = m_screen.ctx().show)
        m->setNextQuestion(m_presenter->peekNext(m_screen.session().randomOrder()));
}

bool QuestionDesk::openGroupQuestion(int n) { return m_presenter->openGroupQuestion(n); }
bool QuestionDesk::openValueQuestion(int value, int tile, int level) { return m_presenter->openValueQuestion(value, tile, level); }
bool QuestionDesk::openDrawnQuestion(int n) { return m_presenter->openDrawnQuestion(n); }

void QuestionDesk::registerKeys()
{
    using M = RoundKeyMap::Mods;
    RoundKeyMap &keys = m_screen.keys;
    keys.add(QStringLiteral("next_question"), {Qt::Key_Up}, M::Any,
             [this](const KeyStroke &) {
                 if (m_screen.round() != 3)
                     nextQuestion();
             },
             RoundKeyMap::Phase::Release);
    keys.add(QStringLiteral("reveal_answer"), {Qt::Key_Return, Qt::Key_Enter}, M::Any, [this](const KeyStroke &) { revealAnswer(); });
    keys.add(QStringLiteral("matching_background"), {Qt::Key_Delete}, M::Any,
             [this](const KeyStroke &) { m_presenter->reloadMatchingBackground(); });
    // 1..6 mark options A..F; with Shift held the keys report their symbols.
    const QList<int> digits = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6};
    const QList<int> shifted = {Qt::Key_Exclam, Qt::Key_At, Qt::Key_NumberSign, Qt::Key_Dollar, Qt::Key_Percent, Qt::Key_AsciiCircum};
    keys.add(QStringLiteral("option_marks"), digits + shifted, M::Any, [digits, shifted, this](const KeyStroke &k) {
        const int i = digits.contains(k.key) ? int(digits.indexOf(k.key)) : int(shifted.indexOf(k.key));
        m_answers->toggleOption(i);
    });
    // After the answer sound of the same key (added before these).
    keys.add(QStringLiteral("right_animation"), {Qt::Key_U, Qt::Key_I, Qt::Key_O, Qt::Key_P}, M::Shift, [this](const KeyStroke &k) {
        m_answers->playRightAnimation(QList<int>{Qt::Key_U, Qt::Key_I, Qt::Key_O, Qt::Key_P}.indexOf(k.key) + 1);
    });
    keys.add(QStringLiteral("wrong_animation"), {Qt::Key_Q, Qt::Key_W, Qt::Key_E, Qt::Key_R}, M::Shift, [this](const KeyStroke &k) {
        m_answers->playWrongAnimation(QList<int>{Qt::Key_Q, Qt::Key_W, Qt::Key_E, Qt::Key_R}.indexOf(k.key) + 1);
    });
}
