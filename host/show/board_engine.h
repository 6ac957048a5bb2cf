#pragma once
// The state of the question selection boards, without widgets: which tiles are
// shown and in which colour, the tile last chosen, the 200 ms blink of rounds 7
// and 9, the round-6 point value choice (value first, or tile first in risk
// mode) and the round-3 draw of an order number. Driven by explicit calls and
// ticks; the board desk paints the result and runs the timers.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

enum class TileColour {
    Lime,   // selectable: questions are left in the tile's group
    Red,    // chosen or exhausted: clicks are ignored
    Yellow, // blink phase while a tile of rounds 7/9 is being chosen
};

// A board of named tiles (rounds 2, 7/9, 8 and the round-6 question board).
class TileBoard {
public:
    // places: 25 or 56. On the 56-place board places 55 and 56 stand for
    // tiles 53 and 54.
    explicit TileBoard(int places = 25) : m_colours(places, TileColour::Lime), m_places(places) {}

    int places() const { return m_places; }
    int tileOfPlace(int place) const;

    // Shows the first shown places (clamped to the board) and colours each by
    // the unused-question count of its tile's group: below 1 red, otherwise
    // lime. A negative count (the bank could not tell) keeps the tile lime so
    // that a click reports the bank's error.
    void fill(int shown, const std::function<int(int tile)> &unusedCount);
    // Every tile lime (and nothing shown changes).
    void allLime();
    int shownCount() const { return m_shown; }
    bool isShown(int place) const { return place >= 1 && place <= m_shown; }
    TileColour colour(int place) const;
    void setColour(int place, TileColour c);

    // A click on a place: the tile it stands for turns red and is remembered;
    // returns the tile number, or 0 when the click is ignored (hidden place,
    // red tile, blink running).
    int choose(int place);
    // Rounds 7/9: the tile starts blinking instead (0 when ignored).
    int beginBlink(int place);
    bool blinking() const { return m_blinkTicks >= 0; }
    // One 200 ms tick: yellow, red, yellow, ... ; true after the 7th tick, when
    // the tile has ended red.
    bool blinkTick();
    static constexpr int kBlinkTicks = 7;

    int lastChosen() const { return m_last; }
    // A click on the place would choose its tile now (shown, no blink
    // running, the tile it stands for not red).
    bool takesPlace(int place) const { return isShown(place) && takes(tileOfPlace(place)); }

private:
    bool takes(int tile) const;
    QList<TileColour> m_colours; // per place
    int m_places;
    int m_shown = 0;
    int m_last = 0;
    int m_blinkTicks = -1;
};

// Round 6: which point value and which tile were chosen, in either order.
class ValueChoice {
public:
    // values: the texts of "分值1".."分值4".
    void reset(bool riskMode, const QStringList &values);
    bool riskMode() const { return m_risk; }

    // A value tile k (1..4): it turns red, the others blue; the level becomes
    // k and the point value the text of "分值k" (in both modes).
    void chooseValue(int k);
    int level() const { return m_level; }
    // Keys 1..3 on the value board: the point level becomes k (its label red,
    // the others blue); the point value text stays as it was.
    void chooseLevel(int k)
    {
        if (k >= 1 && k <= 4)
            m_level = k;
    }
    QString pointValue() const { return m_value; }
    // Value tile k shows red (chosen) or blue.
    bool valueRed(int k) const { return k == m_level; }

    void setTile(int tile) { m_tile = tile; }
    int tile() const { return m_tile; }

    // What to open once both are known: the value as an integer, the tile and
    // the level; false when the value is not a whole number or no tile is set.
    bool openArguments(int *value, int *tile, int *level) const;

private:
    bool m_risk = false;
    QStringList m_values;
    int m_level = 0;
    QString m_value;
    int m_tile = 0;
};

// Round 3: the order numbers not yet drawn and the number on display.
class DrawRoll {
public:
    // bounded(n) returns a uniformly random number in 0..n-1.
    using Bounded = std::function<quint32(quint32)>;
    DrawRoll();
    void setGenerator(Bounded b) { m_bounded = std::move(b); }

    // The show step: the list, the display "0", not rolling.
    void fill(const QStringList &numbers);
    const QStringList &numbers() const { return m_numbers; }
    int count() const { return int(m_numbers.size()); }

    // "开始": false (nothing happens) on an empty list or while rolling. The
    // first number is picked at once, so a stop always has a drawn entry.
    bool start();
    bool rolling() const { return m_rolling; }
    // One 50 ms tick: a uniformly random entry goes on display.
    void tick();
    // "停止": acts only while rolling; the entry on display leaves the list.
    bool stop();

    QString display() const { return m_display; }
    void resetDisplay() { m_display = QStringLiteral("0"); }
    // The order number a click on the display opens: 0 while rolling, while
    // the display is "0" or when it is not a number.
    int openable() const;

private:
    QStringList m_numbers;
    QString m_display = QStringLiteral("0");
    int m_index = -1;
    bool m_rolling = false;
    Bounded m_bounded;
};
