/*
 * Builds, checks and reads the buzzer box's 11-byte frames, and finds them in a received byte
 * stream. Each host-side builder starts from typed(), which sets the start byte and the type,
 * fills the payload bytes, and passes the frame through sealed() so that isValid() accepts it.
 * stationMask() and stationsOf() turn a frame's station bits into station numbers. FrameMatcher
 * keeps unmatched bytes in m_buffer between feed() calls and uses findStart() to locate each
 * candidate.
 */
#include "host/buzz/buzzer_frame.h"

namespace buzzer {

quint8 checkByte(const Frame &f)
{
    quint8 x = 0;
    // Bytes 7..9 are outside the check, including the countdown value in byte 7.
    for (int i = 1; i <= 6; ++i)
        x ^= f[i];
    return x;
}

bool isValid(const Frame &f) { return f[0] == kStart && f[10] == checkByte(f); }

Frame sealed(Frame f)
{
    f[10] = checkByte(f);
    return f;
}

// The upper four bits of byte 3, which stop reports set, are masked off: bytes 0x05 and 0xF2 give
// 0xF205 & 0x0FFF = 0x205, which is stations 1, 3 and 10.
int stationMask(const Frame &f) { return (f[2] | (f[3] << 8)) & 0x0FFF; }

QList<int> stationsOf(int mask)
{
    QList<int> out;
    for (int k = 1; k <= kStations; ++k)
        if (mask & (1 << (k - 1)))
            out << k;
    return out;
}

QString hexText(const Frame &f) { return QString::fromLatin1(toBytes(f).toHex().toUpper()); }

Frame fromBytes(const QByteArray &bytes)
{
    Frame f{};
    for (int i = 0; i < kFrameSize && i < bytes.size(); ++i)
        f[i] = quint8(bytes[i]);
    return f;
}

QByteArray toBytes(const Frame &f) { return QByteArray(reinterpret_cast<const char *>(f.data()), kFrameSize); }

static Frame typed(quint8 type)
{
    Frame f{};
    f[0] = kStart;
    f[1] = type;
    return f;
}

Frame scanStartFrame() { return sealed(typed(kScanStart)); }
Frame scanStopFrame() { return sealed(typed(kScanStop)); }

std::array<quint8, 3> boardDigits(const QString &text)
{
    // Every character is checked first, so d() only ever reads a digit; an empty text passes this
    // loop and falls to the default case.
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {0, 0, 0};
    auto d = [&](int i) { return quint8(text.at(i).unicode() - '0'); };
    switch (text.size()) {
    case 1:
        return {kBlankDigit, kBlankDigit, d(0)};
    case 2:
        return {kBlankDigit, d(0), d(1)};
    case 3:
        return {d(0), d(1), d(2)};
    default:
        return {0, 0, 0};
    }
}

Frame scoreBoardFrame(int station, const QString &text)
{
    Frame f = typed(kScoreBoard);
    f[2] = quint8(station);
    const auto d = boardDigits(text);
    f[3] = d[0];
    f[4] = d[1];
    f[5] = d[2];
    return sealed(f);
}

Frame scoreBoardScoreFrame(int station, int score)
{
    // A score of 7 becomes the text "7", which shows as blank, blank, 7.
    if (score >= 0 && score <= 999)
        return scoreBoardFrame(station, QString::number(score));
    Frame f = typed(kScoreBoard);
    f[2] = quint8(station);
    f[3] = f[4] = f[5] = kBlankDigit;
    return sealed(f);
}

Frame pressFrame(quint8 type, int mask)
{
    Frame f = typed(type);
    f[2] = quint8(mask & 0xFF);
    f[3] = quint8((mask >> 8) & 0xFF);
    return sealed(f);
}

Frame countdownFrame(int value)
{
    Frame f = typed(kPressOrCount);
    f[7] = quint8(value);
    return sealed(f);
}

Frame stopReportFrame(int mask)
{
    Frame f = typed(kStopReport);
    f[2] = quint8(mask & 0xFF);
    // Station 10 alone (mask 0x200) gives byte 2 = 0x00 and byte 3 = 0xF2.
    f[3] = quint8(0xF0 | ((mask >> 8) & 0x0F));
    return sealed(f);
}

// A port outside 1..12 gives mask 0, so byte 3 is 0xF0 and testScreenPorts() names no port for it.
Frame portReportFrame(int port) { return stopReportFrame(port >= 1 && port <= kStations ? 1 << (port - 1) : 0); }

QList<int> testScreenPorts(const Frame &f)
{
    QList<int> ports;
    if (!isValid(f) || f[1] != kStopReport)
        return ports;
    for (int b = 0; b < 8; ++b)
        if (f[2] == (1 << b))
            ports << b + 1;
    for (int b = 0; b < 4; ++b)
        if (f[3] == (0xF0 | (1 << b)))
            ports << b + 9;
    return ports;
}

BoardShow decodeBoard(const Frame &f)
{
    BoardShow s;
    s.station = f[2];
    for (int i = 3; i <= 5; ++i)
        s.digits += f[i] <= 9 ? QChar(u'0' + f[i]) : QChar(u' ');
    return s;
}

// ---------------------------------------------------------------- matcher

FrameMatcher::FrameMatcher(QList<QByteArray> startStrings) : m_starts(std::move(startStrings)) {}

FrameMatcher FrameMatcher::roundScreen()
{
    return FrameMatcher({QByteArray("Q\x01", 2), QByteArray("Q\x02", 2), QByteArray("Q\x03", 2)});
}

FrameMatcher FrameMatcher::testScreen() { return FrameMatcher({QByteArray("Q")}); }

qsizetype FrameMatcher::findStart(qsizetype from, int *startLen) const
{
    const qsizetype n = m_buffer.size();
    for (qsizetype i = from; i < n; ++i) {
        for (const QByteArray &s : m_starts) {
            const qsizetype avail = std::min<qsizetype>(s.size(), n - i);
            if (memcmp(m_buffer.constData() + i, s.constData(), size_t(avail)) != 0)
                continue;
            if (avail < s.size()) {
                *startLen = int(avail);
                // A partial match can only occur at the buffer's tail. The index is returned as -2
                // - i, so a partial start at index 5 returns -7.
                return -2 - i; // a start string may continue in the next read
            }
            *startLen = int(s.size());
            return i;
        }
    }
    return -1;
}

QList<MatchedFrame> FrameMatcher::feed(const QByteArray &bytes, qint64 arrivalNs)
{
    QList<MatchedFrame> out;
    m_buffer.append(bytes);
    qsizetype pos = 0;
    for (;;) {
        int len = 0;
        const qsizetype at = findStart(pos, &len);
        if (at == -1) {
            // No remaining byte can begin a frame, so the whole buffer is dropped.
            m_buffer.clear();
            return out;
        }
        if (at <= -2) {
            // The bytes before the partial start are dropped, and the partial start is kept for
            // the next read.
            m_buffer.remove(0, -2 - at);
            return out;
        }
        if (m_buffer.size() - at < kFrameSize) {
            m_buffer.remove(0, at);
            return out;
        }
        MatchedFrame m;
        m.bytes = fromBytes(m_buffer.mid(at, kFrameSize));
        m.arrivalNs = arrivalNs;
        out << m;
        // After a valid frame, its bytes are skipped whole; after an invalid one, only its start
        // byte is skipped.
        pos = isValid(m.bytes) ? at + kFrameSize : at + 1;
    }
}

} // namespace buzzer
