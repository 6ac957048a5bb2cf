/*
 * Runs the answer countdown on the time_djs timer, with the round session holding the running
 * values of the five question kinds. Each tick copies the session's values into the countdown,
 * advances the value of the kind on screen and writes it back, then stops, broadcasts a "djs"
 * command or plays a sound as the tick result says. Restoring resets the starting values from the
 * settings.
 */
#include "host/show/ui/buzz_desk.h"

// The answer countdown of the buzz desk: starts, ticks, pause, restore and
// the values it keeps in the round session.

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

// In round 6 with value countdowns and a level of 1..4, every kind starts at that level's value,
// e.g. level 2 fills all five with valueCountdowns[1]; otherwise the general countdowns apply.
std::array<int, 5> BuzzDesk::countdownStarts() const
{
    const RoundSettings &s = m_screen.settings;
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

int BuzzDesk::kindOnScreen() const { return cfg::kindIndex(m_screen.session().questionKind()); }

void BuzzDesk::readCountdownValues()
{
    for (int i = 0; i < 5; ++i)
        countdown.setValue(i, session().countdown(i));
}

void BuzzDesk::writeCountdownValues()
{
    for (int i = 0; i < 5; ++i)
        session().setCountdown(i, countdown.value(i));
}

void BuzzDesk::toggleCountdown(bool byButton)
{
    // An active timer means a countdown is running, so the press pauses it; the pause reports
    // whether scores are due.
    if (time_djs->isActive()) {
        time_djs->stop();
        const bool bc = countdown.pause(byButton ? AnswerCountdown::PauseBy::Button : AnswerCountdown::PauseBy::Key,
                                        session().selectedStation());
        if (byButton)
            m_views.countdownButton->setText(QStringLiteral("计时开始"));
        if (bc)
            broadcastScores();
    } else {
        countdown.start();
        time_djs->start(1000);
        if (byButton)
            m_views.countdownButton->setText(QStringLiteral("计时停止"));
    }
}

void BuzzDesk::answerTick()
{
    const int kind = kindOnScreen();
    // With no kind index on screen the tick does nothing and the timer keeps running.
    if (kind < 0)
        return;
    // The session holds the running values (question loading writes them too).
    readCountdownValues();
    const auto t = countdown.tick(kind, session().selectedStation());
    session().setCountdown(kind, t.value);
    if (t.stopped) {
        time_djs->stop();
        if (t.resetButton)
            m_views.countdownButton->setText(QStringLiteral("计时开始"));
        if (t.broadcastScores)
            broadcastScores();
        return;
    }
    // The value goes out only when the tick produced one and a broadcaster exists.
    if (!t.djs.isEmpty() && m_screen.ctx().broadcaster)
        m_screen.ctx().broadcaster->broadcast(NetRecord::command(QStringLiteral("djs"), t.djs));
    if (!t.sound.isEmpty())
        m_screen.playSound(t.sound);
}

void BuzzDesk::restoreCountdown()
{
    const RoundSettings &s = m_screen.settings;
    // In round 6 with value countdowns and no level chosen, restore does nothing rather than fall
    // back to the general countdowns.
    if (s.round == 6 && s.useValueCountdown) {
        const int level = session().pointLevel();
        if (level < 1 || level > 4)
            return;
    }
    countdown.setStarts(countdownStarts());
    countdown.restore();
    writeCountdownValues();
}

void BuzzDesk::stopCountdown()
{
    // The timer stops first so no tick follows the countdown's stop.
    time_djs->stop();
    countdown.stop();
}
