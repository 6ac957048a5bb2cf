#pragma once
// What the round screen does with each frame of the wired buzzer box: presses
// (types 0x01 and 0x02) become one buzz-in, picked at random among the
// stations pressed together; while the hardware countdown phase is on (set by
// Space and Shift+Space), type 0x02 frames carry the box's start countdown
// 3, 2, 1, 0 instead; type 0x03 frames are stop reports for the timing panels,
// whose stop flags stay set until a clear step.
//
// Widget-free: the screen calls frame() with each matched frame and the state
// of the buzz window, and acts on the returned outcome.
#include "host/buzz/buzzer_frame.h"

#include <QString>
#include <array>
#include <functional>

class HardwareBuzzer {
public:
    // Random index 0..count-1 among stations pressed together; the default
    // draws from a clock-seeded generator.
    using Pick = std::function<int(int count)>;
    HardwareBuzzer();
    void setPick(Pick pick) { m_pick = std::move(pick); }

    struct Outcome {
        enum Kind {
            Ignored,   // invalid, wrong type, locked window, empty mask, other countdown value
            Press,     // hand station to the buzz judgement
            Countdown, // show text in the start-countdown panel and play clip
            Stops,     // run the stop reports of stations() in ascending order
        };
        Kind kind = Ignored;
        QString hex;   // the buzzer log line (every frame)
        int station = 0;
        QString text;  // "3", "2", "1" or "开始"
        bool bigDigits = true; // digits in the big font, "开始" in the smaller one
        QString clip;  // "djs3".."djs0"
        bool phaseEnded = false;
    };

    // locked: the buzz window's lock (Part of the judgement); presses and the
    // countdown are ignored while it is set, stop reports never are.
    Outcome frame(const buzzer::Frame &f, bool locked);

    // No countdown phase, no stop flags (the pick is kept).
    void reset()
    {
        m_phase = false;
        m_stops.fill(false);
    }
    // Space and Shift+Space.
    void startCountdownPhase() { m_phase = true; }
    bool countdownPhase() const { return m_phase; }

    // Stop flags of stations 1..12.
    bool stopFlag(int station) const { return station >= 1 && station <= 12 && m_stops[station - 1]; }
    QList<int> flaggedStations() const;
    void clearStops() { m_stops.fill(false); }
    void clearStop(int station);

private:
    Pick m_pick;
    bool m_phase = false;
    std::array<bool, 12> m_stops{};
};
