#pragma once
// Frames of the wired buzzer box: every frame in both directions is 11 bytes,
// 'Q' (0x51), a type byte, a station mask (byte 2: stations 1..8, byte 3:
// stations 9..12 in its low four bits), a countdown value in byte 7 and a check
// byte, the XOR of bytes 1..6 (the score-board frame checks bytes 1..5, whose
// byte 6 is always zero, so the same rule holds).
//
// FrameMatcher finds frames in the received byte stream: the stream may be cut
// at any byte, and bytes outside frames are skipped.
#include <QByteArray>
#include <QList>
#include <QString>
#include <array>

namespace buzzer {

inline constexpr int kFrameSize = 11;
inline constexpr quint8 kStart = 0x51; // 'Q'
inline constexpr int kStations = 12;
using Frame = std::array<quint8, kFrameSize>;

// Types read from the box.
inline constexpr quint8 kPress = 0x01;          // button presses
inline constexpr quint8 kPressOrCount = 0x02;   // presses, or the hardware start countdown
inline constexpr quint8 kStopReport = 0x03;     // stations pressed to stop their timing
// Types written by the host.
inline constexpr quint8 kScanStart = 0x03;
inline constexpr quint8 kScanStop = 0x05;
inline constexpr quint8 kScoreBoard = 0x06;
// A blank digit of the score board.
inline constexpr quint8 kBlankDigit = 0x14;

// XOR of bytes 1..6, starting from zero.
quint8 checkByte(const Frame &f);
// Byte 0 is 'Q' and byte 10 is the check.
bool isValid(const Frame &f);
// Sets byte 10 to the check; returns the frame.
Frame sealed(Frame f);

// Bits 0..11 of byte 2 + 256 x byte 3 (stations 1..12).
int stationMask(const Frame &f);
// The stations of a mask in ascending order.
QList<int> stationsOf(int mask);

// The 22 upper-case hexadecimal digits of the buzzer log.
QString hexText(const Frame &f);
// Frame from up to 11 bytes (missing ones zero).
Frame fromBytes(const QByteArray &bytes);
QByteArray toBytes(const Frame &f);

// Host -> box.
Frame scanStartFrame();
Frame scanStopFrame();
// The three digits of a score-board text: decimal digits only, one character
// -> blank, blank, t; two -> blank, first, second; three -> all three; any
// other text (empty, longer, a sign, a letter) -> 0, 0, 0.
std::array<quint8, 3> boardDigits(const QString &text);
// Station 1..12 showing the digits of text.
Frame scoreBoardFrame(int station, const QString &text);
// A station's score on the board: 0..999 as its digits; a score the three
// digits cannot show (negative or above 999) as three blank digits rather than
// a wrong number.
Frame scoreBoardScoreFrame(int station, int score);

// Box -> host (the box's side, used by the simulator and by tests).
Frame pressFrame(quint8 type, int mask);
// Type 0x02 carrying the hardware start countdown value in byte 7.
Frame countdownFrame(int value);
// Stop report for a station mask; the upper four bits of byte 3 are set, as
// the box sends them.
Frame stopReportFrame(int mask);
// Stop report naming wired port 1..12 (the device test screen's decoding).
Frame portReportFrame(int port);

// Device test screen: the ports a valid type 0x03 frame names. Byte 2 names
// port 1..8 when exactly one bit is set; byte 3 names port 9..12 when it is
// exactly 0xF1, 0xF2, 0xF4 or 0xF8. Both bytes are looked at.
QList<int> testScreenPorts(const Frame &f);

// What a score-board frame shows (the simulator prints it): station, and the
// three digits as text with a blank shown as ' '.
struct BoardShow {
    int station = 0;
    QString digits;
};
BoardShow decodeBoard(const Frame &f);

struct MatchedFrame {
    Frame bytes{};
    qint64 arrivalNs = 0; // stamp of the read that completed the frame
};

// Watches the byte stream for frames that begin with one of the start strings
// and delivers each complete 11-byte frame (start string included). A
// candidate that fails the check is still delivered (the log shows it), and
// the search goes on from the byte after its start, so a frame hidden behind
// a stray start byte is still found. Bytes that cannot start a frame are
// dropped; the buffer never grows beyond one frame.
class FrameMatcher {
public:
    explicit FrameMatcher(QList<QByteArray> startStrings);
    // The round screen's three matchers ("Q\1", "Q\2", "Q\3").
    static FrameMatcher roundScreen();
    // The device test screen's matcher ("Q").
    static FrameMatcher testScreen();

    QList<MatchedFrame> feed(const QByteArray &bytes, qint64 arrivalNs = 0);
    void reset() { m_buffer.clear(); }
    int pending() const { return int(m_buffer.size()); }

private:
    // Index of the first possible start at or after from; -1 when none, -2
    // when the tail may be the beginning of a start string.
    qsizetype findStart(qsizetype from, int *startLen) const;
    QList<QByteArray> m_starts;
    QByteArray m_buffer;
};

} // namespace buzzer
