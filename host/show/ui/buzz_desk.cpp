#include "host/show/ui/buzz_desk.h"

#include "common/net_record.h"
#include "common/text_codec.h"
#include "host/config/settings.h"
#include "host/media/players.h"
#include "host/kit/app_context.h"
#include "common/broadcaster.h"
#include "host/kit/dialogs.h"
#include "host/kit/shadow_label.h"
#include "host/show/ui/buzz_views.h"
#include "host/kit/picture_box.h"
#include "host/show/ui/round_screen.h"
#include "host/show/ui/score_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QPlainTextEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

// The debug entry: an application-wide filter (it must see the strokes before
// the round screen's key preview) that turns Ctrl+Alt+F1..F12 and Ctrl+Alt+0
// into buzz-ins and keeps them from every other key handler.
class BuzzDebugKeys : public QObject {
public:
    BuzzDebugKeys(BuzzDesk *desk, Screen *screen) : QObject(desk), m_desk(desk), m_screen(screen) {}

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && m_screen->isOnTop()) {
            auto *k = static_cast<QKeyEvent *>(e);
            const auto mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
            const int f = RoundKeyMap::functionKeyNumber(k->key());
            if (mods == (Qt::ControlModifier | Qt::AltModifier) && (f > 0 || k->key() == Qt::Key_0)) {
                if (e->type() == QEvent::KeyPress && !k->isAutoRepeat())
                    m_desk->debugPress(f);
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    BuzzDesk *m_desk;
    Screen *m_screen;
};

namespace {
const QString kMultimedia = QStringLiteral("多媒体题");

QTimer *makeTimer(QObject *parent, const char *name, int ms)
{
    auto *t = new QTimer(parent);
    t->setObjectName(QLatin1String(name));
    t->setInterval(ms);
    return t;
}
} // namespace

BuzzDesk::BuzzDesk(RoundScreen &screen, const BuzzDeskViews &views) : QObject(&screen), m_screen(screen), m_views(views)
{
    setObjectName(QStringLiteral("buzzDesk"));
    startView = new BuzzStartView(m_views.shells.startCountdown);
    resultView = new BuzzResultView(m_views.shells.result, m_views.players->buzzResult, this);
    scoreWindow = new ScoreWindowView(m_views.shells.score, this);
    multiView = new MultiTimerView(m_views.shells.multiTimer);
    watchView = new StopwatchView(m_views.shells.stopwatch);
    logView = new BuzzLogView(&m_screen);

    // The program's gate is the sink of the buzz router; without one (a bare
    // screen in tests) the desk brings its own.
    AppContext &ctx = m_screen.ctx();
    m_gate = ctx.buzzRouter ? dynamic_cast<BuzzGate *>(ctx.buzzRouter->buzzSink()) : nullptr;
    if (!m_gate) {
        m_ownGate = new BuzzGate(this);
        m_gate = m_ownGate;
    }
    // Same thread (serial, debug, tests): called at once; from the network
    // thread: queued to this one.
    connect(m_gate, &BuzzGate::judged, this, &BuzzDesk::onJudged);

    time_djs = makeTimer(this, "time_djs", 1000);
    timer_qddjs = makeTimer(this, "timer_qddjs", BuzzWindow::kStartStepMs);
    // "开始" is shown when the gate's go signal falls due (opening + 1800 ms).
    timer_qddjs->setTimerType(Qt::PreciseTimer);
    Timer1 = makeTimer(this, "Timer1", 1000);
    Timer_dg1 = makeTimer(this, "Timer_dg1", 1000);
    Timer_dg2 = makeTimer(this, "Timer_dg2", Stopwatch::kSubIntervalMs);
    Timer_dg2->setTimerType(Qt::PreciseTimer);
    m_stepTimer = new QTimer(this);
    m_stepTimer->setSingleShot(true);
    connect(m_stepTimer, &QTimer::timeout, this, &BuzzDesk::runSteps);
    m_scoreTimer = new QTimer(this);
    m_scoreTimer->setSingleShot(true);
    connect(m_scoreTimer, &QTimer::timeout, this, [this] {
        auto next = std::move(m_scoreNext);
        m_scoreNext = nullptr;
        if (next)
            next();
    });
    connect(time_djs, &QTimer::timeout, this, &BuzzDesk::answerTick);
    connect(timer_qddjs, &QTimer::timeout, this, &BuzzDesk::startCountdownTick);
    connect(Timer1, &QTimer::timeout, this, &BuzzDesk::multiTimerTick);
    connect(Timer_dg1, &QTimer::timeout, this, [this] {
        stopwatch.tickSecond();
        watchView->render(stopwatch);
    });
    connect(Timer_dg2, &QTimer::timeout, this, [this] {
        stopwatch.tickSub();
        watchView->Label_dg2->setText(stopwatch.subText());
    });

    m_debugKeys = new BuzzDebugKeys(this, &m_screen);
    scores.setBroadcaster(m_screen.ctx().broadcaster);

    using S = RoundScreen::ShowStep;
    m_screen.addShowHook(S::LoadSettings, [this] { onShowSettings(); });
    m_screen.addShowHook(S::LoadScores, [this] { onShowScores(); });
    m_screen.addShowHook(S::BuzzIndicator, [this] { onShowIndicator(); });
    m_screen.addShowHook(S::TimerButton, [this] { onShown(); });
    m_screen.addCloseHook([this] { onClosed(); });
    m_screen.addEscapeStep([this] { return escape(); });
    connect(&session(), &RoundSession::countdownStopRequested, this, &BuzzDesk::stopCountdown);
    registerKeys();
    wireControls();
}

RoundSession &BuzzDesk::session() { return m_screen.session(); }

BuzzDesk::~BuzzDesk()
{
    if (m_installed)
        qApp->removeEventFilter(m_debugKeys);
    AppContext &ctx = m_screen.ctx();
    if (m_ownGate && ctx.buzzRouter && ctx.buzzRouter->buzzSink() == m_ownGate)
        ctx.buzzRouter->setBuzzSink(nullptr);
}

// ---------------------------------------------------------------- show / close

void BuzzDesk::onShowSettings()
{
    const RoundSettings &s = m_screen.settings;
    m_scoringMode = s.scoringMode;
    m_showLead = m_screen.ctx().settings.text(cfg::kBuzz, QStringLiteral("显示抢答时间差")).trimmed() == QLatin1String("1");
    countdown.setStarts(countdownStarts());
    countdown.setSoundFrom(s.countdownSoundFrom);
    countdown.setPresets(s.presets);
    countdown.setSync(m_screen.ctx().settings.syncCountdown());
    multiTimer.configure(s.multiTimerCount, s.multiTimerMode, s.multiTimerUpStart, s.multiTimerDownStart);
}

void BuzzDesk::onShowScores()
{
    scores.setPath(m_screen.ctx().folder.scoresIni());
    scores.setBroadcaster(m_screen.ctx().broadcaster);
    scores.load(m_screen.settings.baseScore, m_screen.settings.teamCount);
    syncScoreLabels();
}

void BuzzDesk::onShowIndicator()
{
    m_gate->setReady();
    m_gate->setMode(m_screen.settings.buzzMode);
    m_gate->setTeamCount(m_screen.settings.teamCount);
    m_gate->closeStep();
    m_plan.clear();
    m_stepTimer->stop();
    timer_qddjs->stop();
    resultView->hideResult();
    startView->setVisible(false);
    syncIndicator();
}

void BuzzDesk::onShown()
{
    countdown.stop();
    time_djs->stop();
    // Every buzz-in, whatever its source, goes through the gate.
    if (AppContext &ctx = m_screen.ctx(); ctx.buzzRouter)
        ctx.buzzRouter->setBuzzSink(m_gate);
    m_gate->setAccepting(true);
    m_logError.clear();
    refreshLogView();
    if (!m_installed) {
        qApp->installEventFilter(m_debugKeys);
        m_installed = true;
    }
}

void BuzzDesk::onClosed()
{
    m_gate->setAccepting(false);
    if (m_installed) {
        qApp->removeEventFilter(m_debugKeys);
        m_installed = false;
    }
    m_gate->closeStep();
    m_plan.clear();
    m_stepTimer->stop();
    finishScoreWait();
    logView->panel()->hide();
    for (QTimer *t : {time_djs, timer_qddjs, Timer1, Timer_dg1, Timer_dg2})
        t->stop();
    countdown.stop();
    resultView->hideResult();
    startView->setVisible(false);
    scoreWindow->hideWindow();
    m_screen.setKeyPreview(true);
}

// ---------------------------------------------------------------- keys and controls

void BuzzDesk::registerKeys()
{
    using M = RoundKeyMap::Mods;
    RoundKeyMap &k = m_screen.keys;
    k.add(QStringLiteral("buzz_window"), {Qt::Key_Space}, M::NoShift, [this](const KeyStroke &) { toggleWindow(); });
    k.add(QStringLiteral("buzz_start_countdown"), {Qt::Key_Space}, M::Shift,
          [this](const KeyStroke &) { startCountdownOnly(); });
    k.add(QStringLiteral("answer_countdown"), {Qt::Key_Apostrophe, Qt::Key_QuoteDbl}, M::Any,
          [this](const KeyStroke &) { toggleCountdown(false); });
    k.add(QStringLiteral("restore_countdown"), {Qt::Key_Semicolon, Qt::Key_Colon}, M::Any,
          [this](const KeyStroke &) { restoreCountdown(); });
    k.add(QStringLiteral("hide_buzz_result"), {Qt::Key_Home}, M::Any, [this](const KeyStroke &) { hideResult(); });
    k.add(QStringLiteral("buzz_log"), {Qt::Key_V}, M::Shift, [this](const KeyStroke &) { toggleLogView(); });
    k.add(QStringLiteral("multi_timer"), {Qt::Key_B}, M::Any, [this](const KeyStroke &) { openMultiTimer(); });
    k.add(QStringLiteral("stopwatch"), {Qt::Key_N}, M::Any, [this](const KeyStroke &) { openStopwatch(); });
    k.add(QStringLiteral("add_points"), {Qt::Key_Equal, Qt::Key_Plus}, M::Any,
          [this](const KeyStroke &s) { addPoints(+1, s.shift()); });
    k.add(QStringLiteral("take_points"), {Qt::Key_Minus, Qt::Key_Underscore}, M::Any,
          [this](const KeyStroke &s) { addPoints(-1, s.shift()); });
    QList<int> fkeys;
    for (int f = Qt::Key_F1; f <= Qt::Key_F12; ++f)
        fkeys << f;
    // The result comes before the key's plain action, the station selection.
    k.insertBefore(QStringLiteral("select_station"), QStringLiteral("manual_result"), fkeys, M::Any,
                   [this](const KeyStroke &s) {
                       const int n = RoundKeyMap::functionKeyNumber(s.key);
                       if (s.shift() && !s.ctrl())
                           manualResult(n, false);
                       else if (s.ctrl() && !s.shift() && n <= 2)
                           manualResult(n, true);
                   });
}

void BuzzDesk::wireControls()
{
    connect(m_views.countdownButton, &QAbstractButton::clicked, this, [this] { toggleCountdown(true); });
    connect(m_views.hostButton, &QAbstractButton::clicked, this, [this] { hostKeyButton(); });
    connect(m_views.addPointsButton, &QAbstractButton::clicked, this, [this] { scoreButton(+1); });
    connect(m_views.takePointsButton, &QAbstractButton::clicked, this, [this] { scoreButton(-1); });
    connect(m_views.sendScoresButton, &QAbstractButton::clicked, this, [this] { broadcastScores(); });
    connect(m_views.buzzModeBox, &QComboBox::activated, this,
            [this](int i) { chooseBuzzMode(m_views.buzzModeBox->itemText(i)); });
    connect(m_views.scoringModeBox, &QComboBox::activated, this,
            [this](int i) { chooseScoringMode(m_views.scoringModeBox->itemText(i)); });
    connect(m_views.scoreBar.buzzIndicator, &ShapeDot::clicked, this, [this] { m_screen.hideQuestionPanels(); });
    m_views.scoreBar.buzzModeDigit->installEventFilter(this);
    for (ShadowLabel *l : m_views.scoreBar.scoreLabels)
        l->installEventFilter(this);
    m_views.choiceCountdown->installEventFilter(this);
    m_views.qaCountdown->installEventFilter(this);

    connect(scoreWindow, &ScoreWindowView::entryFocusChanged, this,
            [this](bool focused) { m_screen.setKeyPreview(!focused); });
    connect(scoreWindow, &ScoreWindowView::entered, this, &BuzzDesk::applyTyped);
    connect(scoreWindow, &ScoreWindowView::hideClicked, this, &BuzzDesk::closeScoreWindow);

    connect(multiView->Button2, &QAbstractButton::clicked, this, [this] {
        multiTimer.initialise();
        Timer1->stop();
        multiView->render(multiTimer);
    });
    connect(multiView->Button4, &QAbstractButton::clicked, this, [this] {
        multiTimer.toggleClock();
        multiTimer.clockRunning() ? Timer1->start() : Timer1->stop();
        multiView->render(multiTimer);
    });
    for (QLabel *p : multiView->Panel_js)
        p->installEventFilter(this);
    connect(watchView->Button_dgcsh, &QAbstractButton::clicked, this, [this] {
        stopwatch.reset();
        Timer_dg1->stop();
        Timer_dg2->stop();
        watchView->render(stopwatch);
    });
    connect(watchView->Button_dgtzjs, &QAbstractButton::clicked, this, [this] {
        stopwatch.toggle();
        if (stopwatch.isRunning()) {
            Timer_dg1->start();
            Timer_dg2->start();
        } else {
            Timer_dg1->stop();
            Timer_dg2->stop();
        }
        watchView->render(stopwatch);
    });
}

bool BuzzDesk::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::MouseButtonRelease)
        return QObject::eventFilter(o, e);
    auto *m = static_cast<QMouseEvent *>(e);
    if (o == m_views.scoreBar.buzzModeDigit && m->button() == Qt::LeftButton) {
        cycleBuzzMode();
    } else if (o == m_views.choiceCountdown || o == m_views.qaCountdown) {
        // Left: the next preset; right: the presets start again. Right
        // presses are discarded program-wide, their releases still arrive.
        if (m->button() == Qt::LeftButton) {
            readCountdownValues();
            if (countdown.presetClick(o == m_views.choiceCountdown ? 0 : 1))
                writeCountdownValues();
        } else if (m->button() == Qt::RightButton) {
            countdown.resetPresets();
        }
    } else {
        for (int i = 0; i < 12; ++i) {
            if (o == m_views.scoreBar.scoreLabels[i]) {
                scoreLabelReleased(i + 1, m->button(), m->modifiers());
                break;
            }
            if (o == multiView->Panel_js[i] && m->button() == Qt::LeftButton) {
                multiTimer.toggleStation(i + 1);
                multiView->render(multiTimer);
                break;
            }
        }
    }
    return QObject::eventFilter(o, e);
}

// ---------------------------------------------------------------- buzz window

void BuzzDesk::syncIndicator()
{
    m_views.scoreBar.buzzIndicator->setColor(m_gate->state().indicatorLime() ? QColor(Qt::green) : QColor(Qt::red));
}

void BuzzDesk::toggleWindow()
{
    if (resultView->isShown() || !multiView->panel()->isHidden() || !watchView->panel()->isHidden())
        return;
    emit windowToggled();
    // A decision the gate made whose report has not been shown yet (the
    // screen was busy) is shown now instead of opening a new window over it.
    if (presentPendingDecision())
        return;
    const auto r = m_gate->toggle();
    refreshLogView();
    if (r == BuzzWindow::Toggle::Opened) {
        m_screen.highlightStation(0);
        if (m_screen.settings.buzzHidesQuestion)
            m_screen.hideQuestionPanels();
        if (m_gate->state().countdownRunning())
            startCountdownPanel();
        if (session().questionKind() == kMultimedia)
            defaultResumeMedia();
    } else {
        timer_qddjs->stop();
        startView->setVisible(false);
    }
    syncIndicator();
}

void BuzzDesk::startCountdownOnly()
{
    if (resultView->isShown() || !multiView->panel()->isHidden() || !watchView->panel()->isHidden())
        return;
    emit startCountdownOnlyRun();
    m_gate->startCountdownOnly();
    m_screen.highlightStation(0);
    if (m_screen.settings.buzzHidesQuestion)
        m_screen.hideQuestionPanels();
    startCountdownPanel();
}

void BuzzDesk::startCountdownPanel()
{
    const auto first = m_gate->countdownStart();
    startView->showStep(first.text, first.bigDigits);
    startView->setVisible(true);
    if (m_screen.ctx().clips)
        m_screen.ctx().clips->play(first.clip);
    timer_qddjs->start(BuzzWindow::kStartStepMs);
}

void BuzzDesk::startCountdownTick()
{
    const auto s = m_gate->countdownTick();
    if (!s.shown) {
        timer_qddjs->stop();
        return;
    }
    startView->showStep(s.text, s.bigDigits);
    if (!s.clip.isEmpty() && m_screen.ctx().clips)
        m_screen.ctx().clips->play(s.clip);
    if (s.finished)
        timer_qddjs->stop();
}

void BuzzDesk::hostKeyButton()
{
    if (session().buzzMode() == QLatin1String("4"))
        m_gate->hostKeyButton();
}

// ---------------------------------------------------------------- judgement and results

void BuzzDesk::debugPress(int station) { m_gate->press(station, BuzzSource::Debug, 0); }

void BuzzDesk::onJudged(const BuzzPress &p)
{
    appendToDayFile(p);
    const int current = m_gate->windowNumber();
    if (p.window != current || !session().buzzerReady())
        return; // a report of an earlier window, overtaken by a new opening
    refreshLogView();
    switch (p.verdict) {
    case BuzzWindow::Verdict::Success:
    case BuzzWindow::Verdict::Foul:
        if (m_presentedWindow == p.window)
            break;
        m_presentedWindow = p.window;
        if (session().questionKind() == kMultimedia)
            defaultPauseMedia();
        present(p.station, p.verdict == BuzzWindow::Verdict::Foul);
        break;
    case BuzzWindow::Verdict::Mark:
        if (session().questionKind() == kMultimedia)
            defaultPauseMedia();
        break;
    case BuzzWindow::Verdict::IndicatorOnly:
        syncIndicator();
        break;
    case BuzzWindow::Verdict::Refused:
    case BuzzWindow::Verdict::Ignore:
        break;
    }
    if (p.leadOf >= 0 && p.window == m_presentedWindow)
        showLead();
}

bool BuzzDesk::presentPendingDecision()
{
    const int current = m_gate->windowNumber();
    const BuzzGate::Decision d = m_gate->decision();
    if (d.station < 1 || current == m_presentedWindow)
        return false;
    m_presentedWindow = current;
    if (session().questionKind() == kMultimedia)
        defaultPauseMedia();
    present(d.station, d.foul);
    return true;
}

void BuzzDesk::showLead()
{
    if (!m_showLead || !resultView->isShown())
        return;
    const BuzzGate::Decision d = m_gate->decision();
    if (d.station >= 1 && d.leadNs >= 0)
        resultView->showLead(buzzlog::secondsText(d.leadNs));
}

void BuzzDesk::refreshLogView()
{
    QStringList lines;
    for (const BuzzPress &p : m_gate->windowLog())
        lines << buzzlog::viewLine(p);
    logView->setLines(m_gate->windowNumber(), lines, m_logError);
}

void BuzzDesk::toggleLogView()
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

void BuzzDesk::appendToDayFile(const BuzzPress &p)
{
    // A file that cannot be written does not stop the show: the window's log
    // stays on screen (Shift+V), which names the problem.
    const QString path = m_screen.ctx().folder.buzzLogFile(QDate::currentDate());
    if (!m_logFile.append(path, {buzzlog::fileLine(p, buzzlog::wallTime(p.stampNs))}) && m_logError.isEmpty()) {
        m_logError = m_logFile.lastError();
        qWarning("%s", qPrintable(m_logError));
    }
}

void BuzzDesk::showStationResult(int station)
{
    timer_qddjs->stop();
    startView->setVisible(false);
    syncIndicator();
    resultView->showResult(scores.teamName(station));
}

void BuzzDesk::present(int station, bool foul)
{
    showStationResult(station);
    m_views.stationSelector->setValue(station);
    emit resultShown(station, foul);
    showLead(); // known already when the screen was busy while the next press came
    const RoundSettings &s = m_screen.settings;
    runPlan(buzzresult::judgedPlan(foul, m_gate->state().mode(), s.buzzSoundMode, station, s.buzzResultSeconds));
}

void BuzzDesk::manualResult(int station, bool foul)
{
    m_gate->manualResult();
    showStationResult(station);
    emit resultShown(station, foul);
    const RoundSettings &s = m_screen.settings;
    runPlan(buzzresult::manualPlan(foul, m_gate->state().mode(), s.buzzSoundMode, station, s.buzzResultSeconds));
}

void BuzzDesk::hideResult() { resultView->hideResult(); }

void BuzzDesk::runPlan(const QList<ResultStep> &plan)
{
    // A new result replaces the rest of the one before.
    m_stepTimer->stop();
    m_plan = plan;
    runSteps();
}

void BuzzDesk::runSteps()
{
    AnimationPlayer *anim = m_views.players->buzzResult;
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
            m_stepTimer->start(st.value);
            return;
        case ResultStep::Select:
            if (st.value >= 1 && st.value <= m_screen.settings.teamCount) {
                m_screen.selectStation(st.value);
            } else {
                session().setSelectedStation(st.value);
            }
            break;
        case ResultStep::PauseMedia:
            if (session().questionKind() == kMultimedia)
                defaultPauseMedia();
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

void BuzzDesk::defaultPauseMedia()
{
    if (m_views.players->embedded && m_views.players->embedded->isPlaying())
        m_views.players->embedded->pause();
    if (m_views.players->animation && m_views.players->animation->isPlaying())
        m_views.players->animation->stop();
}

void BuzzDesk::defaultResumeMedia()
{
    if (m_views.mediaPanel && !m_views.mediaPanel->isHidden() && m_views.players->embedded && !m_views.players->embedded->url().isEmpty())
        m_views.players->embedded->play();
    else if (m_views.animationPanel && !m_views.animationPanel->isHidden() && m_views.players->animation)
        m_views.players->animation->play();
}

// ---------------------------------------------------------------- buzz mode

void BuzzDesk::applyBuzzModeText(const QString &mode)
{
    AppContext &ctx = m_screen.ctx();
    const bool stored = ctx.settings.setBuzzMode(mode);
    session().setBuzzMode(mode);
    if (!stored) {
        // The chosen mode still holds for this show; the file keeps the old one.
        if (ctx.dialogs)
            ctx.dialogs->error(QStringLiteral("抢答模式没有写入设置文件，本场仍按所选的模式 %1 进行：%2")
                                   .arg(mode, ctx.settings.lastError()));
        if (const auto m = parseIntStrict(mode))
            m_gate->setMode(*m);
        return;
    }
    try {
        m_gate->setMode(ctx.settings.buzzMode());
    } catch (const ConversionError &e) {
        if (ctx.dialogs)
            ctx.dialogs->error(e.message);
    }
}

void BuzzDesk::chooseBuzzMode(const QString &mode)
{
    applyBuzzModeText(mode);
    m_views.hostButton->setEnabled(mode == QLatin1String("4"));
    m_views.keyFocus->setFocus(Qt::OtherFocusReason);
}

void BuzzDesk::cycleBuzzMode()
{
    const int cur = parseIntStrict(session().buzzMode()).value_or(0);
    applyBuzzModeText(QString::number(cur >= 1 && cur < 4 ? cur + 1 : 1));
}

bool BuzzDesk::escape()
{
    if (m_gate->state().indicatorLime() || time_djs->isActive())
        return true;
    if (scoreWindow->isShown()) {
        closeScoreWindow();
        return true;
    }
    if (!watchView->panel()->isHidden()) {
        if (!Timer_dg1->isActive()) {
            m_gate->closeStep();
            watchView->panel()->hide();
            Timer_dg1->stop();
            Timer_dg2->stop();
        }
        return true;
    }
    if (!multiView->panel()->isHidden()) {
        if (!Timer1->isActive()) {
            m_gate->closeStep();
            multiView->panel()->hide();
            Timer1->stop();
        }
        return true;
    }
    return false;
}
