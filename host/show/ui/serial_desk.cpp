/*
 * Joins the round screen to the wired buzzer box through the serial link and the wired judge. The
 * constructor builds the link, the frame log and the link notice, ties opening and closing to the
 * screen's show and close hooks, and wires the buzz desk's keys, the timing panels and the draw
 * and score buttons. Each matched frame is decided through rules. handleFrame then logs it and
 * acts on countdowns and stops. Writes go through writeFrame, which first checks that the
 * session's buzzer is ready, and score-board frames leave one per timer step.
 */
#include "host/show/ui/serial_desk.h"

#include "common/ui/looks.h"
#include "host/buzz/buzz_entry.h"
#include "host/media/players.h"
#include "host/kit/app_context.h"
#include "host/show/ui/board_desk.h"
#include "host/show/ui/buzz_desk.h"
#include "host/show/ui/buzz_views.h"
#include "host/show/ui/round_screen.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace buzzer;

SerialDesk::SerialDesk(RoundScreen &screen, Buttons buttons, BuzzDesk &buzz, BoardDesk &boards)
    : QObject(&screen), m_screen(screen), m_buttons(buttons), m_buzz(buzz), m_boards(boards)
{
    setObjectName(QStringLiteral("serialDesk"));
    link = new SerialLink(FrameMatcher::roundScreen(), this);
    // Presses are judged where they are read: the desk's gate is the
    // program's (or the screen's own in a bare set-up) and outlives the link.
    rules.setGate(&m_buzz.gate());
    // Each matched frame goes through rules.frame for its decision.
    link->setDecoder([this](const MatchedFrame &f) { return rules.frame(f); });
    connect(link, &SerialLink::frameReceived, this, &SerialDesk::handleFrame);
    connect(link, &SerialLink::stateChanged, this, &SerialDesk::linkChanged);

    frameLog = new QPlainTextEdit(&m_screen);
    frameLog->setObjectName(QStringLiteral("memo_qdjg"));
    frameLog->setReadOnly(true);
    frameLog->setFocusPolicy(Qt::NoFocus);
    frameLog->setGeometry(8, 134, 300, 500);
    // At 2000 lines the oldest lines are dropped, so a long session cannot grow the log without
    // bound.
    frameLog->setMaximumBlockCount(2000);
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(13);
    frameLog->setFont(mono);
    // It stays hidden until Shift+V is pressed with a device set up (see wire()).
    frameLog->hide();

    linkNotice = new QLabel(&m_screen);
    linkNotice->setObjectName(QStringLiteral("lab_serial"));
    linkNotice->setTextFormat(Qt::PlainText);
    linkNotice->setStyleSheet(looks::sheet(Look::RoundSerialNotice));
    QFont nf(QStringLiteral("黑体"));
    nf.setPixelSize(16);
    linkNotice->setFont(nf);
    linkNotice->hide();
    // A single-shot timer hides the notice kNoticeMs (6 s) after the last change; a newer change
    // restarts it.
    m_noticeTimer = new QTimer(this);
    m_noticeTimer->setSingleShot(true);
    connect(m_noticeTimer, &QTimer::timeout, linkNotice, &QWidget::hide);

    // It spaces the score-board frames kBoardStepMs apart through nextBoardFrame.
    m_boardTimer = new QTimer(this);
    m_boardTimer->setSingleShot(true);
    connect(m_boardTimer, &QTimer::timeout, this, &SerialDesk::nextBoardFrame);

    using S = RoundScreen::ShowStep;
    // The link opens at the TimerButton show step and closes with the screen.
    m_screen.addShowHook(S::TimerButton, [this] { onShown(); });
    m_screen.addCloseHook([this] { onClosed(); });
    registerKeys();
    wire();
}

// The port is closed when the desk is destroyed.
SerialDesk::~SerialDesk() { link->close(); }

void SerialDesk::onShown()
{
    // Each showing starts with an empty log, a reset judge and no queued board frames.
    frameLog->hide();
    frameLog->clear();
    rules.reset();
    m_board.clear();
    m_boardTimer->stop();
    // "串口端口" holds a COM number of the settings screen; the device comes
    // from "串口设备" (empty: no wired box, nothing is opened).
    link->open(m_screen.ctx().settings.serialDevice(), SerialLink::kRoundScreenBaud);
}

void SerialDesk::onClosed()
{
    // The board queue stops before the link closes, so no queued frame fires after the close.
    m_boardTimer->stop();
    m_board.clear();
    link->close();
    m_noticeTimer->stop();
    linkNotice->hide();
}

void SerialDesk::linkChanged(SerialLink::State state, const QString &message)
{
    // A change queued before a close arrives after it: show only the current one.
    if (state != link->state() || message.isEmpty())
        return;
    linkNotice->setText(message);
    linkNotice->adjustSize();
    // The notice is centred after adjustSize(): a notice 300 pixels wide lands at x = (1024 - 300)
    // / 2 = 362.
    linkNotice->move((1024 - linkNotice->width()) / 2, 640); // above the control bar
    linkNotice->raise();
    linkNotice->show();
    m_noticeTimer->start(kNoticeMs);
}

void SerialDesk::registerKeys()
{
    using M = RoundKeyMap::Mods;
    RoundKeyMap &k = m_screen.keys;
    // The station keys clear every stop flag before they select.
    QList<int> fkeys;
    // Key_F1 to Key_F12 are consecutive Qt key values, so the loop collects all twelve.
    for (int f = Qt::Key_F1; f <= Qt::Key_F12; ++f)
        fkeys << f;
    k.insertBefore(QStringLiteral("select_station"), QStringLiteral("clear_stop_flags"), fkeys, M::Any,
                   [this](const KeyStroke &) { rules.clearStops(); });
}

void SerialDesk::wire()
{
    BuzzDesk *desk = &m_buzz;
    // Space and Shift+Space start the hardware countdown phase; Space clears the log.
    connect(&desk->window(), &BuzzWindowDesk::windowToggled, this, [this] {
        rules.startCountdownPhase();
        frameLog->clear();
    });
    // A countdown-only run starts the phase but keeps the log.
    connect(&desk->window(), &BuzzWindowDesk::startCountdownOnlyRun, this, [this] { rules.startCountdownPhase(); });
    // Shift+V shows the frame log together with the buzz log.
    // With a box set up, the frame log goes on the left and the buzz log
    // moves right beside it.
    connect(&desk->window(), &BuzzWindowDesk::logViewToggled, this, [this, desk](bool shown) {
        // Whether a device is set is read again at each toggle. Shown with a device, the buzz log
        // sits at x 316, just right of the frame log, which ends at 8 + 300 = 308. Otherwise it
        // sits at 162.
        const bool wired = !m_screen.ctx().settings.serialDevice().isEmpty();
        frameLog->setVisible(shown && wired);
        desk->window().logView->panel()->move(shown && wired ? kLogBesideX : kLogCentredX, desk->window().logView->panel()->y());
        if (shown && wired)
            frameLog->raise();
    });

    // m_scanning records which scan buttons have a scan running. When a panel opens, its button
    // goes back to "开始扫描" and is dropped here, so the next click starts a scan.
    connect(&desk->timing(), &TimingDesk::scanButtonReset, this, [this](QAbstractButton *b) { m_scanning.remove(b); });
    connect(desk->timing().multiView->scanButton, &QAbstractButton::clicked, this,
            [this, desk] { toggleScan(desk->timing().multiView->scanButton); });
    connect(desk->timing().watchView->scanButton, &QAbstractButton::clicked, this,
            [this, desk] { toggleScan(desk->timing().watchView->scanButton); });
    // Clear steps of the stop flags.
    connect(desk->timing().multiView->resetButton, &QAbstractButton::clicked, this, [this] { rules.clearStops(); });
    connect(desk->timing().multiView->clockButton, &QAbstractButton::clicked, this, [this, desk] {
        // The timing desk connected its own handler first and has already toggled the clock, so
        // running here means this click started it.
        if (desk->timing().multiTimer.clockRunning()) // it was "开始计时"
            rules.clearStops();
    });
    connect(desk->timing().watchView->resetButton, &QAbstractButton::clicked, this, [this] { rules.clearStops(); });
    connect(desk->timing().watchView->clockButton, &QAbstractButton::clicked, this, [this] { rules.clearStops(); });
    // A left-button release on a station panel clears that station's stop flag (see eventFilter).
    for (QLabel *p : desk->timing().multiView->stationPanels)
        p->installEventFilter(this);
    connect(m_buttons.drawStart, &QAbstractButton::clicked, this, [this] {
        rules.clearStops();
        writeFrame(scanStartFrame());
    });
    connect(m_buttons.sendScores, &QAbstractButton::clicked, this, &SerialDesk::refreshScoreBoard);
}

bool SerialDesk::eventFilter(QObject *o, QEvent *e)
{
    // Panel index i is station i + 1, so panels[4] clears station 5. Every event still goes on to
    // the base class.
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
        const auto &panels = m_buzz.timing().multiView->stationPanels;
        for (int i = 0; i < 12; ++i)
            if (o == panels[i])
                rules.clearStop(i + 1);
    }
    return QObject::eventFilter(o, e);
}

// Each scan button keeps its own state. The first click writes the start frame and marks the
// button, and the next click writes the stop frame.
void SerialDesk::toggleScan(QAbstractButton *button)
{
    if (!m_scanning.contains(button)) {
        writeFrame(scanStartFrame());
        m_scanning.insert(button);
        button->setText(QStringLiteral("停止扫描"));
    } else {
        writeFrame(scanStopFrame());
        m_scanning.remove(button);
        button->setText(QStringLiteral("开始扫描"));
    }
}

bool SerialDesk::writeFrame(const Frame &frame)
{
    // The frame is skipped, with false, while the session's buzzer is not ready; otherwise the
    // link's own result is returned.
    if (!m_screen.session().buzzerReady())
        return false;
    return link->write(frame);
}

void SerialDesk::refreshScoreBoard()
{
    // Any earlier queue is dropped first, so a second press starts again from station 1.
    m_board.clear();
    m_boardTimer->stop();
    if (!link->isOpen())
        return;
    const int n = m_screen.settings.teamCount;
    // With 4 teams, four frames are queued: the first is written at once and the others follow at
    // about 100, 200 and 300 ms.
    for (int i = 1; i <= n; ++i)
        m_board << scoreBoardScoreFrame(i, m_buzz.scores().engine().scores().score(i));
    nextBoardFrame();
}

void SerialDesk::nextBoardFrame()
{
    // Each step writes one frame and restarts the single-shot timer only while frames remain.
    if (m_board.isEmpty())
        return;
    writeFrame(m_board.takeFirst());
    if (!m_board.isEmpty())
        m_boardTimer->start(kBoardStepMs);
}

void SerialDesk::handleFrame(const MatchedFrame &, const HardwareBuzzer::Outcome &o)
{
    BuzzDesk *desk = &m_buzz;
    // Every frame's hex goes into the log, ignored ones included.
    frameLog->appendPlainText(o.hex);
    switch (o.kind) {
    case HardwareBuzzer::Outcome::Press:
        break; // judged on the link's thread; the verdict comes from the gate
    case HardwareBuzzer::Outcome::Countdown:
        desk->window().startView->showStep(o.text, o.bigDigits);
        desk->window().startView->setVisible(true);
        // Without a clip player the countdown runs silently.
        if (m_screen.ctx().clips)
            m_screen.ctx().clips->play(o.clip);
        break;
    case HardwareBuzzer::Outcome::Stops:
        runStops();
        break;
    case HardwareBuzzer::Outcome::Ignored:
        break;
    }
    // The signal is emitted for every kind of frame, after it is handled.
    emit frameHandled(o.hex);
}

void SerialDesk::runStops()
{
    BuzzDesk *desk = &m_buzz;
    // Each flagged station stops on the timing panels. Station 12 skips the draw check while the
    // stopwatch is shown.
    for (int k : rules.flaggedStations()) {
        // Timing panels: the station stops; station 12 also stops the stopwatch.
        desk->timing().hardwareStop(k);
        if (k == 12 && !desk->timing().watchView->panel()->isHidden())
            continue;
        // In round 3's draw, a stop from the selected station while the draw is rolling stops the
        // draw and closes the buzz step. The return leaves later stations in the list untouched.
        if (m_screen.currentView() == rounds::View::Draw3 && m_screen.session().selectedStation() == k
            && m_boards.draw.rolling()) {
            m_boards.stopDraw();
            desk->gate().closeStep();
            return;
        }
    }
}
