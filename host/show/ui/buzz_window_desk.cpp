/*
 * Runs the buzz-in cycle on the round screen around one BuzzGate, which judges each press and
 * reports back through its judged signal. Host actions open or close a window and start the
 * countdown. onJudged writes each report to the day's log file and the on-screen log, presents a
 * success or foul once per window, and runs a list of result steps on a single-shot timer. The
 * steps include sounds, animation frames, waits and station selection. The screen calls shown,
 * closing and closed around its display, and the debug key filter sits on the application only
 * from shown until closing.
 */
#include "host/show/ui/buzz_window_desk.h"

#include "common/message_log.h"
#include "common/text_codec.h"
#include "host/show/score_book.h"
#include "host/config/settings.h"
#include "host/kit/app_context.h"
#include "host/kit/dialogs.h"
#include "host/media/players.h"
#include "host/show/ui/buzz_views.h"
#include "host/show/show_model.h"
#include "host/show/ui/round_screen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTimer>

namespace {
// Compared with the session's question kind to decide whether question media pauses and resumes
// around a buzz-in.
const QString kMultimedia = QStringLiteral("多媒体题");

// The debug entry: an application-wide filter (it must see the strokes before
// the round screen's key preview) that turns Ctrl+Alt+F1..F12 and Ctrl+Alt+0
// into buzz-ins and keeps them from every other key handler.
class BuzzDebugKeys : public QObject {
public:
    BuzzDebugKeys(BuzzWindowDesk *desk, Screen *screen) : QObject(desk), m_desk(desk), m_screen(screen) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Only while this screen is on top; presses and releases alike are checked.
        if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && m_screen->isOnTop()) {
            auto *k = static_cast<QKeyEvent *>(e);
            // Shift stays in the mask so Ctrl+Alt+Shift does not match; only exactly Ctrl+Alt
            // does.
            const auto mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
            const int f = RoundKeyMap::functionKeyNumber(k->key());
            if (mods == (Qt::ControlModifier | Qt::AltModifier) && (f > 0 || k->key() == Qt::Key_0)) {
                // Auto-repeat is dropped so a held key makes one press, yet the key is swallowed
                // either way, its release included.
                if (e->type() == QEvent::KeyPress && !k->isAutoRepeat())
                    m_desk->debugPress(f);
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    BuzzWindowDesk *m_desk;
    Screen *m_screen;
};
} // namespace

BuzzWindowDesk::BuzzWindowDesk(RoundScreen &screen, const BuzzDeskViews &views, const ScoreBook &teams, QObject *parent)
    : QObject(parent), m_screen(screen), m_views(views), m_teams(teams)
{
    startView = new BuzzStartView(views.shells.startCountdown);
    resultView = new BuzzResultView(views.shells.result, views.players->buzzResult, this);
    logView = new BuzzLogView(&screen);

    // The program's gate is the sink of the buzz router; without one (a bare
    // screen in tests) the desk brings its own.
    AppContext &ctx = screen.ctx();
    // dynamic_cast gives null when the router's sink is not a BuzzGate, and that case also falls
    // back to an own gate.
    m_gate = ctx.buzzRouter ? dynamic_cast<BuzzGate *>(ctx.buzzRouter->buzzSink()) : nullptr;
    if (!m_gate) {
        // The own gate is a child of the desk and is deleted with it.
        m_ownGate = new BuzzGate(this);
        m_gate = m_ownGate;
    }
    // Same thread (serial, debug, tests): called at once; from the network
    // thread: queued to this one.
    connect(m_gate, &BuzzGate::judged, this, &BuzzWindowDesk::onJudged);

    startCountdownTimer = new QTimer(this);
    startCountdownTimer->setObjectName(QStringLiteral("timer_qddjs"));
    startCountdownTimer->setInterval(BuzzWindow::kStartStepMs);
    // "开始" is shown when the gate's go signal falls due (opening + 1800 ms).
    startCountdownTimer->setTimerType(Qt::PreciseTimer);
    connect(startCountdownTimer, &QTimer::timeout, this, &BuzzWindowDesk::startCountdownTick);
    m_stepTimer = new QTimer(this);
    // Single shot: each Wait step starts it once, and its timeout resumes runSteps.
    m_stepTimer->setSingleShot(true);
    connect(m_stepTimer, &QTimer::timeout, this, &BuzzWindowDesk::runSteps);
    m_debugKeys = new BuzzDebugKeys(this, &screen);

    connect(views.hostButton, &QAbstractButton::clicked, this, [this] { hostKeyButton(); });
    connect(views.buzzModeBox, &QComboBox::activated, this,
            [this](int i) { chooseBuzzMode(m_views.buzzModeBox->itemText(i)); });
    connect(views.scoreBar.buzzIndicator, &ShapeDot::clicked, this, [this] { m_screen.hideQuestionPanels(); });
    // The desk filters the mode digit's events to turn a left click into cycleBuzzMode.
    views.scoreBar.buzzModeDigit->installEventFilter(this);
}

BuzzWindowDesk::~BuzzWindowDesk()
{
    // The filter sits on the application, so it is removed here if it is still installed.
    if (m_installed)
        qApp->removeEventFilter(m_debugKeys);
    AppContext &ctx = m_screen.ctx();
    // The router is cleared only if it still points at the own gate, which is deleted right after
    // this body runs.
    if (m_ownGate && ctx.buzzRouter && ctx.buzzRouter->buzzSink() == m_ownGate)
        ctx.buzzRouter->setBuzzSink(nullptr);
}

RoundSession &BuzzWindowDesk::session() { return m_screen.session(); }

bool BuzzWindowDesk::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonRelease && o == m_views.scoreBar.buzzModeDigit
        && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton)
        cycleBuzzMode();
    return QObject::eventFilter(o, e);
}

// ---------------------------------------------------------------- show / close

void BuzzWindowDesk::applySettings()
{
    // Only the exact text 1, after trimming, turns the lead display on.
    m_showLead = m_screen.ctx().settings.text(cfg::kBuzz, QStringLiteral("显示抢答时间差")).trimmed() == QLatin1String("1");
}

void BuzzWindowDesk::resetForShow()
{
    // The gate takes the show's mode and team count before any window step is closed. Then pending
    // result steps and timers are dropped and both panels hidden.
    m_gate->setReady();
    m_gate->setMode(m_screen.settings.buzzMode);
    m_gate->setTeamCount(m_screen.settings.teamCount);
    m_gate->closeStep();
    m_plan.clear();
    m_stepTimer->stop();
    startCountdownTimer->stop();
    resultView->hideResult();
    startView->setVisible(false);
    syncIndicator();
}

void BuzzWindowDesk::shown()
{
    // Every buzz-in, whatever its source, goes through the gate.
    if (AppContext &ctx = m_screen.ctx(); ctx.buzzRouter)
        ctx.buzzRouter->setBuzzSink(m_gate);
    // The gate takes presses only from shown until closing.
    m_gate->setAccepting(true);
    // Clearing the file error lets the next write failure be reported again.
    m_logError.clear();
    refreshLogView();
    // m_installed keeps the filter from being installed twice when shown runs again.
    if (!m_installed) {
        qApp->installEventFilter(m_debugKeys);
        m_installed = true;
    }
}

void BuzzWindowDesk::closing()
{
    // Presses are refused first, so none is judged while the rest is torn down.
    m_gate->setAccepting(false);
    if (m_installed) {
        qApp->removeEventFilter(m_debugKeys);
        m_installed = false;
    }
    m_gate->closeStep();
    m_plan.clear();
    m_stepTimer->stop();
}

void BuzzWindowDesk::closed()
{
    logView->panel()->hide();
    startCountdownTimer->stop();
    resultView->hideResult();
    startView->setVisible(false);
}

// ---------------------------------------------------------------- buzz window

void BuzzWindowDesk::syncIndicator()
{
    // Green when the gate's state reports lime, red otherwise; each change is also published to
    // the show model.
    m_views.scoreBar.buzzIndicator->setColor(m_gate->state().indicatorLime() ? QColor(Qt::green) : QColor(Qt::red));
    publish();
}

void BuzzWindowDesk::publish(const QString &countdownText)
{
    if (ShowModel *m = m_screen.ctx().show)
        m->refreshBuzz(countdownText);
}

void BuzzWindowDesk::toggleWindow()
{
    // A result on screen blocks the toggle until it is hidden.
    if (resultView->isShown())
        return;
    emit windowToggled();
    // One step in the gate: a decision it made whose report has not been
    // shown yet (the screen was busy) comes back to be shown now instead of
    // a new window opening over it.
    const BuzzGate::ToggleStep step = m_gate->toggle(m_presentedWindow);
    if (step.presentDecision) {
        // A held press that this very step judged has been presented by its
        // report already.
        if (m_presentedWindow != step.window)
            presentDecision(step.window, step.decision);
        return;
    }
    refreshLogView();
    // Opening clears the highlight; closing only stops the countdown and hides its panel.
    if (step.toggled == BuzzWindow::Toggle::Opened) {
        m_screen.highlightStation(0);
        if (m_screen.settings.buzzHidesQuestion)
            m_screen.hideQuestionPanels();
        if (m_gate->state().countdownRunning())
            startCountdownPanel();
        if (session().questionKind() == kMultimedia)
            resumeQuestionMedia();
    } else {
        startCountdownTimer->stop();
        startView->setVisible(false);
    }
    syncIndicator();
}

void BuzzWindowDesk::startCountdownOnly()
{
    if (resultView->isShown())
        return;
    emit startCountdownOnlyRun();
    m_gate->startCountdownOnly();
    m_screen.highlightStation(0);
    if (m_screen.settings.buzzHidesQuestion)
        m_screen.hideQuestionPanels();
    startCountdownPanel();
}

void BuzzWindowDesk::startCountdownPanel()
{
    // The first step is shown at once; the timer brings the later ones every kStartStepMs.
    const auto first = m_gate->countdownStart();
    startView->showStep(first.text, first.bigDigits);
    startView->setVisible(true);
    publish(first.text);
    if (m_screen.ctx().clips)
        m_screen.ctx().clips->play(first.clip);
    startCountdownTimer->start(BuzzWindow::kStartStepMs);
}

void BuzzWindowDesk::startCountdownTick()
{
    const auto s = m_gate->countdownTick();
    // When the gate has no step to show, the timer stops without touching the panel. A finished
    // step is shown before the timer stops.
    if (!s.shown) {
        startCountdownTimer->stop();
        return;
    }
    startView->showStep(s.text, s.bigDigits);
    publish(s.text);
    if (!s.clip.isEmpty() && m_screen.ctx().clips)
        m_screen.ctx().clips->play(s.clip);
    if (s.finished)
        startCountdownTimer->stop();
}

void BuzzWindowDesk::hostKeyButton()
{
    // The host key button acts only in buzz mode 4.
    if (session().buzzMode() == QLatin1String("4"))
        m_gate->hostKeyButton();
}

void BuzzWindowDesk::endForTiming()
{
    m_gate->manualResult();
    startCountdownTimer->stop();
    startView->setVisible(false);
    syncIndicator();
}

// ---------------------------------------------------------------- judgement and results

void BuzzWindowDesk::debugPress(int station) { m_gate->press(station, BuzzSource::Debug, 0); }

void BuzzWindowDesk::onJudged(const BuzzPress &p)
{
    // Every report goes to the day file, stale ones included, before the window check.
    appendToDayFile(p);
    const int current = m_gate->windowNumber();
    if (p.window != current || !session().buzzerReady())
        return; // a report of an earlier window, overtaken by a new opening
    appendToLogView(p);
    switch (p.verdict) {
    case BuzzWindow::Verdict::Success:
    case BuzzWindow::Verdict::Foul:
        // A window is presented once; a second success or foul report for the same window changes
        // nothing on screen.
        if (m_presentedWindow == p.window)
            break;
        m_presentedWindow = p.window;
        if (session().questionKind() == kMultimedia)
            pauseQuestionMedia();
        present(p.station, p.verdict == BuzzWindow::Verdict::Foul);
        break;
    // A mark only pauses question media; nothing is presented.
    case BuzzWindow::Verdict::Mark:
        if (session().questionKind() == kMultimedia)
            pauseQuestionMedia();
        break;
    case BuzzWindow::Verdict::IndicatorOnly:
        syncIndicator();
        break;
    case BuzzWindow::Verdict::Refused:
    case BuzzWindow::Verdict::Ignore:
        break;
    }
    // A report carrying a lead refers back to the press already presented, and the margin is shown
    // under its name.
    if (p.leadOf >= 0 && p.window == m_presentedWindow)
        showLead();
}

void BuzzWindowDesk::presentDecision(int window, const BuzzGate::Decision &d)
{
    m_presentedWindow = window;
    if (session().questionKind() == kMultimedia)
        pauseQuestionMedia();
    present(d.station, d.foul);
}

void BuzzWindowDesk::showLead()
{
    if (!m_showLead || !resultView->isShown())
        return;
    const BuzzGate::Decision d = m_gate->decision();
    // Only for a real station whose lead is known; otherwise the lead label keeps its state.
    if (d.station >= 1 && d.leadKnown)
        resultView->showLead(buzzlog::secondsText(d.leadNs));
}

void BuzzWindowDesk::refreshLogView()
{
    QStringList lines;
    const QList<BuzzPress> log = m_gate->windowLog();
    for (const BuzzPress &p : log)
        lines << buzzlog::viewLine(p);
    // The window and line count are kept so appendToLogView can tell whether the next press
    // follows on.
    m_logViewWindow = m_gate->windowNumber();
    m_logViewLines = int(log.size());
    logView->setLines(m_logViewWindow, lines, m_logError);
}

void BuzzWindowDesk::appendToLogView(const BuzzPress &p)
{
    // A flood of presses costs one line each: the view on screen grows by the
    // press's line; a hidden one is rebuilt once when it is shown.
    if (logView->panel()->isHidden())
        return;
    // Example: the view holds 4 lines of window 3. Press seq 5 of window 3 is appended, while seq
    // 7 or any press of window 4 rebuilds the whole view.
    if (p.window != m_logViewWindow || p.seq != m_logViewLines + 1) {
        refreshLogView();
        return;
    }
    ++m_logViewLines;
    logView->appendLine(p.window, m_logViewLines, buzzlog::viewLine(p), m_logError);
}

void BuzzWindowDesk::toggleLogView()
{
    if (logView->panel()->isVisible()) {
        logView->panel()->hide();
        emit logViewToggled(false);
        return;
    }
    refreshLogView();
    logView->panel()->raise();
    logView->panel()->show();
    emit logViewToggled(true);
}

void BuzzWindowDesk::appendToDayFile(const BuzzPress &p)
{
    // A file that cannot be written does not stop the show: the window's log
    // stays on screen (Shift+V), which names the problem, and the show's
    // message log (the console's list and strip) says it once per window.
    const QString path = m_screen.ctx().folder.buzzLogFile(QDate::currentDate());
    // Each press is one line in the file for today's date. The error is kept and posted only on
    // the first failure after m_logError was last cleared.
    if (!m_logFile.append(path, {buzzlog::fileLine(p, buzzlog::wallTime(p.stampNs))}) && m_logError.isEmpty()) {
        m_logError = m_logFile.lastError();
        qWarning("%s", qPrintable(m_logError));
        if (MessageLog *log = m_screen.ctx().messages)
            log->post(ShowMessage::Level::Error, QStringLiteral("抢答记录"), m_logError);
    }
}

void BuzzWindowDesk::showStationResult(int station)
{
    startCountdownTimer->stop();
    startView->setVisible(false);
    syncIndicator();
    resultView->showResult(m_teams.teamName(station));
}

void BuzzWindowDesk::present(int station, bool foul)
{
    showStationResult(station);
    // The station selector is moved to the presented station.
    m_views.stationSelector->setValue(station);
    emit resultShown(station, foul);
    showLead(); // known already when the screen was busy while the next press came
    const RoundSettings &s = m_screen.settings;
    runPlan(buzzresult::judgedPlan(foul, m_gate->state().mode(), s.buzzSoundMode, station, s.buzzResultSeconds));
}

void BuzzWindowDesk::manualResult(int station, bool foul)
{
    // The gate ends its window first, so no press is judged over a result set by hand.
    m_gate->manualResult();
    showStationResult(station);
    emit resultShown(station, foul);
    const RoundSettings &s = m_screen.settings;
    runPlan(buzzresult::manualPlan(foul, m_gate->state().mode(), s.buzzSoundMode, station, s.buzzResultSeconds));
}

void BuzzWindowDesk::hideResult() { resultView->hideResult(); }

bool BuzzWindowDesk::skipWait()
{
    // Returns false when no result step is waiting; otherwise the wait is cut short and the rest
    // of the plan runs at once.
    if (!m_stepTimer->isActive())
        return false;
    m_stepTimer->stop();
    runSteps();
    return true;
}

void BuzzWindowDesk::runPlan(const QList<ResultStep> &plan)
{
    // A new result replaces the rest of the one before.
    m_stepTimer->stop();
    m_plan = plan;
    runSteps();
}

void BuzzWindowDesk::runSteps()
{
    AnimationPlayer *anim = m_views.players->buzzResult;
    // Steps run in order until a Wait, which starts the single-shot timer and returns; its timeout
    // re-enters here with the rest. A plan with no Wait runs to its end in one call.
    while (!m_plan.isEmpty()) {
        const ResultStep st = m_plan.takeFirst();
        switch (st.kind) {
        case ResultStep::Clip:
            if (m_screen.ctx().clips)
                m_screen.ctx().clips->play(st.name);
            break;
        case ResultStep::File:
            m_screen.playSound(st.name);
            break;
        case ResultStep::Animation:
            if (anim) {
                anim->gotoFrame(st.value);
                anim->play();
            }
            break;
        case ResultStep::Wait:
            // value is the wait in milliseconds, as QTimer::start takes it.
            m_stepTimer->start(st.value);
            return;
        case ResultStep::Select:
            // A number from 1 to the team count selects that station on screen; any other value is
            // only stored in the session.
            if (st.value >= 1 && st.value <= m_screen.settings.teamCount) {
                m_screen.selectStation(st.value);
            } else {
                session().setSelectedStation(st.value);
            }
            break;
        case ResultStep::PauseMedia:
            if (session().questionKind() == kMultimedia)
                pauseQuestionMedia();
            break;
        case ResultStep::Hide:
            resultView->hideResult();
            startView->setVisible(false);
            break;
        case ResultStep::AnimRest:
            if (anim) {
                anim->gotoFrame(0);
                anim->stop();
            }
            break;
        }
    }
}

void BuzzWindowDesk::pauseQuestionMedia()
{
    const RoundPlayers &p = *m_views.players;
    // Only media that is playing is paused or stopped.
    if (p.embedded && p.embedded->isPlaying())
        p.embedded->pause();
    if (p.animation && p.animation->isPlaying())
        p.animation->stop();
}

void BuzzWindowDesk::resumeQuestionMedia()
{
    const RoundPlayers &p = *m_views.players;
    // Embedded media resumes only when its panel is shown and it has a URL; the animation is tried
    // only when that does not hold.
    if (m_views.mediaPanel && !m_views.mediaPanel->isHidden() && p.embedded && !p.embedded->url().isEmpty())
        p.embedded->play();
    else if (m_views.animationPanel && !m_views.animationPanel->isHidden() && p.animation)
        p.animation->play();
}

// ---------------------------------------------------------------- buzz mode

void BuzzWindowDesk::applyBuzzModeText(const QString &mode)
{
    AppContext &ctx = m_screen.ctx();
    // The session takes the mode whether or not the file was written.
    const bool stored = ctx.settings.setBuzzMode(mode);
    session().setBuzzMode(mode);
    if (!stored) {
        // The chosen mode still holds for this show; the file keeps the old one.
        if (ctx.dialogs)
            ctx.dialogs->error(QStringLiteral("抢答模式没有写入设置文件，本场仍按所选的模式 %1 进行：%2")
                                   .arg(mode, ctx.settings.lastError()));
        // A text that is not an integer leaves the gate's mode unchanged.
        if (const auto m = parseIntStrict(mode))
            m_gate->setMode(*m);
        publish(); // the other views show the mode the gate now has
        return;
    }
    try {
        // The mode is read back from the settings; a failed conversion keeps the gate's mode and
        // shows the error.
        m_gate->setMode(ctx.settings.buzzMode());
    } catch (const ConversionError &e) {
        if (ctx.dialogs)
            ctx.dialogs->error(e.message);
    }
    publish();
}

void BuzzWindowDesk::chooseBuzzMode(const QString &mode)
{
    applyBuzzModeText(mode);
    // The host key button is enabled only for mode 4.
    m_views.hostButton->setEnabled(mode == QLatin1String("4"));
    m_views.keyFocus->setFocus(Qt::OtherFocusReason);
}

void BuzzWindowDesk::cycleBuzzMode()
{
    const int cur = parseIntStrict(session().buzzMode()).value_or(0);
    // Modes go 1 to 2 to 3 to 4 and back to 1. A 4, a 0, or a text that is not an integer (read as
    // 0) all give 1.
    applyBuzzModeText(QString::number(cur >= 1 && cur < 4 ? cur + 1 : 1));
}
