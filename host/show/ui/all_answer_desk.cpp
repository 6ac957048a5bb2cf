/*
 * Links the round screen to an AllAnswerRound engine. Key T and the show model's commands open and
 * close answering, and the question desk's reveal shows the answers and may score them. The
 * countdown's time-up closes answering, and a cleared question empties the round. The engine is
 * the model's when a model exists, otherwise the desk's own, and each change it signals redraws
 * the count label and the answer panel through refresh. Scoring turns the question's point value
 * into a step amount, lets the engine apply it through ctx.engine, posts the result and appends
 * rows to the day's answer record file.
 */
#include "host/show/ui/all_answer_desk.h"

#include "common/message_log.h"
#include "host/show/score_book.h"
#include "host/kit/app_context.h"
#include "host/kit/dialogs.h"
#include "host/kit/fonts.h"
#include "host/kit/shadow_label.h"
#include "host/show/show_model.h"
#include "host/show/ui/all_answer_panel.h"
#include "host/show/ui/buzz_desk.h"
#include "host/show/ui/question_desk.h"
#include "host/show/ui/round_screen.h"

#include <QAbstractButton>

namespace {
// The source name under which this desk posts to the message log.
const QString kSource = QStringLiteral("全员作答");
}

AllAnswerDesk::AllAnswerDesk(RoundScreen &screen, QAbstractButton *button, QuestionDesk &questions, BuzzDesk &buzz)
    : QObject(&screen), m_screen(screen), m_questions(questions), m_buzz(buzz)
{
    setObjectName(QStringLiteral("allAnswerDesk"));
    m_panel = new AllAnswerPanel(&screen);
    m_panel->hide();
    m_count = new ShadowLabel(&screen);
    m_count->setObjectName(QStringLiteral("lab_qyzd"));
    // Between the round's title (top left) and the countdown (top right), on
    // a dark plate so that it reads over any background.
    m_count->setGeometry(540, 22, 320, 54);
    m_count->setFont(pixelFont(QStringLiteral("黑体"), 34, true));
    m_count->setAlignment(Qt::AlignCenter);
    m_count->setColor(QColor(255, 230, 60));
    m_count->setShadowColor(Qt::black);
    m_count->setShadowDepth(2);
    m_count->setBackground(QColor(0, 0, 0, 150));
    m_count->setTransparent(false);
    m_count->hide();

    // Bound to T without Shift, since Shift+T is not given to this binding.
    screen.keys.add(QStringLiteral("all_answer"), {Qt::Key_T}, RoundKeyMap::Mods::NoShift, [this](const KeyStroke &) { toggle(); });
    connect(&questions, &QuestionDesk::answerRevealed, this, &AllAnswerDesk::reveal);
    // A new question (or none) ends what the last one collected.
    connect(&questions.presenter(), &QuestionPresenter::questionCleared, this, [this] {
        AllAnswerRound &r = round();
        // Warns only when answers were revealed, not yet scored and at least one team answered,
        // and then clears the round in any case.
        if (r.active() && r.revealed() && !r.scored() && r.answered() > 0)
            notice(QStringLiteral("第%1题的作答没有记分就换了题目。").arg(r.question().number));
        r.clear();
    });
    connect(&buzz.countdown(), &AnswerCountdownDesk::timeUp, this, [this] {
        // The notice comes only when close() returns true.
        if (round().close())
            notice(QStringLiteral("倒计时结束，作答已结束：%1").arg(round().countText()));
    });
    // Every change of the engine, whoever made it, redraws the stage through refresh.
    connect(&round(), &AllAnswerRound::changed, this, &AllAnswerDesk::refresh);
    if (ShowModel *m = screen.ctx().show)
        connect(m, &ShowModel::commandRequested, this, &AllAnswerDesk::runCommand);

    // At the LoadScores step the round is reset and takes the team count and names just loaded.
    screen.addShowHook(RoundScreen::ShowStep::LoadScores, [this] {
        round().clear();
        round().setTeams(m_screen.settings.teamCount, m_screen.teamNames);
    });
    screen.addCloseHook([this] { round().clear(); });
    screen.addEscapeStep([this] { return hidePanel(); }, true);
}

// Each caller goes through this, so the model's engine is used whenever ctx().show is set and
// m_own only without a model.
AllAnswerRound &AllAnswerDesk::round()
{
    if (ShowModel *m = m_screen.ctx().show)
        return m->allAnswer();
    return m_own;
}

AllAnswerQuestion AllAnswerDesk::questionOnStage() const
{
    QuestionPresenter &p = m_questions.presenter();
    AllAnswerQuestion q;
    q.kind = p.questionKind();
    // An empty kind means no question is on the stage, so the question is returned with nothing
    // else filled in.
    if (q.kind.isEmpty())
        return q;
    const ShownQuestion shown = p.shownQuestion();
    q.options = shown.options;
    // The options are padded to six entries, so four options get two empty strings appended.
    while (q.options.size() < 6)
        q.options << QString();
    q.correct = p.correctOptions();
    q.number = p.questionNumber();
    return q;
}

void AllAnswerDesk::toggle()
{
    AllAnswerRound &r = round();
    if (r.isOpen()) {
        r.close();
        return;
    }
    // The teams are set again before opening, so that opening uses the screen's current team count
    // and names. A refused open reports its reason through notice.
    r.setTeams(m_screen.settings.teamCount, m_screen.teamNames);
    QString why;
    if (!r.open(questionOnStage(), &why))
        notice(why);
}

void AllAnswerDesk::reveal()
{
    AllAnswerRound &r = round();
    if (!r.active())
        return;
    const AllAnswerRound::Reveal out = r.reveal();
    // Clearing the dismissal lets the panel come back after an earlier Esc.
    m_panelDismissed = false;
    if (!out.acted) {
        refresh();
        notice(out.message);
        return;
    }
    // A choice question with stored letters is marked by its reveal, and
    // scored with it.
    if (r.question().isChoice() && !r.question().correct.isEmpty())
        score();
}

AllAnswerRound::Score AllAnswerDesk::score()
{
    AllAnswerRound &r = round();
    AppContext &ctx = m_screen.ctx();
    // stepAmount comes back empty when the point value is not a whole number. For a value such as
    // "1.5", the desk shows an error, and the returned Score holds only the message.
    const auto amount = ScoreBook::stepAmount(m_screen.round(), m_screen.session().pointValue(), m_screen.settings.pointStep);
    if (!amount) {
        AllAnswerRound::Score s;
        s.message = QStringLiteral("本题的分值“%1”不是整数，不能记分。").arg(m_screen.session().pointValue());
        notice(s.message, true);
        return s;
    }
    bool takes = false;
    try {
        // A throw from the settings counts as "does not take points".
        takes = ctx.settings.allAnswerTakesPoints(m_screen.round());
    } catch (...) {
        takes = false;
    }
    const AllAnswerRound::Score s = r.score(*ctx.engine, *amount, takes);
    using R = AllAnswerRound::Score::Result;
    if (s.result != R::Done) {
        // A failed write leaves the labels as the file has them.
        notice(s.message, s.result == R::WriteFailed);
        return s;
    }
    if (ctx.messages)
        ctx.messages->post(ShowMessage::Level::Notice, kSource, s.message);
    const QDateTime t = now();
    AnswerRecordFile file;
    // The record file is named by the date of now(). A failed append is reported, but the Score
    // still returns Done.
    if (!file.append(ctx.folder.answerRecordFile(t.date()), r.recordRows(t, ctx.state.current_issue, ctx.state.current_round_name)))
        notice(file.lastError(), true);
    return s;
}

bool AllAnswerDesk::hidePanel()
{
    // Returning false lets the next escape step handle Esc when the panel is not showing.
    if (!m_panel->isVisible())
        return false;
    m_panel->hide();
    m_panelDismissed = true;
    return true;
}

void AllAnswerDesk::runCommand(const ShowCommand &c)
{
    // Commands are ignored unless the round screen is on top. Kinds this desk does not run fall
    // through.
    if (!m_screen.isOnTop())
        return;
    using K = ShowCommand::Kind;
    switch (c.kind) {
    case K::AllAnswerToggle:
        toggle();
        break;
    case K::AllAnswerEnter:
        round().enter(c.station, c.typed);
        break;
    case K::AllAnswerMark:
        mark(c.station, c.value);
        break;
    case K::AllAnswerScore:
        score();
        break;
    default:
        break;
    }
}

void AllAnswerDesk::mark(int station, int value)
{
    // 1 maps to Right and 0 to Wrong. Any other value, such as -1 or 5, maps to None.
    round().mark(station, value == 1   ? AllAnswerRound::Mark::Right
                          : value == 0 ? AllAnswerRound::Mark::Wrong
                                       : AllAnswerRound::Mark::None);
}

void AllAnswerDesk::notice(const QString &text, bool error)
{
    // Empty text is dropped, so callers can pass a message without checking it first.
    if (text.isEmpty())
        return;
    AppContext &ctx = m_screen.ctx();
    if (ctx.dialogs) {
        if (error)
            ctx.dialogs->error(text);
        else
            ctx.dialogs->info(text);
    } else if (ctx.messages) {
        ctx.messages->post(error ? ShowMessage::Level::Error : ShowMessage::Level::Notice, kSource, text);
    }
}

void AllAnswerDesk::refresh()
{
    const AllAnswerRound &r = round();
    using P = AllAnswerRound::Phase;
    // The count label shows in the Open and Closed phases, and in the Closed phase it gets "（已结束）"
    // appended.
    const bool counting = r.phase() == P::Open || r.phase() == P::Closed;
    m_count->setText(r.phase() == P::Closed ? r.countText() + QStringLiteral("（已结束）") : r.countText());
    m_count->setVisible(counting);
    if (counting)
        m_screen.raiseOverlay(m_count);
    // Before the reveal the panel stays hidden and any earlier Esc is forgotten.
    if (!r.revealed()) {
        m_panel->hide();
        m_panelDismissed = false;
        return;
    }
    // The round's look: the background of the kind's panel, the question's
    // answer font and colours.
    const QuestionPanels &qp = m_questions.panels();
    const bool choice = r.question().isChoice();
    QWidget *source = choice ? qp.choicePanel : qp.qaPanel;
    if (auto *sp = qobject_cast<ShowPanel *>(source); sp && sp->background && m_panel->background) {
        // The background is loaded only when the path differs, and an empty source path clears it.
        if (sp->background->path() != m_panel->background->path()) {
            if (sp->background->path().isEmpty())
                m_panel->background->clear();
            else
                m_panel->background->load(sp->background->path());
        }
    }
    // A choice takes its look from the first option label, and other kinds from the question
    // label. With no label, the default Look is used.
    ShadowLabel *lookOf = choice ? qp.optionLabels[0] : qp.qaQuestion;
    AllAnswerPanel::Look look;
    if (lookOf) {
        look.family = lookOf->font().family();
        look.text = lookOf->color();
        look.shadow = lookOf->shadowColor();
    }
    m_panel->setLook(look);
    QList<AllAnswerPanel::Row> rows;
    for (int i = 1; i <= r.teamCount(); ++i) {
        const AllAnswerRound::Entry &e = r.entry(i);
        rows << AllAnswerPanel::Row{i, r.teamName(i), e.answer, e.mark, e.points, r.scored()};
    }
    // The answer key line appears only for a choice question with stored letters.
    const QString key = choice && !r.question().correct.isEmpty() ? QStringLiteral("正确答案：%1").arg(r.question().correct) : QString();
    m_panel->setContent(QStringLiteral("全员作答 第%1题").arg(r.question().number), key, rows);
    // The panel is shown and raised only when it is not already showing and Esc has not dismissed
    // it.
    if (!m_panel->isVisible() && !m_panelDismissed) {
        m_panel->show();
        m_screen.raiseOverlay(m_panel);
    }
}
