#pragma once
// The serial line to the wired buzzer box.
//
// The port is read on a thread of its own: each read is stamped with the
// monotonic clock (monotonicNs, the clock of the network arrival stamps) when
// its bytes are read, run through the owner's frame matcher there, decided by
// the owner's decoder there too (the round screen judges presses this way,
// WiredJudge), and each frame is handed to the owner's thread in arrival order
// with that stamp and the decoder's outcome, so a busy screen delays neither
// the reading, the stamp nor the verdict.
//
// Line: 8 data bits, no parity, 1 stop bit, no flow control, RTS off, DTR on,
// at the owner's speed. A port that does not exist, is busy or is lost (an
// unplugged USB adapter) is reported once through stateChanged; the link then
// tries again every second and reports when it is open again. Writes while the
// port is not open are skipped. An empty device name leaves the link off.
// Signals are emitted on the owner's thread; after close() nothing more of
// the old line arrives.
#include "host/buzz/buzzer_frame.h"
#include "host/buzz/hardware_buzzer.h"

#include <QObject>
#include <QString>
#include <functional>

class QThread;

namespace seriallinkdetail {
class Worker;
}

class SerialLink : public QObject {
    Q_OBJECT
public:
    enum class State { Off, Open, Missing, Busy, Lost, Failed };
    Q_ENUM(State)

    static constexpr int kRoundScreenBaud = 9600;
    static constexpr int kTestScreenBaud = 19200;

    explicit SerialLink(buzzer::FrameMatcher matcher, QObject *parent = nullptr);
    ~SerialLink() override;

    // Runs on the link's thread for each frame as it is read (set before
    // open(); what it uses must stay valid while the link is open). Its outcome
    // goes with the frame to frameReceived; without a decoder the outcome is
    // an empty (Ignored) one.
    using Decoder = std::function<HardwareBuzzer::Outcome(const buzzer::MatchedFrame &)>;
    void setDecoder(Decoder decoder) { m_decoder = std::move(decoder); }

    // Opens device at baud (retrying until it can be opened); an empty name
    // closes the link and leaves it off.
    void open(const QString &device, int baud);
    // Closes the port at once (the device is free when this returns).
    void close();
    QString device() const { return m_device; }
    // The state as last reported on this object's thread.
    State state() const { return m_state; }
    bool isOpen() const { return state() == State::Open; }
    void setRetryMs(int ms) { m_retryMs = ms; }

    // Writes one frame; false (nothing written) while the port is not open.
    bool write(const buzzer::Frame &frame);

    // The message of a state for device (empty for Off).
    static QString message(State state, const QString &device, const QString &detail = {});

signals:
    void frameReceived(const buzzer::MatchedFrame &frame, const HardwareBuzzer::Outcome &outcome);
    // Once per change of state, with the text to show.
    void stateChanged(SerialLink::State state, const QString &message);

private:
    friend class seriallinkdetail::Worker;
    void stopThread();
    buzzer::FrameMatcher m_matcher;
    Decoder m_decoder;
    QString m_device;
    int m_retryMs = 1000;
    State m_state = State::Off;
    int m_generation = 0;
    QThread *m_thread = nullptr;
    seriallinkdetail::Worker *m_worker = nullptr;
};

Q_DECLARE_METATYPE(buzzer::MatchedFrame)
Q_DECLARE_METATYPE(HardwareBuzzer::Outcome)
