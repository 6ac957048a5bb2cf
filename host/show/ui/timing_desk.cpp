/*
 * Drives the two timing panels with Qt timers. The multi-station timer and the stopwatch models
 * hold the counts, and each handler changes a model, starts or stops its timer, and renders the
 * view again. A click on one of the twelve station panels toggles that station. hardwareStop
 * applies box stops only to the panels on screen. escape() closes a panel only while its clock is
 * idle, and stopClocks() halts all three timers.
 */
#include "host/show/ui/timing_desk.h"

#include "host/config/settings.h"
#include "host/kit/app_context.h"
#include "host/media/players.h"
#include "host/show/ui/buzz_views.h"
#include "host/show/ui/round_screen.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace {
// The timer gets a name and an interval but is not started.
QTimer *makeTimer(QObject *parent, const char *name, int ms)
{
    auto *t = new QTimer(parent);
    t->setObjectName(QLatin1String(name));
    t->setInterval(ms);
    return t;
}
} // namespace

TimingDesk::TimingDesk(RoundScreen &screen, const BuzzDeskViews &views, QObject *parent)
    : QObject(parent), m_screen(screen), m_players(views.players)
{
    multiView = new MultiTimerView(views.shells.multiTimer);
    watchView = new StopwatchView(views.shells.stopwatch);
    multiTimerClock = makeTimer(this, "Timer1", 1000);
    stopwatchSeconds = makeTimer(this, "Timer_dg1", 1000);
    stopwatchSubSeconds = makeTimer(this, "Timer_dg2", Stopwatch::kSubIntervalMs);
    // A precise timer keeps the short sub-second interval close to exact.
    stopwatchSubSeconds->setTimerType(Qt::PreciseTimer);
    connect(multiTimerClock, &QTimer::timeout, this, &TimingDesk::multiTimerTick);
    connect(stopwatchSeconds, &QTimer::timeout, this, [this] {
        stopwatch.tickSecond();
        watchView->render(stopwatch);
    });
    // The sub-second tick updates only its label, while the once-a-second tick renders the whole
    // stopwatch.
    connect(stopwatchSubSeconds, &QTimer::timeout, this, [this] {
        stopwatch.tickSub();
        watchView->subSecondLabel->setText(stopwatch.subText());
    });

    connect(multiView->resetButton, &QAbstractButton::clicked, this, [this] {
        multiTimer.initialise();
        multiTimerClock->stop();
        multiView->render(multiTimer);
    });
    connect(multiView->clockButton, &QAbstractButton::clicked, this, [this] {
        multiTimer.toggleClock();
        // After the toggle, the clock timer follows the model's running state.
        multiTimer.clockRunning() ? multiTimerClock->start() : multiTimerClock->stop();
        multiView->render(multiTimer);
    });
    for (QLabel *p : multiView->stationPanels)
        p->installEventFilter(this);
    connect(watchView->resetButton, &QAbstractButton::clicked, this, [this] {
        stopwatch.reset();
        stopwatchSeconds->stop();
        stopwatchSubSeconds->stop();
        watchView->render(stopwatch);
    });
    connect(watchView->clockButton, &QAbstractButton::clicked, this, [this] {
        stopwatch.toggle();
        if (stopwatch.isRunning()) {
            stopwatchSeconds->start();
            stopwatchSubSeconds->start();
        } else {
            stopwatchSeconds->stop();
            stopwatchSubSeconds->stop();
        }
        watchView->render(stopwatch);
    });
}

bool TimingDesk::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
        // Panel i toggles station i + 1, and the loop stops at the first match.
        for (int i = 0; i < 12; ++i) {
            if (o == multiView->stationPanels[i]) {
                multiTimer.toggleStation(i + 1);
                multiView->render(multiTimer);
                break;
            }
        }
    }
    return QObject::eventFilter(o, e);
}

void TimingDesk::applySettings()
{
    const RoundSettings &s = m_screen.settings;
    multiTimer.configure(s.multiTimerCount, s.multiTimerMode, s.multiTimerUpStart, s.multiTimerDownStart);
}

void TimingDesk::openMultiTimer()
{
    // Any playing sound is closed before a timing panel opens.
    if (m_players->sound)
        m_players->sound->close();
    multiTimer.open();
    QStringList captions;
    for (int i = 1; i <= 12; ++i)
        captions << m_screen.ctx().settings.multiTimerCaption(i);
    multiView->setCaptions(captions);
    multiView->scanButton->setText(QStringLiteral("开始扫描"));
    // The signal lets the serial desk drop any running scan state of this button.
    emit scanButtonReset(multiView->scanButton);
    multiView->render(multiTimer);
    multiView->panel()->move(0, 0);
    multiView->panel()->raise();
    multiView->panel()->show();
}

void TimingDesk::openStopwatch()
{
    if (m_players->sound)
        m_players->sound->close();
    stopwatchSeconds->stop();
    stopwatchSubSeconds->stop();
    // The stopwatch is stopped and reset each time it opens.
    stopwatch.reset();
    watchView->scanButton->setText(QStringLiteral("开始扫描"));
    emit scanButtonReset(watchView->scanButton);
    watchView->render(stopwatch);
    watchView->panel()->move(0, 0);
    watchView->panel()->raise();
    watchView->panel()->show();
}

void TimingDesk::multiTimerTick()
{
    multiTimer.tick();
    // When a tick leaves the clock stopped, the timer stops too, so it no longer fires.
    if (!multiTimer.clockRunning())
        multiTimerClock->stop();
    multiView->render(multiTimer);
}

void TimingDesk::hardwareStop(int station)
{
    // A stop reaches the multi-station timer only while its panel is shown. Station 12 with both
    // panels shown stops both.
    if (!multiView->panel()->isHidden()) {
        multiTimer.stopStation(station);
        multiView->render(multiTimer);
    }
    if (station == 12 && stopwatchShown()) {
        stopwatch.stop();
        stopwatchSeconds->stop();
        stopwatchSubSeconds->stop();
        watchView->render(stopwatch);
    }
}

bool TimingDesk::stopwatchShown() const { return !watchView->panel()->isHidden(); }

bool TimingDesk::anyPanelShown() const { return !multiView->panel()->isHidden() || stopwatchShown(); }

TimingDesk::Escape TimingDesk::escape()
{
    // The stopwatch is checked first, so with both panels shown Esc deals with it first. Its
    // running state is read from its seconds timer.
    if (stopwatchShown()) {
        if (stopwatchSeconds->isActive())
            return Escape::Kept;
        watchView->panel()->hide();
        stopwatchSeconds->stop();
        stopwatchSubSeconds->stop();
        return Escape::Closed;
    }
    if (!multiView->panel()->isHidden()) {
        if (multiTimerClock->isActive())
            return Escape::Kept;
        multiView->panel()->hide();
        multiTimerClock->stop();
        return Escape::Closed;
    }
    return Escape::NotShown;
}

void TimingDesk::stopClocks()
{
    // Only the timers stop; the models and panels are left as they are.
    for (QTimer *t : {multiTimerClock, stopwatchSeconds, stopwatchSubSeconds})
        t->stop();
}
