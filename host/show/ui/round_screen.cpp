/*
 * The round screen of a contest: it builds the stage widgets, wires the session and the control
 * bar, registers its keys, makes the media players and then creates the desks, each of which takes
 * the controls and earlier desks it needs. onShow() runs a fixed chain of steps, and after each
 * one the hooks the desks registered for that step; a ConversionError in any step or hook ends the
 * chain, and every problem goes into one error box. The engine uses the screen as its stage, and
 * the stage methods forward to the desks. Escape first tries the escape steps the desks registered
 * and otherwise falls back to the per-round goBack().
 */
#include "host/show/ui/round_screen.h"

#include "common/ini_file.h"
#include "common/net_record.h"
#include "common/text_codec.h"
#include "host/show/score_file.h"
#include "host/show/show_engine.h"
#include "host/show/show_model.h"
#include "host/media/players.h"
#include "host/media/volume.h"
#include "host/kit/app_context.h"
#include "common/broadcaster.h"
#include "host/kit/dialogs.h"
#include "host/kit/fonts.h"
#include "host/kit/shadow_label.h"
#include "host/show/ui/all_answer_desk.h"
#include "host/show/ui/board_desk.h"
#include "host/show/ui/serial_desk.h"
#include "host/show/contest_control.h"
#include "host/show/ui/buzz_desk.h"
#include "host/kit/key_preview.h"
#include "host/show/ui/question_desk.h"
#include "host/show/ui/answer_presenter.h"
#include "host/kit/picture_box.h"
#include "host/show/score_bar_layout.h"
#include "host/show/ui/value_tiles.h"

#include <QFileInfo>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

namespace {
// Null for any widget that is not a ShowPanel; loadPicture() ignores a null box.
PictureBox *backgroundOf(QWidget *panel)
{
    auto *p = qobject_cast<ShowPanel *>(panel);
    return p ? p->background : nullptr;
}
} // namespace

// ---------------------------------------------------------------- construction

RoundScreen::RoundScreen(AppContext &ctx, QWidget *parent)
    : ShowScreen(ctx, ScreenId::Round, QStringLiteral("个人必答题"), parent), m_ctx(ctx)
{
    // Tells Qt that the widget paints every pixel itself, so the area is not erased before
    // painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Twelve slots, so that stepLoadSettings() can write names by index; slots above the team
    // count keep their earlier names.
    teamNames = QStringList(12, QString());
    build();
    followSession();
    wireControlBar();
    registerKeys();
    ensurePlayers();
    // The desks come after build() and ensurePlayers() because they are handed those widgets and
    // players. BoardDesk, SerialDesk and AllAnswerDesk take references to the desks made before
    // them, so this order cannot change.
    m_buzz = new BuzzDesk(*this, buzzDeskViews());
    m_questions = new QuestionDesk(*this, m_question, m_players,
                                   {m_controls.nextQuestionButton, m_controls.revealAnswerButton});
    m_boardDesk = new BoardDesk(*this, m_boards, *m_questions);
    m_serial = new SerialDesk(*this, {m_boards.drawStartButton, m_controls.sendScoresButton}, *m_buzz, *m_boardDesk);
    m_allAnswer = new AllAnswerDesk(*this, m_controls.allAnswerButton, *m_questions, *m_buzz);
    if (m_ctx.engine)
        m_ctx.engine->setStage(this);
    // Right-button presses are discarded everywhere for the whole run.
    installRightButtonDiscard();
}

RoundScreen::~RoundScreen()
{
    // Clears the stage only while the engine still points at this screen, so a stage set later is
    // not dropped.
    if (m_ctx.engine && m_ctx.engine->stage() == this)
        m_ctx.engine->setStage(nullptr);
}

// Copies widget pointers. The players go in by address, so the buzz desk sees players that
// ensurePlayers() creates later.
BuzzDeskViews RoundScreen::buzzDeskViews() const
{
    BuzzDeskViews v;
    v.shells = m_shells;
    v.scoreBar = m_scoreBar;
    v.stationSelector = m_controls.stationSelector;
    v.countdownButton = m_controls.countdownButton;
    v.hostButton = m_controls.hostButton;
    v.addPointsButton = m_controls.addPointsButton;
    v.takePointsButton = m_controls.takePointsButton;
    v.sendScoresButton = m_controls.sendScoresButton;
    v.buzzModeBox = m_controls.buzzModeBox;
    v.scoringModeBox = m_controls.scoringModeBox;
    v.choiceCountdown = m_question.choiceCountdown;
    v.qaCountdown = m_question.qaCountdown;
    v.mediaPanel = m_question.mediaPanel;
    v.animationPanel = m_question.animationPanel;
    v.keyFocus = m_keyFocus;
    v.players = &m_players;
    return v;
}

void RoundScreen::followSession()
{
    connect(&m_session, &RoundSession::highlightedStationChanged, this, &RoundScreen::paintHighlight);
    connect(&m_session, &RoundSession::buzzModeChanged, m_scoreBar.buzzModeDigit, &QLabel::setText);
    // kind picks the label by its position in countdownLabels().
    connect(&m_session, &RoundSession::countdownChanged, this,
            [this](int kind, int seconds) { m_question.countdownLabels()[size_t(kind)]->setText(QString::number(seconds)); });
}

void RoundScreen::wireControlBar()
{
    connect(m_controls.stationSelector, &QSpinBox::valueChanged, this, &RoundScreen::stationSelectorChanged);
    connect(m_controls.hideQuestionButton, &QAbstractButton::clicked, this, &RoundScreen::hideQuestion);
    connect(m_controls.teamDisplayButton, &QAbstractButton::clicked, this, [this] { openScreen(ScreenId::TeamDisplay); });
    connect(m_controls.rulesButtons[0], &QAbstractButton::clicked, this, [this] { openRules(1); });
    connect(m_controls.rulesButtons[1], &QAbstractButton::clicked, this, [this] { openRules(2); });
    connect(m_controls.rulesButtons[2], &QAbstractButton::clicked, this, [this] { openRules(3); });
    // Sends a synthetic M press through the key map, so the button acts exactly like the M key.
    connect(m_controls.countdownScreenButton, &QAbstractButton::clicked, this, [this] { keys.dispatch({Qt::Key_M, Qt::NoModifier, false, false}); });
    // The slider shows the program's one volume and follows the other sliders.
    if (m_ctx.volume)
        m_ctx.volume->bind(m_controls.volumeSlider);
    // The bar's buttons that are commands of the show run by their ids, as
    // the console's copy and the presenter's phone run them.
    QList<QPair<QString, QAbstractButton *>> commands = {
        {QStringLiteral("next"), m_controls.nextQuestionButton},      {QStringLiteral("reveal"), m_controls.revealAnswerButton},
        {QStringLiteral("timer"), m_controls.countdownButton},        {QStringLiteral("musicstop"), m_controls.stopMusicButton},
        {QStringLiteral("leaderboard"), m_controls.leaderboardButton}, {QStringLiteral("allanswer"), m_controls.allAnswerButton}};
    // right1..right4 and wrong1..wrong4, one for each cue button.
    for (int i = 0; i < 4; ++i) {
        commands.append({QStringLiteral("right%1").arg(i + 1), m_controls.rightButtons[size_t(i)]});
        commands.append({QStringLiteral("wrong%1").arg(i + 1), m_controls.wrongButtons[size_t(i)]});
    }
    // Every button runs its id through the engine with the RoundBar source; without an engine, a
    // click does nothing.
    for (const auto &[id, button] : commands)
        connect(button, &QAbstractButton::clicked, this, [this, id] {
            if (m_ctx.engine)
                m_ctx.engine->perform(id, {0, CommandArgs::kNoValue, ShowSource::RoundBar});
        });
    connect(m_controls.sendTeamNamesButton, &QAbstractButton::clicked, this, &RoundScreen::sendTeamNames);
    // These use the music player, while the A/S/D/F keys toggle the same files on the sound
    // player.
    connect(m_controls.music1Button, &QAbstractButton::clicked, this, [this] { toggleMusic(QStringLiteral("背景音乐_A.mp3")); });
    connect(m_controls.music2Button, &QAbstractButton::clicked, this, [this] { toggleMusic(QStringLiteral("背景音乐_S.mp3")); });
}

// ---------------------------------------------------------------- the stage port

void RoundScreen::presentNext() { m_questions->nextQuestion(); }
void RoundScreen::revealAnswer() { m_questions->revealAnswer(); }
void RoundScreen::toggleCountdown() { m_buzz->countdown().toggle(true); }
void RoundScreen::toggleBuzzWindow() { m_buzz->toggleWindow(); }
void RoundScreen::hideBuzzResult() { m_buzz->window().hideResult(); }

void RoundScreen::playCue(bool right, int n)
{
    // Only cues 1..4 exist. n picks the letter: n = 2 with right gives "I", so the sound is
    // 回答正确_I.wav and then right animation 2 plays.
    if (n < 1 || n > 4)
        return;
    // As Shift+U, I, O, P (right) and Shift+Q, W, E, R (wrong): the sound, then its animation.
    const char *letters = right ? "UIOP" : "QWER";
    playSound((right ? QStringLiteral("回答正确_%1.wav") : QStringLiteral("回答错误_%1.wav")).arg(QLatin1Char(letters[n - 1])));
    if (right)
        m_questions->answers().playRightAnimation(n);
    else
        m_questions->answers().playWrongAnimation(n);
}

void RoundScreen::stopMusic()
{
    if (m_players.music)
        m_players.music->stop();
}

void RoundScreen::openLeaderboard() { openScreen(ScreenId::Leaderboard); }
void RoundScreen::toggleAllAnswer() { m_allAnswer->toggle(); }
void RoundScreen::scoreAllAnswer() { m_allAnswer->score(); }
void RoundScreen::markAllAnswer(int station, int mark) { m_allAnswer->mark(station, mark); }

void RoundScreen::addPoints(int station, int sign, ShowSource source)
{
    // Only stations 1..teamCount can score; the station is selected first because the score change
    // goes to the selected station.
    if (station < 1 || station > settings.teamCount)
        return;
    selectStation(station);
    m_buzz->scores().addPoints(sign, false, source);
}

QString RoundScreen::helpText()
{
    const QStringList items = {
        QStringLiteral("F1...F12：选择选手"),
        QStringLiteral("向上箭头：出题"),
        QStringLiteral("Shift+(+/-):加分/减分"),
        QStringLiteral("\" ' \"：开始和暂停计时"),
        QStringLiteral("\" ; \"：恢复计时"),
        QStringLiteral("回车：显示答案"),
        QStringLiteral("空格键(Space)：启动和停止抢答"),
        QStringLiteral("PageDown：分数排行"),
        QStringLiteral("PageUp：选手得分"),
        QStringLiteral("Shift+(U/I/O/P)：答对的各种音效"),
        QStringLiteral("Shift+(Q/W/E/R)：答错的各种音效"),
        QStringLiteral("Shift+L：紧张音效"),
        QStringLiteral("M：进入全屏倒计时显示"),
    };
    // Joined with a full-width semicolon into one help line.
    return items.join(QStringLiteral("；"));
}

// ---------------------------------------------------------------- panels

bool RoundScreen::questionShown() const
{
    // isVisibleTo(this) ignores whether the screen itself is shown, so the answer holds even while
    // the screen is covered.
    for (QWidget *p : m_question.panels())
        if (p->isVisibleTo(const_cast<RoundScreen *>(this)))
            return true;
    return false;
}

int RoundScreen::round() const { return m_ctx.state.current_round; }

void RoundScreen::hideQuestionPanels()
{
    for (QWidget *p : m_question.panels())
        p->hide();
}

void RoundScreen::hideQuestion()
{
    // Whether the panels go depends on the round; the focus always goes back to the key-focus
    // field so that keys keep reaching the screen.
    if (rounds::hideQuestionActs(round()))
        hideQuestionPanels();
    m_keyFocus->setFocus();
}

void RoundScreen::showView(rounds::View v)
{
    QWidget *target = nullptr;
    switch (v) {
    case rounds::View::Home:
        break;
    case rounds::View::Board2:
        target = m_boards.board2;
        break;
    case rounds::View::Draw3:
        target = m_boards.drawPanel;
        break;
    case rounds::View::ValueBoard6:
        target = m_boards.valueBoard;
        break;
    case rounds::View::QuestionBoard6:
        target = m_boards.round6Board;
        break;
    case rounds::View::Board7:
        target = m_boards.board7;
        break;
    case rounds::View::Board8:
        target = m_boards.board8;
        break;
    }
    // Every board is hidden except the target; Home hides them all.
    for (QWidget *b : m_boards.all())
        b->setVisible(b == target);
    if (target) {
        target->move(0, 0);
        target->raise();
        // After the board is raised, the score bar, help bar and control bar are raised again so
        // they stay above it.
        m_scoreBar.bar->raise();
        m_helpBar->raise();
        m_controls.bar->raise();
    }
    // Emitted for every view, Home included.
    emit viewShown();
}

void RoundScreen::raiseOverlay(QWidget *w)
{
    if (!w)
        return;
    w->raise();
    m_scoreBar.bar->raise();
    m_helpBar->raise();
    m_controls.bar->raise();
}

rounds::View RoundScreen::currentView() const
{
    // The first visible board in this order wins; with none visible the view is Home.
    auto vis = [this](QWidget *w) { return w->isVisibleTo(const_cast<RoundScreen *>(this)); };
    if (vis(m_boards.board2))
        return rounds::View::Board2;
    if (vis(m_boards.drawPanel))
        return rounds::View::Draw3;
    if (vis(m_boards.valueBoard))
        return rounds::View::ValueBoard6;
    if (vis(m_boards.round6Board))
        return rounds::View::QuestionBoard6;
    if (vis(m_boards.board7))
        return rounds::View::Board7;
    if (vis(m_boards.board8))
        return rounds::View::Board8;
    return rounds::View::Home;
}

void RoundScreen::highlightStation(int station)
{
    m_session.setHighlightedStation(station);
    paintHighlight();
}

void RoundScreen::paintHighlight()
{
    const int station = m_session.highlightedStation();
    // Only the highlighted station's label turns opaque. Station 3 makes label index 2 opaque; 0
    // or any value outside 1..12 leaves all of them transparent.
    for (int i = 0; i < 12; ++i)
        m_scoreBar.scoreLabels[i]->setTransparent(i + 1 != station);
}

// ---------------------------------------------------------------- show step

void RoundScreen::addShowHook(ShowStep step, Hook hook) { m_showHooks.append({step, std::move(hook)}); }
void RoundScreen::addCloseHook(Hook hook) { m_closeHooks.append(std::move(hook)); }
// A step added with first goes ahead of the earlier ones. Escape runs the steps in list order and
// stops at the first one that returns true.
void RoundScreen::addEscapeStep(std::function<bool()> step, bool first)
{
    if (first)
        m_escapeSteps.prepend(std::move(step));
    else
        m_escapeSteps.append(std::move(step));
}

// The hooks of one step run in the order they were added.
void RoundScreen::runHooks(ShowStep step)
{
    for (const auto &h : m_showHooks)
        if (h.first == step && h.second)
            h.second();
}

bool RoundScreen::onShow()
{
    // m_showOk becomes true only after the whole chain succeeds. Clearing the reported set lets
    // each playback error be shown once again in this show.
    m_showOk = false;
    m_playbackReported.clear();
    // Called again here because the player factory may appear after construction.
    ensurePlayers();
    // Every bad value of the whole show step is reported in one message.
    SettingsProblems problems(m_ctx.settings);
    // Each step runs before the hooks registered for it, so the hooks see what the step set up. A
    // throw skips every later step and hook.
    try {
        stepSize();
        runHooks(ShowStep::Size);
        stepLoadSettings();
        runHooks(ShowStep::LoadSettings);
        stepLayoutScoreBar();
        runHooks(ShowStep::LayoutScoreBar);
        stepResetPanels();
        runHooks(ShowStep::ResetPanels);
        stepSoundNames();
        runHooks(ShowStep::SoundNames);
        stepLoadScores();
        runHooks(ShowStep::LoadScores);
        stepRoundPictures();
        runHooks(ShowStep::RoundPictures);
        stepResetQuestionArea();
        runHooks(ShowStep::ResetQuestionArea);
        stepBuzzIndicator();
        runHooks(ShowStep::BuzzIndicator);
        stepRound6Board();
        runHooks(ShowStep::Round6Board);
        stepStationSelector();
        runHooks(ShowStep::StationSelector);
        stepFirstView();
        runHooks(ShowStep::FirstView);
        stepTimerButton();
        runHooks(ShowStep::TimerButton);
    } catch (const ConversionError &e) {
        problems.add(e.message);
    }
    // Any problem gives one error box and a failed show.
    if (!problems.isEmpty()) {
        if (m_ctx.dialogs)
            m_ctx.dialogs->error(problems.text());
        return false; // the stack pops the screen again
    }
    m_showOk = true;
    return true;
}

void RoundScreen::stepSize()
{
    placeOnStage();
    setFixedSize(1024, 768);
}

void RoundScreen::stepLoadSettings()
{
    const int r = round();
    // Only rounds 1..10 pass; round 0 throws with the number in the message.
    if (r < 1 || r > 10)
        throw ConversionError{QStringLiteral("没有选择环节（当前环节：%1）").arg(r)};
    // The random order goes into the load and comes back from it, so the settings can change it.
    bool random = m_session.randomOrder();
    settings = RoundSettings::load(m_ctx.settings, r, settings, random);
    m_session.setRandomOrder(random);
    // Names are written by index into the twelve slots; slots past the file's list keep their old
    // text.
    const QStringList names = ScoreFile(m_ctx.folder.scoresIni()).teamNames(settings.teamCount);
    for (int i = 0; i < names.size(); ++i)
        teamNames[i] = names[i];
}

void RoundScreen::stepLayoutScoreBar()
{
    // The layout gives one place per team. All station panels are hidden first, and then only the
    // first places.size() are moved and shown.
    const ScoreBarLayout l = ScoreBarLayout::compute(settings.teamCount);
    m_controls.bar->move(0, l.controlTop);
    m_scoreBar.bar->setGeometry(0, l.barTop, ScoreBarLayout::kBarWidth, l.barHeight);
    m_helpBar->move(0, l.helpTop);
    for (QWidget *p : m_scoreBar.stationPanels)
        p->hide();
    for (int k = 0; k < l.places.size(); ++k) {
        m_scoreBar.stationPanels[k]->move(l.places[k]);
        m_scoreBar.stationPanels[k]->show();
    }
    m_scoreBar.bar->setVisible(settings.showScoreBar);
    // Reapplies the control bar's visibility for the current console state.
    onConsoleChanged();
}

void RoundScreen::onConsoleChanged()
{
    // With an operator console its copy of the bar is the operator's; the
    // stage shows the bar only on V.
    m_controls.bar->setVisible(!settings.controlBarManual && !consoleHoldsControls());
}

void RoundScreen::stepResetPanels()
{
    // The base score is shown first; stepLoadScores() later adds the stored scores to it.
    for (int i = 0; i < settings.teamCount; ++i) {
        m_scoreBar.scoreLabels[i]->setText(QString::number(settings.baseScore));
        m_scoreBar.scoreLabels[i]->setTransparent(true);
    }
    // A highlight within the team count is reset, while one above it is kept. With 6 teams,
    // station 4 becomes 0 and station 9 stays.
    if (m_session.highlightedStation() <= settings.teamCount)
        m_session.setHighlightedStation(0);
    hideQuestionPanels();
    for (QWidget *b : m_boards.all())
        b->hide();
    for (QWidget *p : m_shells.all())
        p->hide();
    m_helpBar->hide();
}

void RoundScreen::stepSoundNames() { m_ctx.state.sounds.assign(); }

void RoundScreen::stepLoadScores()
{
    const ScoreFile scores(m_ctx.folder.scoresIni());
    for (int i = 1; i <= settings.teamCount; ++i) {
        // A stored text that does not convert throws and ends the show step. A stored 15 with a
        // base of 100 shows 115.
        const int d = toIntOrThrow(scores.storedScoreText(i));
        m_scoreBar.scoreLabels[i - 1]->setText(QString::number(d + settings.baseScore));
    }
}

void RoundScreen::loadPicture(PictureBox *box, const QString &name)
{
    if (!box)
        return;
    // A missing picture is skipped; the box is cleared so that no picture of
    // another round stays on screen.
    const QString path = m_ctx.folder.picture(name);
    // The box is cleared when the path is empty, the file is missing or the load fails.
    if (!(!path.isEmpty() && QFileInfo::exists(path) && box->load(path)))
        box->clear();
}

void RoundScreen::stepRoundPictures()
{
    const int r = round();
    // The trimmed name goes into the state, where the question desk's FirstView hook passes it to
    // the show model.
    m_ctx.state.current_round_name = m_ctx.settings.roundName(r).trimmed();
    const rounds::Pictures pics = rounds::pictures(r);
    // The round decides where its home picture goes; round 6 loads two pictures, one for the value
    // board and one for the question board.
    switch (pics.target) {
    case rounds::HomeTarget::HomeImage:
        loadPicture(m_homePicture, pics.home);
        break;
    case rounds::HomeTarget::Board2:
        loadPicture(m_boards.board2->background, pics.home);
        break;
    case rounds::HomeTarget::Draw3:
        loadPicture(m_boards.drawPanel->background, pics.home);
        break;
    case rounds::HomeTarget::Board7:
        loadPicture(m_boards.board7->background, pics.home);
        break;
    case rounds::HomeTarget::Board8:
        loadPicture(m_boards.board8->background, pics.home);
        break;
    case rounds::HomeTarget::Round6:
        loadPicture(m_boards.valueBoard->background, pics.home);
        loadPicture(m_boards.round6Board->background, pics.round6Question);
        break;
    }
    loadPicture(backgroundOf(m_question.choicePanel), pics.choice);
    loadPicture(backgroundOf(m_question.qaPanel), pics.qa);
    loadPicture(backgroundOf(m_question.matchingPanel), pics.matching);
    // The movie is loaded and then stopped, so it waits for a buzz.
    if (m_players.buzzResult) {
        m_players.buzzResult->setMovie(m_ctx.folder.buzzResultAnimation());
        m_players.buzzResult->stop();
    }
    applyTitles();
}

void RoundScreen::applyTitles()
{
    const RoundTitle &t = settings.title;
    QList<ShadowLabel *> labels = {m_choiceTitle, m_qaTitle, m_matchingTitle};
    const QStringList extra = rounds::extraTitleLabels(round());
    // Board titles join the three question-panel titles only when the round lists their object
    // name; all the others are hidden.
    for (ShadowLabel *l : {m_boards.board2Title, m_boards.board7Title, m_boards.board8Title, m_boards.valueBoardTitle, m_boards.round6BoardTitle}) {
        if (extra.contains(l->objectName()))
            labels << l;
        else
            l->hide();
    }
    for (ShadowLabel *l : labels) {
        // A font name of "0" is passed as an empty name.
        l->setFont(storedFont(t.fontName == QLatin1String("0") ? QString() : t.fontName, t.fontSize));
        l->setColor(t.color);
        l->setShadowColor(t.shadowColor);
        l->setShadowDepth(2);
        l->setTransparent(true);
        l->setText(t.text);
        l->move(t.x, t.y);
        l->setVisible(t.shown);
    }
}

void RoundScreen::stepResetQuestionArea()
{
    // The countdown stops before the kind is cleared and the countdown lengths are replaced at the
    // end.
    m_session.stopCountdown();
    m_session.setQuestionKind(QString());
    m_question.choiceQuestion->setText(QString());
    // The six options are emptied and made visible again, in case a question hid some of them.
    for (int i = 0; i < 6; ++i) {
        m_question.optionLabels[i]->setText(QString());
        m_question.optionLabels[i]->setTransparent(true);
        m_question.optionLabels[i]->show();
        m_question.optionPictures[i]->show();
    }
    m_question.qaQuestion->hide();
    m_question.qaAnswer->hide();
    for (QWidget *p : {m_question.matchingPanel, m_question.picturePanel, m_question.mediaPanel, m_question.animationPanel})
        p->hide();
    if (m_players.embedded)
        m_players.embedded->close();
    if (m_players.animation)
        m_players.animation->stop();
    m_session.setCountdowns(settings.countdowns);
}

void RoundScreen::stepBuzzIndicator()
{
    m_scoreBar.buzzIndicator->setColor(Qt::red);
    m_session.setBuzzerReady(true);
    m_session.setBuzzMode(settings.buzzModeText);
    // The host button works only in buzz mode "4". The comparison uses the untrimmed text, while
    // the box gets the trimmed one.
    m_controls.hostButton->setEnabled(settings.buzzModeText == QLatin1String("4"));
    // The control bar may be on screen from the start: its boxes show the
    // configured modes.
    m_controls.buzzModeBox->setCurrentText(settings.buzzModeText.trimmed());
    m_controls.scoringModeBox->setCurrentText(settings.scoringModeText.trimmed());
}

void RoundScreen::stepRound6Board()
{
    const int n = settings.round6TileCount;
    // Tiles below the configured count are shown: a count of 5 shows tiles 0..4.
    for (int i = 0; i < m_boards.tiles6.size(); ++i) {
        m_boards.tiles6[i].frame->setVisible(i < n);
        m_boards.tiles6[i].label->setVisible(i < n);
    }
}

void RoundScreen::stepStationSelector()
{
    m_keyFocus->setFocus();
    {
        // The blocker keeps setValue(0) from running stationSelectorChanged(); the session is set
        // directly below.
        const QSignalBlocker block(m_controls.stationSelector);
        m_controls.stationSelector->setValue(0);
    }
    m_session.setSelectedStation(0);
}

void RoundScreen::stepFirstView()
{
    const int r = round();
    // Outside risk mode 1, round 6 reads a caption for each value tile from 题目分值1, 题目分值2 and so
    // on; an empty caption keeps the tile's current text.
    if (r == 6 && settings.riskMode != 1) {
        // A tile with a caption of its own shows it; the others keep theirs.
        for (int k = 0; k < m_boards.valueTiles.size(); ++k) {
            const QString caption =
                m_ctx.settings.ini().read(cfg::roundSection(6), QStringLiteral("题目分值%1").arg(k + 1), QString());
            if (!caption.isEmpty())
                m_boards.valueTiles[k].label->setText(caption);
        }
        layOutValueTiles(m_boards.valueTiles, settings.valueCount);
    }
    // The first view depends on the round and on whether risk mode is 1.
    showView(rounds::firstView(r, settings.riskMode == 1));
}

void RoundScreen::stepTimerButton()
{
    m_controls.countdownButton->setText(QStringLiteral("计时开始"));
    m_session.setSelectedStation(0);
}

// ---------------------------------------------------------------- close step

void RoundScreen::onClose()
{
    // The players stop before the close hooks run.
    if (m_players.animation)
        m_players.animation->stop();
    if (m_players.embedded)
        m_players.embedded->close();
    if (m_players.sound)
        m_players.sound->close();
    if (m_players.music)
        m_players.music->close();
    // An exception in one hook is swallowed, so every later hook still runs.
    for (const Hook &h : m_closeHooks) {
        try {
            if (h)
                h();
        } catch (...) {
            // Errors while closing are ignored.
        }
    }
}

// ---------------------------------------------------------------- players

void RoundScreen::ensurePlayers()
{
    // Created once, as soon as the context has a player factory.
    if (!m_ctx.players)
        return;
    // Links a player to the shared volume when both exist.
    auto attach = [this](auto *p) {
        if (p && m_ctx.volume)
            m_ctx.volume->attach(p);
    };
    if (!m_players.embedded) {
        m_players.embedded = m_ctx.players->createEmbeddedPlayer(m_question.mediaPanel);
        if (m_players.embedded) {
            m_players.embedded->setObjectName(QStringLiteral("media"));
            m_players.embedded->setGeometry(130, 143, 764, 476);
            attach(m_players.embedded);
            // Queued, so the error box opens after the player's signal has returned.
            connect(m_players.embedded, &EmbeddedPlayer::errorOccurred, this, &RoundScreen::reportPlayback, Qt::QueuedConnection);
            connect(m_players.embedded, &EmbeddedPlayer::playStateChanged, this, [this](bool playing) {
                // When playback ends, the focus goes back to the key-focus field.
                if (!playing)
                    m_keyFocus->setFocus();
            });
        }
    }
    if (!m_players.animation) {
        m_players.animation = m_ctx.players->createAnimationPlayer(m_question.animationPanel);
        if (m_players.animation) {
            m_players.animation->setObjectName(QStringLiteral("Flash1"));
            m_players.animation->setGeometry(0, 0, 1024, 768);
            attach(m_players.animation);
        }
    }
    if (!m_players.buzzResult) {
        m_players.buzzResult = m_ctx.players->createAnimationPlayer(m_shells.result);
        if (m_players.buzzResult) {
            m_players.buzzResult->setObjectName(QStringLiteral("flash_qd"));
            m_players.buzzResult->setGeometry(0, 0, 1024, 768);
            attach(m_players.buzzResult);
        }
    }
    // Errors of the players while they play reach the operator once; the box
    // comes after the player's own signal has returned.
    auto report = [this](auto *p) {
        if (p)
            connect(p, &std::remove_pointer_t<decltype(p)>::errorOccurred, this, &RoundScreen::reportPlayback,
                    Qt::QueuedConnection);
    };
    if (!m_players.sound) {
        // Sound and music are two separate players, so a cue sound does not cut the music.
        report(m_players.sound = createPlayer());
        if (m_players.sound)
            m_players.sound->setObjectName(QStringLiteral("soundPlayer"));
    }
    if (!m_players.music) {
        report(m_players.music = createPlayer());
        if (m_players.music)
            m_players.music->setObjectName(QStringLiteral("musicPlayer"));
    }
}


void RoundScreen::toggleSound(const QString &fileName)
{
    // The same toggle serves both players; a returned error goes to the once-per-message report.
    if (const auto err = ::toggleMusic(m_players.sound, m_ctx.folder.sound(fileName)))
        reportPlayback(*err);
}

void RoundScreen::toggleMusic(const QString &fileName)
{
    if (const auto err = ::toggleMusic(m_players.music, m_ctx.folder.sound(fileName)))
        reportPlayback(*err);
}

void RoundScreen::playSound(const QString &fileName)
{
    // Each call restarts the sound player with the new file. A failure that gives no error text is
    // reported with the path.
    if (!m_players.sound)
        return;
    const QString path = m_ctx.folder.sound(fileName);
    m_players.sound->setFileName(path);
    if (m_players.sound->open())
        m_players.sound->play();
    else
        reportPlayback(m_players.sound->lastError().isEmpty() ? QStringLiteral("无法打开文件：%1").arg(path)
                                                          : m_players.sound->lastError());
}

void RoundScreen::reportPlayback(const QString &message)
{
    // Duplicate messages are dropped. The set is cleared at each onShow(), so the same message can
    // appear once per show.
    if (message.isEmpty() || m_playbackReported.contains(message))
        return;
    m_playbackReported.insert(message);
    if (m_ctx.dialogs)
        m_ctx.dialogs->error(message);
}

// ---------------------------------------------------------------- actions

void RoundScreen::openRules(int page)
{
    // The rules screen reads the round and page from the state as text.
    m_ctx.state.rules_round = QString::number(round());
    m_ctx.state.rules_page = QString::number(page);
    m_keyFocus->setFocus();
    openScreen(ScreenId::Rules);
}

void RoundScreen::sendTeamNames()
{
    // Sends the "dwmc" command with the names of the first teamCount teams.
    if (m_ctx.broadcaster)
        m_ctx.broadcaster->broadcast(NetRecord::command(QStringLiteral("dwmc"), contest::teamNamesText(settings.teamCount, teamNames)));
}

void RoundScreen::stationSelectorChanged(int value)
{
    // Guards against re-entry, because the setValue() below emits valueChanged again.
    if (m_settingStation)
        return;
    const int n = settings.teamCount;
    int v = value;
    // The value wraps around. With 6 teams, -1 becomes 6 and 7 becomes 0; only 1..6 highlight a
    // station.
    if (v < 0)
        v = n;
    else if (v > n)
        v = 0;
    if (v != value) {
        m_settingStation = true;
        m_controls.stationSelector->setValue(v);
        m_settingStation = false;
    }
    m_session.setSelectedStation(v);
    highlightStation(v >= 1 && v <= n ? v : 0);
}

void RoundScreen::selectStation(int station)
{
    // The session takes any station, but the highlight and the selector change only within the
    // team count. The blocker keeps stationSelectorChanged() out.
    m_session.setSelectedStation(station);
    if (station > settings.teamCount)
        return;
    highlightStation(station);
    const QSignalBlocker block(m_controls.stationSelector);
    m_controls.stationSelector->setValue(station);
}

void RoundScreen::goBack()
{
    // Emitted before any view changes.
    emit goingBack();
    const int r = round();
    auto stopPlayers = [this] {
        if (m_players.embedded)
            m_players.embedded->stop();
        if (m_players.animation)
            m_players.animation->stop();
    };
    // Returns to a board, clears the question and stops the media players, in that order.
    auto backTo = [&](rounds::View v) {
        showView(v);
        hideQuestionPanels();
        stopPlayers();
    };
    switch (r) {
    case 6:
        // In the normal order, the question board steps back to the value board. Outside a
        // question, Escape closes the screen; with a question shown, it goes back to the value
        // board. Risk mode 1 swaps the two boards.
        if (settings.riskMode != 1) {
            if (m_boards.round6Board->isVisibleTo(this))
                showView(rounds::View::ValueBoard6);
            else if (!questionShown())
                closeScreen();
            else
                backTo(rounds::View::ValueBoard6);
        } else {
            if (m_boards.valueBoard->isVisibleTo(this))
                showView(rounds::View::QuestionBoard6);
            else if (!questionShown())
                closeScreen();
            else
                backTo(rounds::View::QuestionBoard6);
        }
        return;
    case 2:
    case 7:
    case 8:
    case 9:
        // On board 7 or 8 Escape closes the screen. Round 2's board is not checked here, so it
        // closes through the no-question branch.
        if (m_boards.board7->isVisibleTo(this) || m_boards.board8->isVisibleTo(this)) {
            m_session.stopCountdown();
            closeScreen();
        } else if (!questionShown()) {
            closeScreen();
        } else {
            m_session.stopCountdown();
            backTo(rounds::firstView(r, false));
        }
        return;
    case 3:
        // On the draw panel Escape closes the screen; anywhere else the drawn number is reset to
        // "0" before returning to the draw.
        if (m_boards.drawPanel->isVisibleTo(this)) {
            closeScreen();
        } else {
            m_boards.drawNumber->setText(QStringLiteral("0"));
            backTo(rounds::View::Draw3);
        }
        return;
    default:
        closeScreen();
    }
}

// ---------------------------------------------------------------- keys


bool RoundScreen::handleKey(QKeyEvent *e)
{
    const KeyStroke k = KeyStroke::from(e);
    // A held key repeats its press; only the real release counts.
    if (!(k.release && k.autoRepeat))
        keys.dispatch(k);
    // Every key stops here: no control receives typed text.
    return true;
}

void RoundScreen::registerKeys()
{
    using M = RoundKeyMap::Mods;
    // A desk's escape step that returns true consumes the key, and goBack() then does not run.
    keys.add(QStringLiteral("escape"), {Qt::Key_Escape}, M::Any, [this](const KeyStroke &) {
        for (const auto &step : m_escapeSteps)
            if (step && step())
                return;
        goBack();
    });
    keys.add(QStringLiteral("team_display"), {Qt::Key_PageUp}, M::Any, [this](const KeyStroke &) { openScreen(ScreenId::TeamDisplay); });
    keys.add(QStringLiteral("leaderboard"), {Qt::Key_PageDown}, M::Any,
             [this](const KeyStroke &) { openScreen(ScreenId::Leaderboard); });
    keys.add(QStringLiteral("rules"), {Qt::Key_Insert}, M::Any, [this](const KeyStroke &) { openRules(1); });
    // "撤销计分": the latest score change taken back (no other key uses Backspace).
    keys.add(QStringLiteral("undo_score"), {Qt::Key_Backspace}, M::Any, [this](const KeyStroke &) {
        if (m_ctx.show)
            m_ctx.show->run(QStringLiteral("undo"), {0, CommandArgs::kNoValue, ShowSource::StageKey});
    });
    keys.add(QStringLiteral("music"), {Qt::Key_A, Qt::Key_S, Qt::Key_D, Qt::Key_F}, M::Any, [this](const KeyStroke &k) {
        // Qt's letter key codes equal the uppercase ASCII codes, so Key_A gives 背景音乐_A.mp3.
        toggleSound(QStringLiteral("背景音乐_%1.mp3").arg(QChar(k.key)));
    });
    keys.add(QStringLiteral("question_sound"), {Qt::Key_Z}, M::Any, [this](const KeyStroke &) { toggleSound(QStringLiteral("出题.wav")); });
    keys.add(QStringLiteral("help_bar"), {Qt::Key_H}, M::Any, [this](const KeyStroke &) {
        m_helpBar->setVisible(!m_helpBar->isVisible());
        m_helpBar->raise();
    });
    // Hidden when it is visible. Before it is shown, the boxes are refreshed from the contest
    // setting and the session's buzz mode.
    keys.add(QStringLiteral("control_bar"), {Qt::Key_V}, M::NoShift, [this](const KeyStroke &) {
        if (m_controls.bar->isVisible()) {
            m_controls.bar->hide();
            return;
        }
        m_controls.scoringModeBox->setCurrentText(m_ctx.settings.text(cfg::kContest, QStringLiteral("显示单个分数屏")).trimmed());
        m_controls.buzzModeBox->setCurrentText(m_session.buzzMode());
        m_controls.bar->show();
        m_controls.bar->raise();
    });
    // Any modifiers are accepted, so Shift+U also plays this sound, and the question desk's Shift
    // animation binding runs after it.
    keys.add(QStringLiteral("right_sound"), {Qt::Key_U, Qt::Key_I, Qt::Key_O, Qt::Key_P}, M::Any,
             [this](const KeyStroke &k) { playSound(QStringLiteral("回答正确_%1.wav").arg(QChar(k.key))); });
    keys.add(QStringLiteral("wrong_sound"), {Qt::Key_Q, Qt::Key_W, Qt::Key_E, Qt::Key_R}, M::Any,
             [this](const KeyStroke &k) { playSound(QStringLiteral("回答错误_%1.wav").arg(QChar(k.key))); });
    // Shift+L stops the sound player while it plays; otherwise it plays the round's tension sound,
    // or 紧张.wav when none is named.
    keys.add(QStringLiteral("tension"), {Qt::Key_L}, M::Shift, [this](const KeyStroke &) {
        if (m_players.sound && m_players.sound->isPlaying())
            m_players.sound->stop();
        else
            playSound(m_ctx.state.sounds.tension.isEmpty() ? QStringLiteral("紧张.wav") : m_ctx.state.sounds.tension);
    });
    keys.add(QStringLiteral("countdown_screen"), {Qt::Key_M}, M::Any, [this](const KeyStroke &) {
        // The sound player is closed before the countdown screen opens.
        if (m_players.sound)
            m_players.sound->close();
        openScreen(ScreenId::Countdown);
    });
    QList<int> fkeys;
    // F1..F12 select stations by their number; a station above the team count is selected in the
    // session only.
    for (int k = Qt::Key_F1; k <= Qt::Key_F12; ++k)
        fkeys << k;
    keys.add(QStringLiteral("select_station"), fkeys, M::Any,
             [this](const KeyStroke &k) { selectStation(RoundKeyMap::functionKeyNumber(k.key)); });
}
