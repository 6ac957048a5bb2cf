/*
 * Keeps the selection boards' state without widgets. TileBoard colours places by tile, and either
 * reds a clicked tile at once or blinks it over repeated blinkTick calls. ValueChoice gathers a
 * level, a value text and a tile, in any order, for openArguments. DrawRoll draws from its list
 * through fill, start, ticks and stop, and openable reads the number left on display.
 */
#include "host/show/board_engine.h"

#include "common/text_codec.h"

#include <QRandomGenerator>
#include <algorithm>

// ---------------------------------------------------------------- TileBoard

int TileBoard::tileOfPlace(int place) const
{
    // Colours are kept per slot and a tile number is used as a slot, so a click on place 55 reds
    // slot 53, and place 53 then refuses clicks too.
    if (m_places == 56 && (place == 55 || place == 56))
        return place - 2;
    return place;
}

void TileBoard::fill(int shown, const std::function<int(int)> &unusedCount)
{
    // Asking for 30 shown places on a 25-place board shows 25; hidden places keep their old
    // colours, and any running blink stops.
    m_shown = std::clamp(shown, 0, m_places);
    m_blinkTicks = -1;
    for (int p = 1; p <= m_shown; ++p) {
        const int n = unusedCount ? unusedCount(tileOfPlace(p)) : 1;
        // With no callback every count is 1, so every shown tile turns lime.
        m_colours[p - 1] = (n >= 0 && n < 1) ? TileColour::Red : TileColour::Lime;
    }
}

void TileBoard::allLime() { std::fill(m_colours.begin(), m_colours.end(), TileColour::Lime); }

TileColour TileBoard::colour(int place) const
{
    return place >= 1 && place <= m_places ? m_colours[place - 1] : TileColour::Red;
}

void TileBoard::setColour(int place, TileColour c)
{
    if (place >= 1 && place <= m_places)
        m_colours[place - 1] = c;
}

bool TileBoard::takes(int tile) const { return !blinking() && colour(tile) != TileColour::Red; }

int TileBoard::choose(int place)
{
    if (!isShown(place))
        return 0;
    const int tile = tileOfPlace(place);
    if (!takes(tile))
        return 0;
    m_last = tile;
    setColour(tile, TileColour::Red);
    return tile;
}

int TileBoard::beginBlink(int place)
{
    if (!isShown(place))
        return 0;
    const int tile = tileOfPlace(place);
    if (!takes(tile))
        return 0;
    m_last = tile;
    m_blinkTicks = 0;
    return tile;
}

bool TileBoard::blinkTick()
{
    if (!blinking())
        return false;
    ++m_blinkTicks;
    // Ticks 1, 3 and 5 show yellow and ticks 2, 4 and 6 show red; tick 7 leaves the tile red, ends
    // the blink and returns true.
    if (m_blinkTicks >= kBlinkTicks) {
        m_blinkTicks = -1;
        setColour(m_last, TileColour::Red);
        return true;
    }
    setColour(m_last, m_blinkTicks % 2 == 1 ? TileColour::Yellow : TileColour::Red);
    return false;
}

// ---------------------------------------------------------------- ValueChoice

void ValueChoice::reset(bool riskMode, const QStringList &values)
{
    m_risk = riskMode;
    m_values = values;
    m_level = 0;
    m_value.clear();
    m_tile = 0;
}

void ValueChoice::chooseValue(int k)
{
    if (k < 1 || k > 4)
        return;
    m_level = k;
    // With k = 3 and only two value texts, the level becomes 3 and the value becomes empty, so
    // openArguments then fails.
    m_value = k <= m_values.size() ? m_values[k - 1].trimmed() : QString();
}

bool ValueChoice::openArguments(int *value, int *tile, int *level) const
{
    const auto v = parseIntStrict(m_value);
    if (!v || m_tile < 1 || m_level < 1)
        return false;
    *value = *v;
    *tile = m_tile;
    *level = m_level;
    return true;
}

// ---------------------------------------------------------------- DrawRoll

DrawRoll::DrawRoll()
    : m_bounded([](quint32 n) { return QRandomGenerator::global()->bounded(n); })
{
}

void DrawRoll::fill(const QStringList &numbers)
{
    m_numbers = numbers;
    m_display = QStringLiteral("0");
    m_index = -1;
    m_rolling = false;
}

bool DrawRoll::start()
{
    if (m_rolling || m_numbers.isEmpty())
        return false;
    m_rolling = true;
    tick();
    return true;
}

void DrawRoll::tick()
{
    if (!m_rolling || m_numbers.isEmpty())
        return;
    m_index = int(m_bounded(quint32(m_numbers.size())));
    // Keeps the index in range even if a replacement generator returns n or more.
    if (m_index < 0 || m_index >= m_numbers.size())
        m_index = 0;
    m_display = m_numbers[m_index];
}

bool DrawRoll::stop()
{
    if (!m_rolling)
        return false;
    m_rolling = false;
    // The display keeps the stopped number, so openable still returns it.
    if (m_index >= 0 && m_index < m_numbers.size())
        m_numbers.removeAt(m_index);
    m_index = -1;
    return true;
}

int DrawRoll::openable() const
{
    if (m_rolling || m_display == QLatin1String("0"))
        return 0;
    return parseIntStrict(m_display.trimmed()).value_or(0);
}
