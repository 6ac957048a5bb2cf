#pragma once
// The wired box's frames on the round screen, decided on the serial link's
// thread the moment they are read: the box rules (HardwareBuzzer) say what a
// frame is, and a press goes to the buzz sink (the program's gate) there, at
// the read's stamp, like a network press on the network thread. A busy screen
// therefore neither delays nor changes who won. The screen gets the outcome
// afterwards for what it shows (log line, countdown step, stop reports); the
// verdict reaches it through the gate.
//
// Thread-safe: frame() runs on the link's thread, the other calls come from
// the screen's thread (Space, the timing panels' clear steps).
#include "host/buzz/buzz_entry.h"
#include "host/buzz/hardware_buzzer.h"

#include <QMutex>

class BuzzGate;

class WiredJudge {
public:
    // gate: judges the presses and tells whether the window is locked.
    explicit WiredJudge(BuzzGate *gate = nullptr) : m_gate(gate) {}
    void setGate(BuzzGate *gate);
    void setPick(HardwareBuzzer::Pick pick);

    // Link thread: one frame of a read, stamped when the read was made.
    HardwareBuzzer::Outcome frame(const buzzer::MatchedFrame &frame);

    // Screen thread.
    void reset(); // the screen's show step: no phase, no stop flags
    void startCountdownPhase();
    bool countdownPhase() const;
    QList<int> flaggedStations() const;
    void clearStops();
    void clearStop(int station);

private:
    mutable QMutex m_lock;
    HardwareBuzzer m_rules;
    BuzzGate *m_gate;
};
