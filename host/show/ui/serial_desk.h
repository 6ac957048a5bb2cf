#pragma once
// The wired buzzer box on the round screen: the serial link (9600 baud) opens
// when the screen is shown and [系统设置] "串口设备" names a device, and closes
// with the screen. Presses are judged by the buzz gate on the link's thread,
// at the stamp of the read, like network presses on the network thread
// (BuzzSource::Serial; WiredJudge); this desk shows what the frames did: the box's start countdown
// shows in the start-countdown panel; stop reports stop the timing panels and
// the round-3 draw. The scan buttons of the timing panels and "开始" of the
// draw write the scan frames, "刷新记分屏分数" writes every station's score to
// the box's score board. Every received frame goes to the hidden buzzer log
// memo_qdjg (Shift+V, beside the buzz log). The link's state is shown for a few seconds in a small
// notice at the bottom of the screen; the show goes on without the box.
#include "host/buzz/serial_link.h"
#include "host/buzz/wired_judge.h"

#include <QObject>
#include <QSet>

class BoardDesk;
class BuzzDesk;
class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class QTimer;
class RoundScreen;

class SerialDesk : public QObject {
    Q_OBJECT
public:
    static constexpr int kNoticeMs = 6000;
    static constexpr int kBoardStepMs = 100;
    // Left edge of the buzz log panel alone and beside the frame log.
    static constexpr int kLogCentredX = 162;
    static constexpr int kLogBesideX = 316;

    // The buttons the desk answers besides the timing panels' scan buttons:
    // the draw's "开始" and "刷新记分屏分数".
    struct Buttons {
        QAbstractButton *drawStart = nullptr;
        QAbstractButton *sendScores = nullptr;
    };
    SerialDesk(RoundScreen &screen, Buttons buttons, BuzzDesk &buzz, BoardDesk &boards);
    ~SerialDesk() override;

    WiredJudge rules; // decides the frames on the link's thread
    SerialLink *link = nullptr;
    QPlainTextEdit *frameLog = nullptr;
    QLabel *linkNotice = nullptr; // link notice

    // A frame as read and decided on the line (the link's handler).
    void handleFrame(const buzzer::MatchedFrame &frame, const HardwareBuzzer::Outcome &outcome);
    // Writes a frame while the screen is ready and the link open; false when
    // skipped.
    bool writeFrame(const buzzer::Frame &frame);
    // "刷新记分屏分数": the scores of stations 1..N, one frame every 100 ms.
    void refreshScoreBoard();
    // Remaining score-board frames to write (tests).
    int pendingBoardFrames() const { return int(m_board.size()); }

signals:
    // After each frame was handled (tests and the benchmark).
    void frameHandled(const QString &hex);

private:
    void onShown();
    void onClosed();
    void linkChanged(SerialLink::State state, const QString &message);
    void toggleScan(class QAbstractButton *button);
    void runStops();
    void nextBoardFrame();
    void registerKeys();
    void wire();
    bool eventFilter(QObject *o, QEvent *e) override;

    RoundScreen &m_screen;
    Buttons m_buttons;
    BuzzDesk &m_buzz;
    BoardDesk &m_boards;
    QTimer *m_noticeTimer = nullptr;
    QTimer *m_boardTimer = nullptr;
    QList<buzzer::Frame> m_board;
    QSet<QAbstractButton *> m_scanning; // scan buttons whose scan is on
};
