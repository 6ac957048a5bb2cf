/*
 * Wires four parts (scores, buzz window, answer countdown, timing) into one desk and keeps the
 * console's control bar in step with the round. The constructor creates the parts, routes the
 * countdown's score requests to the score part, hooks each part into its show step, the close step
 * and the Esc chain, and binds the keys. Commands from the show model act only while the round
 * screen is on top. Each change of selected station, buzz mode or scoring mode republishes the
 * bar.
 */
#include "host/show/ui/buzz_desk.h"

#include "host/show/ui/buzz_views.h"
#include "host/kit/app_context.h"
#include "host/show/show_model.h"
#include "host/show/ui/round_screen.h"
#include "host/show/ui/score_window.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTimer>

// The desk is parented to the screen and each part to the desk, so Qt deletes all of them with the
// screen.
BuzzDesk::BuzzDesk(RoundScreen &screen, const BuzzDeskViews &views) : QObject(&screen), m_screen(screen), m_views(views)
{
    setObjectName(QStringLiteral("buzzDesk"));
    m_scores = new ScoreDesk(screen, views, this);
    m_window = new BuzzWindowDesk(screen, views, screen.ctx().engine->scores(), this);
    m_countdown = new AnswerCountdownDesk(screen, views.countdownButton, views.choiceCountdown, views.qaCountdown, this);
    m_timing = new TimingDesk(screen, views, this);
    // A countdown pause that asks for scores sends them through the score part, so the countdown
    // and the score parts need no link of their own.
    connect(m_countdown, &AnswerCountdownDesk::scoresDue, m_scores, &ScoreDesk::broadcast);

    using S = RoundScreen::ShowStep;
    // Each lambda runs at the named show step of the screen; the desk adds no ordering beyond the
    // steps it hooks.
    screen.addShowHook(S::LoadSettings, [this] { onShowSettings(); });
    screen.addShowHook(S::LoadScores, [this] { m_scores->load(); });
    screen.addShowHook(S::BuzzIndicator, [this] { m_window->resetForShow(); });
    screen.addShowHook(S::TimerButton, [this] { onShown(); });
    screen.addCloseHook([this] { onClosed(); });
    screen.addEscapeStep([this] { return escape(); });
    registerKeys();
    // With no show model there is no command source, and publishBar returns early too, so the desk
    // still works without one.
    if (ShowModel *m = screen.ctx().show)
        connect(m, &ShowModel::commandRequested, this, &BuzzDesk::runCommand);
    connect(&screen.session(), &RoundSession::selectedStationChanged, this, &BuzzDesk::publishBar);
    connect(&screen.session(), &RoundSession::buzzModeChanged, this, &BuzzDesk::publishBar);
    connect(m_scores, &ScoreDesk::modeChanged, this, &BuzzDesk::publishBar);
}

void BuzzDesk::publishBar()
{
    ShowModel *m = m_screen.ctx().show;
    if (!m)
        return;
    using K = ShowAction::Kind;
    // The entries are the boxes' own (built with the bar); what each shows is
    // the round's state.
    auto entries = [](QComboBox *box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    };
    const QStringList buzzModes = entries(m_views.buzzModeBox);
    const QStringList scoringModes = entries(m_views.scoringModeBox);
    const RoundSession &s = m_screen.session();
    QList<ShowAction> bar;
    // The station entry carries the selected station and the selector's own minimum and maximum as
    // its bounds.
    bar << ShowAction{QStringLiteral("ed_th"), QStringLiteral("台号:"), true, K::Number, {}, s.selectedStation(),
                      m_views.stationSelector->minimum(), m_views.stationSelector->maximum()};
    // The index is -1 when the session's buzz mode, after trimming, matches no entry of the box.
    bar << ShowAction{QStringLiteral("combo_qdms"), QStringLiteral("抢答模式:"), true, K::Choice, buzzModes,
                      int(buzzModes.indexOf(s.buzzMode().trimmed()))};
    // The scoring mode matches by its number as text, e.g. mode 2 selects the entry whose text is
    // "2".
    bar << ShowAction{QStringLiteral("combo_jfms"), QStringLiteral("记分模式:"), true, K::Choice, scoringModes,
                      int(scoringModes.indexOf(QString::number(m_scores->mode())))};
    bar << ShowAction{QStringLiteral("Track1"), QStringLiteral("音量"), true, K::Volume};
    m->setChoices(m_screen.objectName(), bar);
}

void BuzzDesk::runCommand(const ShowCommand &c)
{
    // A console command while another screen is on top is dropped, not queued.
    if (!m_screen.isOnTop())
        return;
    auto select = [&](int station) {
        // Stations outside 1..12 are ignored here, so a bad station number selects nothing.
        if (station >= 1 && station <= 12)
            m_screen.selectStation(station);
    };
    using K = ShowCommand::Kind;
    switch (c.kind) {
    case K::Action:
        break; // the control bar's buttons run as commands of the show
    case K::ToggleBuzzWindow:
        toggleWindow();
        break;
    case K::StartCountdownOnly:
        startCountdownOnly();
        break;
    case K::HideBuzzResult:
        m_window->hideResult();
        break;
    case K::SelectStation:
        select(c.station);
        break;
    case K::AddPoints:
    case K::TakePoints:
        // Adding and taking points also needs a station within the team count, e.g. with 8 teams
        // station 9 is ignored even though it is within 1..12.
        if (c.station < 1 || c.station > m_screen.settings.teamCount)
            break;
        select(c.station);
        // The shift flag is false, so a console add or take acts as the unshifted key does, and
        // the command's source is handed on.
        m_scores->addPoints(c.kind == K::AddPoints ? +1 : -1, false, c.source);
        break;
    case K::EnterPoints:
        select(c.station);
        m_scores->enterPoints(c.station, c.typed, c.source);
        break;
    case K::Choose:
        // As the control itself: the station box wraps and highlights; a mode
        // box runs what choosing its entry runs.
        if (c.action == QLatin1String("ed_th")) {
            m_views.stationSelector->setValue(c.value);
        } else if (c.action == QLatin1String("combo_qdms") && c.value >= 0 && c.value < m_views.buzzModeBox->count()) {
            m_views.buzzModeBox->setCurrentIndex(c.value);
            m_window->chooseBuzzMode(m_views.buzzModeBox->itemText(c.value));
        } else if (c.action == QLatin1String("combo_jfms") && c.value >= 0 && c.value < m_views.scoringModeBox->count()) {
            m_views.scoringModeBox->setCurrentIndex(c.value);
            m_scores->chooseMode(m_views.scoringModeBox->itemText(c.value));
        }
        // The bar is republished after every Choose, including an ignored one, so the console
        // returns to the real state.
        publishBar();
        break;
    case K::PickTile:
    case K::PickValue:
        break; // the board desk's
    }
}

// ---------------------------------------------------------------- show / close

void BuzzDesk::onShowSettings()
{
    m_scores->applySettings();
    m_window->applySettings();
    m_countdown->applySettings();
    m_timing->applySettings();
}

void BuzzDesk::onShown()
{
    // A countdown left from earlier is stopped first; the bar is published last so the console
    // sees the state after the window's shown step.
    m_countdown->stop();
    m_window->shown();
    publishBar();
}

void BuzzDesk::onClosed()
{
    // The window's closing step runs before the score wait is ended and before its closed step;
    // then the countdown and the clocks stop, the score window hides, and key preview is switched
    // back on.
    m_window->closing();
    m_scores->finishWait();
    m_window->closed();
    m_countdown->stop();
    m_timing->stopClocks();
    m_scores->window->hideWindow();
    m_screen.setKeyPreview(true);
}

// ---------------------------------------------------------------- keys

void BuzzDesk::registerKeys()
{
    using M = RoundKeyMap::Mods;
    RoundKeyMap &k = m_screen.keys;
    // Space without Shift toggles the window, while Shift+Space starts only the countdown; the
    // paired keys in the entries below cover both shift states of one physical key.
    k.add(QStringLiteral("buzz_window"), {Qt::Key_Space}, M::NoShift, [this](const KeyStroke &) { toggleWindow(); });
    k.add(QStringLiteral("buzz_start_countdown"), {Qt::Key_Space}, M::Shift,
          [this](const KeyStroke &) { startCountdownOnly(); });
    k.add(QStringLiteral("answer_countdown"), {Qt::Key_Apostrophe, Qt::Key_QuoteDbl}, M::Any,
          [this](const KeyStroke &) { m_countdown->toggle(false); });
    k.add(QStringLiteral("restore_countdown"), {Qt::Key_Semicolon, Qt::Key_Colon}, M::Any,
          [this](const KeyStroke &) { m_countdown->restore(); });
    k.add(QStringLiteral("hide_buzz_result"), {Qt::Key_Home}, M::Any, [this](const KeyStroke &) { m_window->hideResult(); });
    k.add(QStringLiteral("buzz_log"), {Qt::Key_V}, M::Shift, [this](const KeyStroke &) { m_window->toggleLogView(); });
    k.add(QStringLiteral("multi_timer"), {Qt::Key_B}, M::Any, [this](const KeyStroke &) { openMultiTimer(); });
    k.add(QStringLiteral("stopwatch"), {Qt::Key_N}, M::Any, [this](const KeyStroke &) { openStopwatch(); });
    k.add(QStringLiteral("add_points"), {Qt::Key_Equal, Qt::Key_Plus}, M::Any,
          [this](const KeyStroke &s) { m_scores->addPoints(+1, s.shift()); });
    k.add(QStringLiteral("take_points"), {Qt::Key_Minus, Qt::Key_Underscore}, M::Any,
          [this](const KeyStroke &s) { m_scores->addPoints(-1, s.shift()); });
    QList<int> fkeys;
    for (int f = Qt::Key_F1; f <= Qt::Key_F12; ++f)
        fkeys << f;
    // The result comes before the key's plain action, the station selection.
    k.insertBefore(QStringLiteral("select_station"), QStringLiteral("manual_result"), fkeys, M::Any,
                   [this](const KeyStroke &s) {
                       const int n = RoundKeyMap::functionKeyNumber(s.key);
                       // Shift+Fn gives a manual result for station n; Ctrl+Fn does so with the
                       // second flag only for F1 and F2; other combinations do nothing here.
                       if (s.shift() && !s.ctrl())
                           m_window->manualResult(n, false);
                       else if (s.ctrl() && !s.shift() && n <= 2)
                           m_window->manualResult(n, true);
                   });
}

// ---------------------------------------------------------------- between the parts

void BuzzDesk::toggleWindow()
{
    // No buzz window over a timing panel.
    if (m_timing->anyPanelShown())
        return;
    m_window->toggleWindow();
}

void BuzzDesk::startCountdownOnly()
{
    if (m_timing->anyPanelShown())
        return;
    m_window->startCountdownOnly();
}

void BuzzDesk::openMultiTimer()
{
    // The buzz step ends before the multi-station timer opens; opening the stopwatch does not end
    // it.
    m_window->endForTiming();
    m_timing->openMultiTimer();
}

void BuzzDesk::openStopwatch() { m_timing->openStopwatch(); }

bool BuzzDesk::escape()
{
    // Esc is taken without any action while the indicator is lime or a countdown runs; after that
    // the score window, then a timing panel, are closed first.
    if (m_window->state().indicatorLime() || m_countdown->running())
        return true;
    if (m_scores->window->isShown()) {
        m_scores->closeWindow();
        return true;
    }
    switch (m_timing->escape()) {
    case TimingDesk::Escape::Closed:
        // Closing a timing panel also closes the gate's current step.
        m_window->gate().closeStep();
        return true;
    case TimingDesk::Escape::Kept:
        return true;
    case TimingDesk::Escape::NotShown:
        break;
    }
    // False tells the screen that the desk did not take Esc.
    return false;
}

// The window's wait is skipped only when there is no score window wait to skip.
bool BuzzDesk::skipWait() { return m_scores->skipWait() || m_window->skipWait(); }
