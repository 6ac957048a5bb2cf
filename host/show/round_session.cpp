/*
 * Each setter here stores its value and emits the matching signal, skipping the signal when
 * nothing changed. setCountdown is the exception: it signals on every call.
 */
#include "host/show/round_session.h"

void RoundSession::setSelectedStation(int station)
{
    if (m_selected == station)
        return;
    m_selected = station;
    emit selectedStationChanged(station);
}

void RoundSession::setHighlightedStation(int station)
{
    if (m_highlighted == station)
        return;
    m_highlighted = station;
    emit highlightedStationChanged(station);
}

void RoundSession::setQuestionKind(const QString &kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    emit questionKindChanged(kind);
}

void RoundSession::setBuzzMode(const QString &mode)
{
    if (m_buzzMode == mode)
        return;
    m_buzzMode = mode;
    emit buzzModeChanged(mode);
}

void RoundSession::setCountdown(int kind, int seconds)
{
    // Kinds outside 0..4 are dropped without a signal.
    if (kind < 0 || kind >= 5)
        return;
    // Always signalled: a label may show a text that is not this value yet.
    m_countdowns[size_t(kind)] = seconds;
    emit countdownChanged(kind, seconds);
}

void RoundSession::setCountdowns(const std::array<int, 5> &seconds)
{
    // Emits countdownChanged five times, once per kind, even for unchanged values.
    for (int i = 0; i < 5; ++i)
        setCountdown(i, seconds[size_t(i)]);
}

void RoundSession::setPoint(const QString &value, int level)
{
    // Value and level are compared together; a change in either emits once.
    if (m_pointValue == value && m_pointLevel == level)
        return;
    m_pointValue = value;
    m_pointLevel = level;
    emit pointChanged(value, level);
}
