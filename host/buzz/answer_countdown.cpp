/*
 * Holds the per-kind answer countdown steps: tick lowers the value of the kind on screen by one
 * and returns the effects for the screen to carry out, pause and reset stop the count, and each
 * preset click copies the next of five presets into one of the first two labels.
 */
#include "host/buzz/answer_countdown.h"


bool AnswerCountdown::pause(PauseBy by, int selectedStation)
{
    m_running = false;
    return by == PauseBy::Button || (selectedStation >= 1 && selectedStation <= 12);
}

void AnswerCountdown::reset()
{
    m_running = false;
    m_values = m_starts;
}

AnswerCountdown::Tick AnswerCountdown::tick(int kind, int selectedStation)
{
    Tick t;
    if (kind < 0 || kind >= kKinds)
        return t;
    t.acted = true;
    const bool selected = selectedStation >= 1 && selectedStation <= 12;
    const int v = m_values[kind] - 1;
    // A value already at 0 would go to -1, so the label keeps 0 and the count stops; from 2 the
    // ticks show 1, 0, then stop on the third.
    if (v < 0) {
        m_running = false;
        t.stopped = true;
        t.value = m_values[kind];
        t.resetButton = selected;
        t.broadcastScores = selected;
        return t;
    }
    m_values[kind] = v;
    t.value = v;
    if (selected && m_sync)
        t.djs = QStringLiteral("%1|%2").arg(selectedStation).arg(v);
    // With m_soundFrom 3, the values 3, 2 and 1 play the countdown sound and 0 plays the time-up
    // sound.
    if (v <= m_soundFrom)
        t.sound = v == 0 ? QStringLiteral("时间到.wav") : QStringLiteral("倒计时.wav");
    return t;
}

bool AnswerCountdown::presetClick(int label)
{
    // Only labels 0 and 1 take presets, and at most five clicks until resetPresets.
    if (m_presetClicks >= 5 || label < 0 || label > 1)
        return false;
    // lab_time is the choice countdown, lab_wdttime the question-and-answer one.
    m_values[label] = m_presets[m_presetClicks];
    ++m_presetClicks;
    return true;
}
