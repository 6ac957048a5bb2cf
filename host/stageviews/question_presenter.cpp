/*
 * Turns a question picked from the bank into what the round screen shows. It resets the panels and
 * asks the selector for a question by the round's rule: next in round, group tile, value tile or
 * drawn number. It then checks the question, fills the panel for its kind, marks it used and
 * broadcasts it. The current kind, correct options, matching key, answer and media extension are
 * kept between calls, so shownQuestion and pauseQuestionMedia can use them. The optional callbacks
 * stopCountdown, showBoard and hideBoard are each tested before use, and errors go to the dialogs
 * only when the context has some.
 */
#include "host/stageviews/question_presenter.h"

#include "host/show/round_session.h"

#include "host/bank/bank.h"
#include "host/bank/question_draft.h"
#include "host/media/players.h"
#include "host/kit/app_context.h"
#include "common/broadcaster.h"
#include "host/kit/dialogs.h"
#include "host/kit/fonts.h"
#include "host/kit/shadow_label.h"
#include "host/stageviews/matching_board.h"
#include "host/kit/picture_box.h"
#include "host/show/question_check.h"

#include <QFileInfo>

namespace {

struct TextStyle {
    QFont font;
    QColor color, shadow;
};

QColor colorOrThrow(const QString &text)
{
    // colorFromText gives no value for text it cannot read; that case becomes the ConversionError
    // that display catches.
    if (auto c = colorFromText(text))
        return *c;
    throw ConversionError{QStringLiteral("“%1”不是有效的颜色值").arg(text)};
}

TextStyle styleOrThrow(const QString &font, const QString &size, const QString &color, const QString &shadow)
{
    // All three conversions run before anything is applied, so a single bad value throws and
    // leaves the labels untouched.
    return TextStyle{storedFont(font, toIntOrThrow(size)), colorOrThrow(color), colorOrThrow(shadow)};
}

void apply(ShadowLabel *l, const TextStyle &s, const QString &text)
{
    l->setFont(s.font);
    l->setColor(s.color);
    l->setShadowColor(s.shadow);
    l->setText(text);
}

void showAtOrigin(QWidget *w)
{
    w->move(0, 0);
    w->show();
    // After the panel is raised above its siblings, each named bar found as a direct child is
    // raised again; a missing bar is skipped.
    w->raise();
    // The score, help and control bars stay above the content panels.
    if (QWidget *parent = w->parentWidget())
        for (const char *bar : {"Panel1", "panel_help", "Panel_kongzhitai"})
            if (QWidget *b = parent->findChild<QWidget *>(QLatin1String(bar), Qt::FindDirectChildrenOnly))
                b->raise();
}

bool isOneOf(const QString &ext, std::initializer_list<const char *> list)
{
    for (const char *e : list)
        if (ext == QLatin1String(e))
            return true;
    return false;
}

// A null variant gives an empty string rather than any converted text.
QString variantText(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }
} // namespace

QuestionRoundSettings QuestionRoundSettings::load(const Settings &s, int round)
{
    QuestionRoundSettings r;
    r.round = round;
    // A round outside 1..10 returns only the round number; the countdown arrays keep their
    // defaults.
    if (round < 1 || round > 10)
        return r;
    r.fixed = s.countdownFixed(round);
    // Value countdowns exist only in round 6. When they are on, they replace the per-kind
    // countdowns, and only one of the two arrays is filled.
    r.useValueCountdown = round == 6 && s.useValueCountdown();
    if (r.useValueCountdown) {
        for (int k = 1; k <= 4; ++k)
            r.valueCountdown[size_t(k - 1)] = s.valueCountdown(k);
    } else {
        // Index i here is the same countdown index that resetQuestionArea passes to setCountdown.
        const QString kinds[5] = {cfg::kChoice, cfg::kQA, cfg::kMatching, cfg::kPicture, cfg::kMultimedia};
        for (int i = 0; i < 5; ++i)
            r.countdown[size_t(i)] = s.questionCountdown(round, kinds[i]);
    }
    return r;
}

QuestionPresenter::QuestionPresenter(AppContext &ctx, QuestionPanels &panels, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_p(panels), m_selector(ctx.bank)
{
    // The embedded player may be made after the panels (at the first show).
    if (m_p.mediaPlayButton)
        connect(m_p.mediaPlayButton, &QAbstractButton::clicked, this, [this] {
            if (m_p.embeddedMedia)
                m_p.embeddedMedia->play();
        });
    if (m_p.mediaPauseButton)
        connect(m_p.mediaPauseButton, &QAbstractButton::clicked, this, [this] {
            if (m_p.embeddedMedia)
                m_p.embeddedMedia->pause();
        });
    if (m_p.mediaStopButton)
        connect(m_p.mediaStopButton, &QAbstractButton::clicked, this, [this] {
            if (m_p.embeddedMedia)
                m_p.embeddedMedia->stop();
        });
}

QString QuestionPresenter::mediaExtension(const QString &fileName)
{
    // Only the last dot counts: "a.b.MP3" gives "mp3", a name with no dot gives an empty string,
    // and at most five characters are kept.
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    // Compared in lower case, so "X.MP3" plays like "x.mp3".
    return fileName.mid(dot + 1, 5).toLower();
}

QString QuestionPresenter::roundMatchingPicture(int round)
{
    if (round < 1 || round > 10)
        return QString();
    return ProgramFolder::roundMatchingName(round);
}

void QuestionPresenter::failed(const QString &message)
{
    if (m_ctx.dialogs)
        m_ctx.dialogs->error(message);
}

bool QuestionPresenter::issue(int *qs)
{
    // The bank is handed over again on every issue, so a bank replaced in the context is used. An
    // empty issue counts as 0, and a non-integer one reports an error and leaves *qs unchanged.
    m_selector.setBank(m_ctx.bank);
    const auto n = QuestionSelector::issueNumber(m_ctx.state.current_issue.isEmpty() ? QStringLiteral("0") : m_ctx.state.current_issue);
    if (!n) {
        failed(QStringLiteral("期数“%1”不是整数，无法出题。").arg(m_ctx.state.current_issue));
        return false;
    }
    *qs = *n;
    return true;
}

void QuestionPresenter::clearQuestion()
{
    // Forgets the question, group, value and tile; pointLevel returns to 0, so the next reset uses
    // the per-kind countdowns.
    m_kind.clear();
    m_correct.clear();
    m_key.clear();
    m_questionPicture.clear();
    m_answerPicture.clear();
    m_mediaExt.clear();
    m_answerText.clear();
    m_title.clear();
    m_number = 0;
    m_lastGroup.clear();
    m_value.clear();
    m_tile.clear();
    pointLevel = 0;
    // A question passed over in an earlier entry may have been mended since.
    m_selector.clearExcluded();
    emit questionKindChanged(m_kind);
    emit questionCleared();
}

// ---- reset ----

void QuestionPresenter::clearChoice()
{
    // Option labels become transparent again, and their pictures keep whatever visibility the last
    // choice question set.
    m_p.choicePanel->hide();
    m_p.choiceQuestion->setText(QString());
    for (ShadowLabel *l : m_p.optionLabels) {
        l->setText(QString());
        l->setTransparent(true);
    }
}

void QuestionPresenter::reloadMatchingIfShown()
{
    // Reloading the round picture wipes every drawn line. This only happens while a matching
    // question is current, and m_settings.round chooses the picture.
    if (m_kind == cfg::kMatching)
        m_p.matchingBoard->load(m_ctx.folder.picture(roundMatchingPicture(m_settings.round)));
}

void QuestionPresenter::reloadMatchingBackground() { reloadMatchingIfShown(); }

void QuestionPresenter::resetQuestionArea()
{
    const auto &s = m_settings;
    if (s.fixed) {
        // One running countdown for the whole round: only the question's
        // contents go; the countdown keeps its value.
        m_p.qaQuestion->hide();
        m_p.qaAnswer->hide();
        clearChoice();
        reloadMatchingIfShown();
        m_p.picturePanel->hide();
    } else {
        // The running countdown is stopped before each label gets its starting seconds.
        if (stopCountdown)
            stopCountdown();
        std::array<int, 5> secs = s.countdown;
        // In round 6 with value countdowns, all five kinds get the level's seconds; for example,
        // pointLevel 2 fills them with valueCountdown[1]. A level outside 1..4 keeps the per-kind
        // array, which load does not fill in value mode.
        if (s.round == 6 && s.useValueCountdown && pointLevel >= 1 && pointLevel <= 4)
            secs.fill(s.valueCountdown[size_t(pointLevel - 1)]);
        clearChoice();
        setCountdown(m_p.choiceCountdown, 0, secs[0]);
        m_p.qaPanel->hide();
        m_p.qaQuestion->hide();
        m_p.qaAnswer->hide();
        setCountdown(m_p.qaCountdown, 1, secs[1]);
        reloadMatchingIfShown();
        m_p.matchingPanel->hide();
        setCountdown(m_p.matchingCountdown, 2, secs[2]);
        m_p.picturePanel->hide();
        setCountdown(m_p.pictureCountdown, 3, secs[3]);
        m_p.mediaPanel->hide();
        if (m_p.embeddedMedia)
            m_p.embeddedMedia->close();
        m_p.animationPanel->hide();
        if (m_p.animation)
            m_p.animation->stop();
        setCountdown(m_p.mediaCountdown, 4, secs[4]);
    }
    // Emitted in both the fixed and the per-question branch.
    emit questionCleared();
}

// ---- selection ----

bool QuestionPresenter::nextQuestion()
{
    const int round = m_ctx.state.current_round;
    // Round 3 is never served here; its questions come through openDrawnQuestion.
    if (round == 3 || round < 1 || round > 10)
        return false;
    resetQuestionArea();
    int qs = 0;
    if (!issue(&qs))
        return false;
    const QString name = m_ctx.state.current_round_name;
    QuestionPick pick;
    // The board rounds are 2, 6, 7, 8 and 9. Round 6 picks by value and tile, the other board
    // rounds by the last group, and the remaining rounds in round order, random when randomOrder
    // is set.
    const bool board = round == 2 || round == 6 || (round >= 7 && round <= 9);
    if (round == 6)
        pick = m_selector.firstInValue(qs, name, m_value, m_tile);
    else if (board)
        pick = m_selector.firstInGroup(qs, name, m_lastGroup);
    else
        pick = m_selector.nextInRound(qs, name, randomOrder);
    // Only an empty pick without an error returns a board round to the board. present still runs
    // and reports false without any dialog.
    if (!pick.question && pick.error.isEmpty() && board) {
        // Nothing left on this tile: back to the board.
        if (stopCountdown)
            stopCountdown();
        if (showBoard)
            showBoard();
    }
    return present(pick, Source::NextQuestion);
}

bool QuestionPresenter::openGroupQuestion(int n)
{
    if (hideBoard)
        hideBoard();
    resetQuestionArea();
    // The group is stored before the issue check, so peekNext treats the tile as chosen even if
    // the issue then fails.
    m_lastGroup = QString::number(n);
    int qs = 0;
    if (!issue(&qs))
        return false;
    const QuestionPick pick = m_selector.firstInGroup(qs, m_ctx.state.current_round_name, m_lastGroup);
    if (!pick.question && showBoard)
        showBoard();
    return present(pick, Source::Board);
}

bool QuestionPresenter::openValueQuestion(int value, int tile, int level)
{
    m_value = QString::number(value);
    m_tile = QString::number(tile);
    pointLevel = level;
    // A level below 1 is looked up by comparing the value with the trimmed value texts 1..4, and
    // the loop stops at the first match. For example, value 20 with valueText(3) equal to "20"
    // gives level 3; with no match the level stays as passed.
    for (int k = 1; k <= 4 && pointLevel < 1; ++k)
        if (m_ctx.settings.valueText(k).trimmed() == m_value)
            pointLevel = k;
    // The level is set before the reset, so resetQuestionArea already uses that level's countdown.
    if (hideBoard)
        hideBoard();
    resetQuestionArea();
    int qs = 0;
    if (!issue(&qs))
        return false;
    const QuestionPick pick = m_selector.firstInValue(qs, m_ctx.state.current_round_name, m_value, m_tile);
    if (!pick.question && showBoard)
        showBoard();
    return present(pick, Source::Board);
}

bool QuestionPresenter::openDrawnQuestion(int n)
{
    if (hideBoard)
        hideBoard();
    resetQuestionArea();
    int qs = 0;
    if (!issue(&qs))
        return false;
    const QuestionPick pick = m_selector.drawn(qs, m_ctx.state.current_round_name, n);
    if (!pick.question && showBoard)
        showBoard();
    return present(pick, Source::Board);
}

ShowModel::NextQuestion QuestionPresenter::peekNext(bool random) const
{
    using N = ShowModel::NextQuestion;
    N next;
    const int round = m_ctx.state.current_round;
    if (round < 1 || round > 10)
        return next;
    const bool board = round == 2 || round == 6 || (round >= 7 && round <= 9);
    // The draw, a tile not chosen yet or a random order: the choice is made
    // when the question is asked for.
    if (round == 3 || (board && (round == 6 ? m_value.isEmpty() || m_tile.isEmpty() : m_lastGroup.isEmpty()))) {
        // With no tile or group chosen, or in round 3, nothing can be predicted yet.
        next.state = N::State::Chosen;
        return next;
    }
    if (!board && random) {
        next.state = N::State::Random;
        return next;
    }
    const auto qs = QuestionSelector::issueNumber(m_ctx.state.current_issue.isEmpty() ? QStringLiteral("0") : m_ctx.state.current_issue);
    if (!qs || !m_ctx.bank)
        return next;
    const QString name = m_ctx.state.current_round_name;
    // Peeking works on a copy, so m_selector and its excluded questions are left unchanged.
    QuestionSelector selector = m_selector; // the same passed-over questions
    selector.setBank(m_ctx.bank);
    // The peek for ordinary rounds always asks for the fixed order, because the random case has
    // already returned.
    const QuestionPick pick = round == 6 ? selector.firstInValue(*qs, name, m_value, m_tile)
                              : board    ? selector.firstInGroup(*qs, name, m_lastGroup)
                                         : selector.nextInRound(*qs, name, false);
    // A selector error leaves the default state, the same as a bad issue or a missing bank.
    if (!pick.error.isEmpty())
        return next;
    if (!pick.question) {
        next.state = N::State::Empty;
        return next;
    }
    next.state = N::State::Known;
    next.kind = pick.question->tmlx.trimmed();
    next.title = pick.question->tmmc.trimmed();
    return next;
}

// ---- presentation ----

bool QuestionPresenter::present(const QuestionPick &pick, Source source)
{
    // The steps are: selector error, empty pick, fault check, display, mark used, broadcast. Only
    // a question that gets past the display step is marked used or sent.
    if (!pick.error.isEmpty()) {
        m_kind.clear();
        emit questionKindChanged(m_kind);
        failed(pick.error);
        return false;
    }
    if (!pick.question) {
        m_kind.clear(); // nothing on screen, nothing marked, nothing sent
        emit questionKindChanged(m_kind);
        return false;
    }
    // A look left empty (a spreadsheet without those columns) is shown in the
    // editor's default look; a malformed one still stops the question below.
    Question q = *pick.question;
    fillMissingLooks(q);
    // A question that cannot be shown is said once and passed over from now
    // on; it stays unused in the bank, so it can be mended in the editor.
    if (const auto fault = QuestionCheck::fault(q, m_ctx.folder)) {
        m_selector.exclude(q.rowid);
        m_kind.clear();
        emit questionKindChanged(m_kind);
        failed(QuestionCheck::message(q, *fault));
        return false;
    }
    // display has already reported its own failure; the question is only excluded here.
    if (!display(q, source)) {
        m_selector.exclude(q.rowid);
        return false;
    }
    m_title = q.tmmc.trimmed();
    m_number = q.ctsx;
    emit questionKindChanged(m_kind);
    // Used from the moment it is on screen.
    if (m_ctx.bank && !m_ctx.bank->markUsed(q.rowid))
        failed(QStringLiteral("题目已显示，但无法标记为已出：%1").arg(m_ctx.bank->lastError()));
    if (m_ctx.broadcaster)
        if (auto rec = questionRecord(shownQuestion()))
            m_ctx.broadcaster->broadcast(*rec);
    emit questionShown(m_kind);
    return true;
}

void QuestionPresenter::setCountdown(ShadowLabel *label, int kind, int seconds)
{
    // With a session, the session receives the seconds and the label is not written here.
    if (m_session)
        m_session->setCountdown(kind, seconds);
    else
        label->setText(QString::number(seconds));
}

bool QuestionPresenter::display(const Question &q, Source source)
{
    m_kind = q.tmlx.trimmed();
    // The shown texts and answers are cleared first, so nothing from the previous question is left
    // in them.
    m_shownTexts = ShownQuestion();
    m_correct.clear();
    m_key.clear();
    m_answerText.clear();
    bool shown = false;
    // Each show method converts its styles before touching a panel, so a ConversionError leaves
    // the area as it was reset.
    try {
        if (m_kind == cfg::kChoice)
            shown = showChoice(q);
        else if (m_kind == cfg::kQA)
            shown = showQA(q);
        else if (m_kind == cfg::kMatching)
            shown = showMatching(q, source);
        else if (m_kind == cfg::kPicture)
            shown = showPicture(q);
        else if (m_kind == cfg::kMultimedia)
            shown = showMultimedia(q);
        else
            failed(QStringLiteral("第%1题的题型“%2”无法识别，未出题。").arg(q.ctsx).arg(m_kind));
    } catch (const ConversionError &e) {
        failed(QStringLiteral("第%1题无法显示：%2。该题未标记为已出。").arg(q.ctsx).arg(e.message));
        shown = false;
    }
    if (!shown) {
        m_kind.clear();
        emit questionKindChanged(m_kind);
        return false;
    }
    return true;
}

// Shows a stored question without excluding it, marking it used or broadcasting it. The check runs
// after the reset, so a bad question leaves the area empty.
bool QuestionPresenter::preview(const Question &stored)
{
    Question q = stored;
    fillMissingLooks(q);
    resetQuestionArea();
    if (const auto fault = QuestionCheck::fault(q, m_ctx.folder)) {
        failed(QuestionCheck::message(q, *fault));
        return false;
    }
    if (!display(q, Source::NextQuestion))
        return false;
    emit questionKindChanged(m_kind);
    return true;
}

bool QuestionPresenter::showChoice(const Question &q)
{
    // Convert everything first, so a bad value shows nothing at all.
    const TextStyle qs = styleOrThrow(q.tmfont, q.tmsize, q.tmcolor, q.tmbjs);
    bool anyOption = false;
    for (int i = 0; i < 6; ++i)
        anyOption = anyOption || !q.daText(i).trimmed().isEmpty();
    // The answer style is converted only when some option has text, so a question without options
    // needs no valid answer look.
    const TextStyle as = anyOption ? styleOrThrow(q.dafont, q.dasize, q.dacolor, q.dabjs) : TextStyle{};
    showAtOrigin(m_p.choicePanel);
    apply(m_p.choiceQuestion, qs, q.tmmc);
    m_shownTexts.question = q.tmmc;
    for (int i = 0; i < 6; ++i) {
        const QString t = q.daText(i);
        ShadowLabel *l = m_p.optionLabels[size_t(i)];
        QWidget *pic = m_p.optionPictures[size_t(i)];
        // The options list always holds six entries, with blanks for empty options, so an index
        // matches its letter.
        m_shownTexts.options << (t.trimmed().isEmpty() ? QString() : t);
        if (t.trimmed().isEmpty()) {
            l->hide();
            pic->hide();
        } else {
            pic->show();
            l->show();
            // The label is raised so that it stays above its option picture.
            l->raise();
            apply(l, as, t);
        }
    }
    m_correct = q.zqda.trimmed();
    return true;
}

bool QuestionPresenter::showQA(const Question &q)
{
    const TextStyle qs = styleOrThrow(q.tmfont, q.tmsize, q.tmcolor, q.tmbjs);
    const TextStyle as = styleOrThrow(q.dafont, q.dasize, q.dacolor, q.dabjs);
    showAtOrigin(m_p.qaPanel);
    m_p.qaQuestion->show();
    apply(m_p.qaQuestion, qs, q.tmmc);
    m_shownTexts.question = q.tmmc;
    apply(m_p.qaAnswer, as, q.danr);
    // The answer is filled now but kept hidden, and its text is kept for shownQuestion.
    m_p.qaAnswer->hide();
    m_answerText = q.danr;
    return true;
}

bool QuestionPresenter::showMatching(const Question &q, Source source)
{
    const TextStyle qs = styleOrThrow(q.tmfont, q.tmsize, q.tmcolor, q.tmbjs);
    const TextStyle as = styleOrThrow(q.dafont, q.dasize, q.dacolor, q.dabjs);
    const int round = m_settings.round;
    // A board tile loads the shared matching picture. Next-question picks load the round picture
    // only in rounds 1..6, and other rounds keep the picture already there.
    if (source == Source::Board)
        m_p.matchingBoard->load(m_ctx.folder.picture(QStringLiteral("连线题.bmp")));
    else if (round >= 1 && round <= 6)
        m_p.matchingBoard->load(m_ctx.folder.picture(roundMatchingPicture(round)));
    showAtOrigin(m_p.matchingPanel);
    apply(m_p.matchingQuestion, qs, q.tmmc);
    m_shownTexts.question = q.tmmc;
    for (int i = 0; i < 5; ++i) {
        apply(m_p.matchingLeftItems[size_t(i)], as, variantText(q.lxz[i]));
        apply(m_p.matchingRightItems[size_t(i)], as, variantText(q.lxy[i]));
        m_shownTexts.left << variantText(q.lxz[i]);
        m_shownTexts.right << variantText(q.lxy[i]);
        // The key holds five trimmed entries such as "13", the same form drawKey reads.
        m_key << q.daText(i).trimmed();
    }
    return true;
}

bool QuestionPresenter::showPicture(const Question &q)
{
    m_questionPicture = m_ctx.folder.questionPicture(q.tmmc.trimmed());
    m_answerPicture = m_ctx.folder.answerPicture(q.danr.trimmed());
    // An empty path fails without any attempt to load a picture.
    if (m_questionPicture.isEmpty() || !m_p.questionPicture->load(m_questionPicture)) {
        failed(QStringLiteral("题目图片“%1”不存在或无法打开，未出题。").arg(q.tmmc.trimmed()));
        return false;
    }
    showAtOrigin(m_p.picturePanel);
    return true;
}

bool QuestionPresenter::showMultimedia(const Question &q)
{
    const QString name = q.tmmc.trimmed();
    m_mediaExt = mediaExtension(name);
    // The media panel moves to the origin before the kind is known, flash included.
    m_p.mediaPanel->move(0, 0);
    const ProgramFolder::MediaKind kind = ProgramFolder::mediaKind(name);
    const bool audio = kind == ProgramFolder::MediaKind::Audio;
    const bool video = kind == ProgramFolder::MediaKind::Video;
    const bool flash = kind == ProgramFolder::MediaKind::Flash;
    if (kind == ProgramFolder::MediaKind::None) {
        failed(QStringLiteral("媒体文件“%1”的类型无法播放，未出题。").arg(name));
        return false;
    }
    const QString path = m_ctx.folder.questionMedia(name);
    const QString missing = QStringLiteral("媒体文件“%1”不存在，未出题。").arg(name);
    // Flash needs a non-empty path, an animation player and a file that setMovie could resolve;
    // otherwise the missing-file message is shown.
    if (flash) {
        if (path.isEmpty() || !m_p.animation) {
            failed(missing);
            return false;
        }
        m_p.animation->setMovie(path);
        if (m_p.animation->resolvedFile().isEmpty()) {
            failed(missing);
            return false;
        }
        showAtOrigin(m_p.animationPanel);
        // The media panel is hidden, so only the animation panel shows for this question.
        m_p.mediaPanel->hide();
        m_p.animation->play();
        return true;
    }
    // Audio and video need the file to exist on disk and an embedded player to play it.
    if (path.isEmpty() || !QFileInfo::exists(path) || !m_p.embeddedMedia) {
        failed(missing);
        return false;
    }
    m_p.animationPanel->hide();
    showAtOrigin(m_p.mediaPanel);
    m_p.embeddedMedia->setUrl(path);
    m_p.embeddedMedia->play();
    return true;
}

void QuestionPresenter::pauseQuestionMedia()
{
    if (m_kind != cfg::kMultimedia)
        return;
    // The extension stored by showMultimedia picks the action: the listed ones pause the embedded
    // player, "swf" stops the animation, and anything else is left running.
    if (isOneOf(m_mediaExt, {"mp3", "wav", "dat", "mpg", "mpeg", "avi"})) {
        if (m_p.embeddedMedia)
            m_p.embeddedMedia->pause();
    } else if (m_mediaExt == QLatin1String("swf")) {
        if (m_p.animation)
            m_p.animation->stop();
    }
}

ShownQuestion QuestionPresenter::shownQuestion() const
{
    // The texts the panels were given, not read back from them.
    ShownQuestion s = m_shownTexts;
    // These fields come from presenter state rather than from the panels.
    s.kind = m_kind;
    s.correctOptions = m_correct;
    s.matchingKey = m_key;
    s.answer = m_answerText;
    return s;
}
