/*
 * Runs a serial port on a thread of its own. A Worker opens the device, retries on a timer while
 * the device is missing, busy or lost, and feeds the bytes it reads, with a monotonic stamp, to
 * the frame matcher, decoding each frame on that thread. Frames and state changes are posted to
 * the SerialLink's thread tagged with a generation number; the owner drops any whose generation no
 * longer matches, so nothing from an old worker is emitted after close() or a new open().
 * stopThread() shuts the worker down synchronously before quitting its thread, and open() always
 * calls it first.
 */
#include "host/buzz/serial_link.h"

#include "host/buzz/buzz_entry.h"
#include "host/buzz/input_priority.h"

#include <QSerialPort>
#include <QThread>
#include <QTimer>
#include <atomic>

namespace seriallinkdetail {

// Lives on the link's thread; every member is touched only there.
class Worker : public QObject {
public:
    // The generation is fixed at creation and copied into every lambda this worker posts to the
    // owner.
    Worker(SerialLink *owner, int generation, buzzer::FrameMatcher matcher, SerialLink::Decoder decoder,
           QString device, int baud, int retryMs)
        : m_owner(owner), m_generation(generation), m_matcher(std::move(matcher)), m_decoder(std::move(decoder)),
          m_device(std::move(device)), m_baud(baud), m_retryMs(retryMs)
    {
    }

    // shutdown() can run twice, from the owner's blocking call and again here, because it checks
    // the timer and nulls the port.
    ~Worker() override { shutdown(); }

    // Runs on the worker thread through the queued call in open(), so the timer and the port are
    // created there with the worker as parent. The first attempt is immediate; the timer only
    // paces retries.
    void start()
    {
        raiseInputThreadPriority(); // presses are judged on this thread
        m_retry = new QTimer(this);
        m_retry->setInterval(m_retryMs);
        QObject::connect(m_retry, &QTimer::timeout, this, [this] { attempt(); });
        attempt();
    }

    // A frame is dropped without notice when the port closed after SerialLink::write() queued it.
    void write(const buzzer::Frame &f)
    {
        if (m_port && m_port->isOpen())
            m_port->write(buzzer::toBytes(f));
    }

    void shutdown()
    {
        if (m_retry)
            m_retry->stop();
        if (m_port) {
            // Frames written just before closing (a scan stop) still go out.
            if (m_port->isOpen() && m_port->bytesToWrite() > 0)
                m_port->waitForBytesWritten(200);
            // The port is closed before it is deleted and nulled, so a later attempt() creates a
            // new one.
            m_port->close();
            delete m_port;
            m_port = nullptr;
        }
    }

private:
    void attempt()
    {
        // The port object is created once and reused across retries; only its name is set again on
        // each attempt.
        if (!m_port) {
            m_port = new QSerialPort(this);
            QObject::connect(m_port, &QSerialPort::readyRead, this, [this] { read(); });
            QObject::connect(m_port, &QSerialPort::errorOccurred, this,
                             [this](QSerialPort::SerialPortError e) { portError(e); });
        }
        m_port->setPortName(m_device);
        // portError() ignores errors raised inside open(); the failure branch below classifies
        // them itself.
        m_opening = true;
        const bool ok = m_port->open(QIODevice::ReadWrite);
        m_opening = false;
        if (!ok) {
            const auto err = m_port->error();
            const QString detail = m_port->errorString();
            m_port->clearError();
            SerialLink::State s = SerialLink::State::Failed;
            // A missing device maps to Missing, permission and open errors map to Busy, and
            // anything else maps to Failed.
            if (err == QSerialPort::DeviceNotFoundError)
                s = SerialLink::State::Missing;
            else if (err == QSerialPort::PermissionError || err == QSerialPort::OpenError)
                s = SerialLink::State::Busy;
            // A lost port stays "lost" until it is back; its retries say nothing.
            if (m_reported != SerialLink::State::Lost)
                report(s, detail);
            // The guard keeps an already running retry timer from being restarted, which would
            // reset its interval.
            if (!m_retry->isActive())
                m_retry->start();
            return;
        }
        m_retry->stop();
        // The box's line; a pseudo-terminal has no modem lines, so a refused
        // RTS/DTR setting is not an error.
        m_port->setBaudRate(m_baud);
        m_port->setDataBits(QSerialPort::Data8);
        m_port->setParity(QSerialPort::NoParity);
        m_port->setStopBits(QSerialPort::OneStop);
        m_port->setFlowControl(QSerialPort::NoFlowControl);
        m_port->setRequestToSend(false);
        m_port->setDataTerminalReady(true);
        m_port->clearError();
        m_port->clear(QSerialPort::Input); // nothing read before opening counts
        // The matcher is reset so that a partial frame from before a loss is not joined to the new
        // bytes.
        m_matcher.reset();
        report(SerialLink::State::Open, {});
    }

    void read()
    {
        // One stamp, taken before readAll(), serves the whole batch passed to the matcher.
        const qint64 stamp = monotonicNs();
        const QByteArray bytes = m_port->readAll();
        if (bytes.isEmpty())
            return;
        const QList<buzzer::MatchedFrame> frames = m_matcher.feed(bytes, stamp);
        if (frames.isEmpty())
            return;
        // Decided here, in the order read (presses are judged now, at their
        // stamp), then handed to the owner's thread in that order; dropped
        // there if the link was closed or reopened meanwhile.
        QList<HardwareBuzzer::Outcome> outcomes;
        outcomes.reserve(frames.size());
        for (const buzzer::MatchedFrame &m : frames)
            outcomes << (m_decoder ? m_decoder(m) : HardwareBuzzer::Outcome{});
        QMetaObject::invokeMethod(
            m_owner,
            [owner = m_owner, gen = m_generation, frames, outcomes] {
                for (qsizetype i = 0; i < frames.size(); ++i) {
                    // The generation is checked before each emit, because a slot connected to
                    // frameReceived may close or reopen the link.
                    if (owner->m_generation != gen)
                        return;
                    emit owner->frameReceived(frames[i], outcomes[i]);
                }
            },
            Qt::QueuedConnection);
    }

    void portError(QSerialPort::SerialPortError e)
    {
        // Ignores errors raised during open, the NoError that clearError() emits, unsupported
        // operations such as refused modem lines, and timeouts.
        if (m_opening || e == QSerialPort::NoError || e == QSerialPort::UnsupportedOperationError
            || e == QSerialPort::TimeoutError)
            return;
        if (!m_port->isOpen())
            return;
        // Read, write and resource errors on an open port: the device went
        // away (or its end of the line closed). Close it and wait for it.
        m_port->clearError();
        m_port->close();
        report(SerialLink::State::Lost, {});
        m_retry->start();
    }

    void report(SerialLink::State s, const QString &detail)
    {
        // Reports only changes, so repeated retries that fail in the same state emit once.
        if (s == m_reported)
            return;
        m_reported = s;
        // The flag is set here, before the state change reaches the owner, and SerialLink::write()
        // reads it from the owner's thread.
        m_open.store(s == SerialLink::State::Open);
        QMetaObject::invokeMethod(
            m_owner,
            [owner = m_owner, gen = m_generation, s, text = SerialLink::message(s, m_device, detail)] {
                if (owner->m_generation != gen)
                    return;
                owner->m_state = s;
                emit owner->stateChanged(s, text);
            },
            Qt::QueuedConnection);
    }

public:
    std::atomic<bool> m_open{false}; // read by the owner's write()

private:
    SerialLink *m_owner;
    int m_generation;
    buzzer::FrameMatcher m_matcher;
    SerialLink::Decoder m_decoder;
    QString m_device;
    int m_baud;
    int m_retryMs;
    QSerialPort *m_port = nullptr;
    QTimer *m_retry = nullptr;
    bool m_opening = false;
    SerialLink::State m_reported = SerialLink::State::Off;
};

} // namespace seriallinkdetail

using seriallinkdetail::Worker;

SerialLink::SerialLink(buzzer::FrameMatcher matcher, QObject *parent) : QObject(parent), m_matcher(std::move(matcher))
{
    qRegisterMetaType<buzzer::MatchedFrame>();
    qRegisterMetaType<HardwareBuzzer::Outcome>();
    qRegisterMetaType<SerialLink::State>();
}

SerialLink::~SerialLink() { stopThread(); }

QString SerialLink::message(State state, const QString &device, const QString &detail)
{
    switch (state) {
    case State::Off:
        return {};
    case State::Open:
        return QStringLiteral("串口 %1 已连接").arg(device);
    case State::Missing:
        return QStringLiteral("串口 %1 不存在，有线抢答器未连接（接上后自动连接）").arg(device);
    case State::Busy:
        return QStringLiteral("串口 %1 被占用或无权打开，有线抢答器未连接（%2）").arg(device, detail);
    case State::Lost:
        return QStringLiteral("串口 %1 已断开，有线抢答器恢复后自动重新连接").arg(device);
    case State::Failed:
        return QStringLiteral("串口 %1 无法打开（%2）").arg(device, detail);
    }
    return {};
}

void SerialLink::open(const QString &device, int baud)
{
    stopThread();
    m_device = device.trimmed();
    // An empty device name or "0" means no serial link: no thread is started and the state stays
    // Off.
    if (m_device.isEmpty() || m_device == QLatin1String("0")) {
        m_device.clear();
        return;
    }
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("serial link"));
    // The worker gets a fresh generation and its own copies of the matcher and decoder.
    m_worker = new Worker(this, ++m_generation, m_matcher, m_decoder, m_device, baud, m_retryMs);
    m_worker->moveToThread(m_thread);
    // The worker is deleted on its own thread once that thread finishes.
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
    QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->start(); }, Qt::QueuedConnection);
}

void SerialLink::close()
{
    // stopThread() resets m_state to Off, so the state has to be read before it is called.
    const bool wasOn = m_state != State::Off;
    stopThread();
    if (wasOn)
        emit stateChanged(State::Off, {});
}

void SerialLink::stopThread()
{
    if (!m_thread)
        return;
    // The blocking call lets shutdown() finish, including its flush of up to 200 ms, before the
    // thread quits; a blocking queued call made from the worker's own thread would deadlock.
    QMetaObject::invokeMethod(m_worker, [w = m_worker] { w->shutdown(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_worker = nullptr; // deleted on the thread's finish
    ++m_generation;     // what the old line still had queued is dropped
    m_state = State::Off;
}

bool SerialLink::write(const buzzer::Frame &frame)
{
    // Both the owner's state and the worker's atomic flag must say open; true only means the frame
    // was queued, not written.
    if (!m_worker || !isOpen() || !m_worker->m_open.load())
        return false;
    QMetaObject::invokeMethod(m_worker, [w = m_worker, frame] { w->write(frame); }, Qt::QueuedConnection);
    return true;
}
