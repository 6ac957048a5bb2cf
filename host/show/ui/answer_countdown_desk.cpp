/*
 * Drives the answer countdown of a round screen. A one-second QTimer calls tick, which copies the
 * session's five countdown values into the AnswerCountdown, advances the kind on screen and writes
 * its new value back. The session stays the store of the values, so every step that changes them
 * reads them first (readValues) and writes them after (writeValues). publish sends the on-screen
 * kind's value and whether the timer runs to the show model after each start, pause, stop and
 * session change. Clicks on the two countdown labels step presets through the same read-then-write
 * path.
 */
#include "host/show/ui/answer_countdown_desk.h"

#include "common/broadcaster.h"
#include "common/net_record.h"
#include "host/config/settings.h"
#include "host/kit/app_context.h"
#include "host/kit/shadow_label.h"
#include "host/show/show_model.h"
#include "host/show/ui/round_screen.h"

#include <QAbstractButton>
#include <QMouseEvent>
#include <QTimer>

AnswerCountdownDesk::AnswerCountdownDesk(RoundScreen &screen, QAbstractButton *button, ShadowLabel *choiceLabel,
                                         ShadowLabel *qaLabel, QObject *parent)
    : QObject(parent), m_screen(screen), m_button(button), m_choiceLabel(choiceLabel), m_qaLabel(qaLabel)
{
    timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("time_djs"));
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, this, &AnswerCountdownDesk::tick);
    m_choiceLabel->installEventFilter(this);
    m_qaLabel->installEventFilter(this);
    // The session's stop request stops the timer as well as the countdown.
    connect(&session(), &RoundSession::countdownStopRequested, this, &AnswerCountdownDesk::stop);
    connect(&session(), &RoundSession::countdownChanged, this, &AnswerCountdownDesk::publish);
    connect(&session(), &RoundSession::questionKindChanged, this, &AnswerCountdownDesk::publish);
}

void AnswerCountdownDesk::publish()
{
    if (ShowModel *m = m_screen.ctx().show) {
        const int kind = kindOnScreen();
        // When the question on screen has no countdown kind (kind < 0), -1 is published as the
        // value.
        m->setCountdown(kind >= 0 ? session().countdown(kind) : -1, running());
    }
}

RoundSession &AnswerCountdownDesk::session() { return m_screen.session(); }

bool AnswerCountdownDesk::running() const { return timer->isActive(); }

bool AnswerCountdownDesk::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonRelease && (o == m_choiceLabel || o == m_qaLabel)) {
        // Left: the next preset; right: the presets start again. Right
        // presses are discarded program-wide, their releases still arrive.
        const auto button = static_cast<QMouseEvent *>(e)->button();
        if (button == Qt::LeftButton) {
            readValues();
            // Index 0 is the choice label and 1 the question-and-answer label. The values go back
            // to the session only when presetClick reports a change.
            if (countdown.presetClick(o == m_choiceLabel ? 0 : 1))
                writeValues();
        } else if (button == Qt::RightButton) {
            // A right release restarts the preset sequence without changing any value.
            countdown.resetPresets();
        }
    }
    // The event is not consumed, so the labels still receive their clicks.
    return QObject::eventFilter(o, e);
}

void AnswerCountdownDesk::applySettings()
{
    const RoundSettings &s = m_screen.settings;
    countdown.setStarts(starts());
    countdown.setSoundFrom(s.countdownSoundFrom);
    countdown.setPresets(s.presets);
    countdown.setSync(m_screen.ctx().settings.syncCountdown());
}

std::array<int, 5> AnswerCountdownDesk::starts() const
{
    const RoundSettings &s = m_screen.settings;
    // In round 6 with per-value countdowns, all five kinds get the length of the current point
    // level; level 2 fills the array with valueCountdowns[1]. Outside levels 1..4 the round's own
    // lengths apply.
    if (s.round == 6 && s.useValueCountdown) {
        const int level = m_screen.session().pointLevel();
        if (level >= 1 && level <= 4) {
            std::array<int, 5> a;
            a.fill(s.valueCountdowns[level - 1]);
            return a;
        }
    }
    return s.countdowns;
}

int AnswerCountdownDesk::kindOnScreen() const { return cfg::kindIndex(m_screen.session().questionKind()); }

void AnswerCountdownDesk::readValues()
{
    for (int i = 0; i < 5; ++i)
        countdown.setValue(i, session().countdown(i));
}

void AnswerCountdownDesk::writeValues()
{
    for (int i = 0; i < 5; ++i)
        session().setCountdown(i, countdown.value(i));
}

void AnswerCountdownDesk::toggle(bool byButton)
{
    if (timer->isActive()) {
        timer->stop();
        // pause is told whether the button or the key paused it, and the selected station. It
        // returns whether the scores are due.
        const bool bc = countdown.pause(byButton ? AnswerCountdown::PauseBy::Button : AnswerCountdown::PauseBy::Key,
                                        session().selectedStation());
        if (byButton)
            m_button->setText(QStringLiteral("计时开始"));
        if (bc)
            emit scoresDue();
    } else {
        countdown.start();
        timer->start(1000);
        if (byButton)
            m_button->setText(QStringLiteral("计时停止"));
    }
    publish();
}

void AnswerCountdownDesk::tick()
{
    const int kind = kindOnScreen();
    // With no countdown kind on screen, a tick changes nothing and the timer keeps running.
    if (kind < 0)
        return;
    // The session holds the running values (question loading writes them too).
    readValues();
    const auto t = countdown.tick(kind, session().selectedStation());
    // Only the on-screen kind's value is written back; the other four stay as read.
    session().setCountdown(kind, t.value);
    if (t.stopped) {
        // The timer stops before the signals, so their handlers see running() as false. publish
        // also runs before timeUp.
        timer->stop();
        if (t.resetButton)
            m_button->setText(QStringLiteral("计时开始"));
        if (t.broadcastScores)
            emit scoresDue();
        publish();
        emit timeUp();
        return;
    }
    // The "djs" command goes out only when the tick produced text and a broadcaster exists.
    if (!t.djs.isEmpty() && m_screen.ctx().broadcaster)
        m_screen.ctx().broadcaster->broadcast(NetRecord::command(QStringLiteral("djs"), t.djs));
    if (!t.sound.isEmpty())
        m_screen.playSound(t.sound);
}

void AnswerCountdownDesk::restore()
{
    const RoundSettings &s = m_screen.settings;
    if (s.round == 6 && s.useValueCountdown) {
        const int level = session().pointLevel();
        // Under per-value countdowns without a point level, restore does nothing and leaves the
        // values as they were.
        if (level < 1 || level > 4)
            return;
    }
    countdown.setStarts(starts());
    countdown.restore();
    writeValues();
}

void AnswerCountdownDesk::stop()
{
    timer->stop();
    countdown.stop();
    publish();
}
