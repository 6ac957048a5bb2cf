#pragma once
// The one entry point through which buzz-ins reach the round screen, whatever
// their source (network client, serial controller, debug key), and the hand-over
// of connection-test presses to the device test screen.
#include <QtGlobal>

enum class BuzzSource { Network, Serial, Debug, HostKey, Phone };

// Nanoseconds on the monotonic clock (CLOCK_MONOTONIC, the clock of
// QElapsedTimer on Linux). Every arrival stamp handed to a BuzzSink is on this
// clock, whatever its source, so stamps of network, serial and debug presses
// can be compared with each other and with the go signal.
qint64 monotonicNs();

class BuzzSink {
public:
    virtual ~BuzzSink() = default;
    // station 0 is the host's own key; 1..12 the stations. arrivalNs is the
    // arrival time on the monotonic clock (monotonicNs()), 0 if unknown. May
    // be called on any thread when the sink says so (BuzzGate does).
    virtual void buzzIn(int station, BuzzSource source, qint64 arrivalNs) = 0;
};

class DeviceTestSink {
public:
    virtual ~DeviceTestSink() = default;
    virtual void testPress(int station) = 0;
};

// Routes to whichever sink is installed (the round screen while it is shown).
class BuzzRouter : public BuzzSink, public DeviceTestSink {
public:
    void setBuzzSink(BuzzSink *s) { m_buzz = s; }
    BuzzSink *buzzSink() const { return m_buzz; }
    void setTestSink(DeviceTestSink *s) { m_test = s; }
    void buzzIn(int station, BuzzSource source, qint64 arrivalNs) override
    {
        if (m_buzz)
            m_buzz->buzzIn(station, source, arrivalNs);
    }
    void testPress(int station) override
    {
        if (m_test)
            m_test->testPress(station);
    }

private:
    BuzzSink *m_buzz = nullptr;
    DeviceTestSink *m_test = nullptr;
};
