/*
 * Runs the device test screen. Its twelve lamps are lit by frames from the wired box (read through
 * the screen's own SerialLink), by the buzz router's test sink and by presses the buzz gate saw
 * with no round taking them. A station-check table sits over the lamps, and a list shows who holds
 * each station, with a button to free one. The rules member keeps the test state: whether it runs,
 * which station is lit and via which link, and the port-to-station map. render() copies that state
 * into the lamps and the table. onShow opens the line and hooks the router; onClose and the
 * destructor undo both.
 */
#include "host/buzz/ui/device_test_screen.h"
#include "common/ui/looks.h"

#include "common/net_record.h"
#include "host/kit/app_context.h"
#include "common/broadcaster.h"
#include "host/buzz/station_registry.h"
#include "host/buzz/buzz_gate.h"
#include "host/show/score_file.h"
#include "host/kit/dialogs.h"
#include "host/web/settle_policy.h"
#include "common/crew_record.h"
#include "common/message_log.h"

#include <QDir>
#include <QHeaderView>
#include <QTableWidget>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace buzzer;

namespace {
const QColor kLime(0, 255, 0);
const QColor kRed(255, 0, 0);

QFont pixelFont(const QString &family, int px, bool bold = false)
{
    QFont f(family);
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// Buttons take no focus, so keys stay with the screen for handleKey (Space, Delete, Shift+V).
QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QRect &g)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(g);
    b->setFont(pixelFont(QStringLiteral("黑体"), 16));
    return b;
}
} // namespace

// The translucent background lets only the painted ellipse show over the background picture.
StationLamp::StationLamp(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }

void StationLamp::setLit(bool lit)
{
    // Repaints only when the lit state actually changes.
    if (lit == m_lit)
        return;
    m_lit = lit;
    update();
}

QColor StationLamp::color() const { return m_lit ? kLime : kRed; }

void StationLamp::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(color());
    // Inset by half a pixel so the 1 px black outline is not clipped at the widget's edge.
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

DeviceTestScreen::DeviceTestScreen(AppContext &ctx, QWidget *parent)
    : ShowScreen(ctx, ScreenId::DeviceTest, QStringLiteral("设备调试"), parent)
{
    addBackgroundPicture(QStringLiteral("Image1"));
    focusHolder();
    // Lamps sit in a 4×3 grid: station i+1 goes in column i%4 and row i/4. For example, station 6
    // (i 5) is at left 377, top 306. Each lamp has a digit label over it and a port caption below
    // it.
    static const int lefts[] = {200, 377, 561, 729};
    static const int tops[] = {129, 306, 492};
    for (int i = 0; i < 12; ++i) {
        const QPoint at(lefts[i % 4], tops[i / 4]);
        qd[i] = new StationLamp(this);
        qd[i]->setObjectName(QStringLiteral("qd_%1").arg(i + 1));
        qd[i]->setGeometry(QRect(at, QSize(78, 72)));
        lab_qd[i] = new QLabel(this);
        lab_qd[i]->setObjectName(QStringLiteral("lab_qd%1").arg(i + 1));
        lab_qd[i]->setTextFormat(Qt::PlainText);
        lab_qd[i]->setAlignment(Qt::AlignCenter);
        lab_qd[i]->setFont(pixelFont(QStringLiteral("Times New Roman"), 56, true));
        lab_qd[i]->setStyleSheet(looks::sheet(Look::DeviceTestStationDigit));
        lab_qd[i]->setGeometry(QRect(at, QSize(78, 72)));
        RxLabel[i] = new QLabel(QStringLiteral("端口%1").arg(i + 1), this);
        RxLabel[i]->setObjectName(QStringLiteral("RxLabel%1").arg(i + 1));
        RxLabel[i]->setAlignment(Qt::AlignCenter);
        RxLabel[i]->setFont(pixelFont(QStringLiteral("黑体"), 24, true));
        RxLabel[i]->setStyleSheet(looks::sheet(Look::TextWhiteOnShow));
        RxLabel[i]->setGeometry(at.x() - 31, at.y() + 80, 140, 32);
    }
    const int bottom = 696;
    // Lit while the test is running (see render()).
    Shape_qdcs = new StationLamp(this);
    Shape_qdcs->setObjectName(QStringLiteral("Shape_qdcs"));
    Shape_qdcs->setGeometry(40, bottom + 2, 30, 30);
    Button3 = makeButton(this, "Button3", QStringLiteral("扫描开始"), QRect(90, bottom, 110, 34));
    Button4 = makeButton(this, "Button4", QStringLiteral("扫描停止"), QRect(210, bottom, 110, 34));
    auto *jcfzCaption = new QLabel(QStringLiteral("基础分："), this);
    jcfzCaption->setFont(pixelFont(QStringLiteral("黑体"), 18));
    jcfzCaption->setStyleSheet(looks::sheet(Look::TextWhiteOnShow));
    jcfzCaption->setGeometry(370, bottom, 80, 34);
    ed_jcfz = new QLineEdit(this);
    ed_jcfz->setObjectName(QStringLiteral("ed_jcfz"));
    ed_jcfz->setGeometry(450, bottom + 2, 90, 30);
    ed_jcfz->setFont(pixelFont(QStringLiteral("Liberation Sans"), 18));
    Button19 = makeButton(this, "Button19", QStringLiteral("刷新基础分值"), QRect(550, bottom, 140, 34));
    Button18 = makeButton(this, "Button18", QStringLiteral("退 出"), QRect(894, bottom, 100, 34));

    lab_serial = new QLabel(this);
    lab_serial->setObjectName(QStringLiteral("lab_serial"));
    lab_serial->setTextFormat(Qt::PlainText);
    lab_serial->setFont(pixelFont(QStringLiteral("黑体"), 16));
    lab_serial->setStyleSheet(looks::sheet(Look::DeviceTestSerialLine));
    lab_serial->setGeometry(40, 650, 944, 30);

    auto *holdersCaption = new QLabel(QStringLiteral("站点占用"), this);
    holdersCaption->setFont(pixelFont(QStringLiteral("黑体"), 18, true));
    holdersCaption->setStyleSheet(looks::sheet(Look::TextWhiteOnShow));
    holdersCaption->setGeometry(816, 96, 202, 28);
    lst_zdzy = new QListWidget(this);
    lst_zdzy->setObjectName(QStringLiteral("lst_zdzy"));
    lst_zdzy->setFocusPolicy(Qt::NoFocus); // keys stay with the screen (Delete frees)
    lst_zdzy->setGeometry(816, 126, 202, 470);
    lst_zdzy->setFont(pixelFont(QStringLiteral("黑体"), 12));
    lst_zdzy->setTextElideMode(Qt::ElideNone); // a long (IPv6) address scrolls
    // One item per station, filled by showHolders(). Row index equals station minus one, which
    // freeSelectedStation() relies on.
    for (int st = 1; st <= 12; ++st)
        lst_zdzy->addItem(QString());
    but_shifang = makeButton(this, "but_shifang", QStringLiteral("释放站点"), QRect(861, 604, 112, 34));
    connect(but_shifang, &QPushButton::clicked, this, &DeviceTestScreen::freeSelectedStation);
    connect(lst_zdzy, &QListWidget::currentRowChanged, this, [this] { showHolders(); });
    // Queued because the registry emits changed() on whichever thread made the change, and this
    // slot touches widgets.
    if (ctx.stations)
        connect(ctx.stations, &StationRegistry::changed, this, [this] { showHolders(); }, Qt::QueuedConnection);

    // The station check: every source on one table over the lamps.
    Panel_jc = new QWidget(this);
    Panel_jc->setObjectName(QStringLiteral("Panel_jc"));
    Panel_jc->setGeometry(30, 96, 776, 548);
    Panel_jc->setAutoFillBackground(true);
    // All 12×5 items are created here, so showCheck() can set text through item(r, c) without
    // checking for null.
    tbl_jc = new QTableWidget(12, 5, Panel_jc);
    tbl_jc->setObjectName(QStringLiteral("tbl_jc"));
    tbl_jc->setGeometry(0, 0, 776, 500);
    tbl_jc->setFocusPolicy(Qt::NoFocus);
    tbl_jc->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl_jc->setSelectionMode(QAbstractItemView::NoSelection);
    tbl_jc->setHorizontalHeaderLabels({QStringLiteral("台号"), QStringLiteral("队名"), QStringLiteral("连接"),
                                       QStringLiteral("按键"), QStringLiteral("状态")});
    tbl_jc->verticalHeader()->hide();
    tbl_jc->setFont(pixelFont(QStringLiteral("黑体"), 15));
    tbl_jc->horizontalHeader()->setFont(pixelFont(QStringLiteral("黑体"), 15, true));
    tbl_jc->setColumnWidth(0, 50);
    tbl_jc->setColumnWidth(1, 150);
    tbl_jc->setColumnWidth(2, 380);
    tbl_jc->setColumnWidth(3, 70);
    tbl_jc->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < 12; ++r) {
        tbl_jc->setRowHeight(r, 40);
        for (int c = 0; c < 5; ++c) {
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(c == 1 || c == 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            tbl_jc->setItem(r, c, item);
        }
    }
    lab_jc = new QLabel(Panel_jc);
    lab_jc->setObjectName(QStringLiteral("lab_jc"));
    lab_jc->setTextFormat(Qt::PlainText);
    lab_jc->setFont(pixelFont(QStringLiteral("黑体"), 15));
    lab_jc->setGeometry(0, 508, 620, 36);
    but_jcbg = makeButton(Panel_jc, "but_jcbg", QStringLiteral("保存检测报告"), QRect(636, 508, 140, 36));
    // takeFocus() after each click hands keyboard focus back to the screen.
    connect(but_jcbg, &QPushButton::clicked, this, [this] {
        saveCheckReport();
        takeFocus();
    });
    but_jc = makeButton(this, "but_jc", QStringLiteral("指示灯"), QRect(720, bottom, 110, 34));
    connect(but_jc, &QPushButton::clicked, this, [this] {
        // Toggles the panel; the button's caption names what a click will show next.
        setCheckShown(Panel_jc->isHidden());
        takeFocus();
    });
    // A second connection to the same signal, so the table is redrawn as well as the holder list.
    if (ctx.stations)
        connect(ctx.stations, &StationRegistry::changed, this, [this] { showCheck(); }, Qt::QueuedConnection);
    // Presses that no round takes (a buzzpad's "ANSWER", a phone's press)
    // light the lamps while the test runs.
    if (ctx.gate)
        connect(ctx.gate, &BuzzGate::idlePressed, this, &DeviceTestScreen::takeIdlePresses, Qt::QueuedConnection);

    memo_qdjg = new QPlainTextEdit(this);
    memo_qdjg->setObjectName(QStringLiteral("memo_qdjg"));
    memo_qdjg->setReadOnly(true);
    memo_qdjg->setFocusPolicy(Qt::NoFocus);
    memo_qdjg->setGeometry(40, 20, 330, 90);
    memo_qdjg->setFont(pixelFont(QStringLiteral("monospace"), 14));
    // The raw frame view starts hidden; Shift+V toggles it.
    memo_qdjg->hide();

    // The hidden score-board test row: one digit display per station.
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("Panel_jfp"));
    row->setGeometry(0, 600, 1024, 40);
    row->hide();
    Button5 = makeButton(row, "Button5", QStringLiteral("记分屏调试"), QRect(0, 0, 80, 30));
    for (int i = 0; i < 12; ++i) {
        scoreEdits[i] = new QLineEdit(row);
        scoreEdits[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        scoreEdits[i]->setGeometry(84 + i * 78, 0, 34, 30);
        scoreButtons[i] = makeButton(row, "", QStringLiteral("发送分数"), QRect(120 + i * 78, 0, 40, 30));
        scoreButtons[i]->setObjectName(QStringLiteral("Button%1").arg(6 + i));
        // i is captured by value, so each button sends the score of its own station, i+1.
        connect(scoreButtons[i], &QPushButton::clicked, this, [this, i] { sendBoardScore(i + 1); });
    }

    // The screen has its own link with the test-screen frame matcher. No decoder is set, so each
    // outcome arrives empty.
    link = new SerialLink(FrameMatcher::testScreen(), this);
    // handleFrame takes only the frame; the outcome argument is dropped.
    connect(link, &SerialLink::frameReceived, this, &DeviceTestScreen::handleFrame);
    connect(link, &SerialLink::stateChanged, this, [this] { showLinkState(); });
    connect(Button3, &QPushButton::clicked, this, &DeviceTestScreen::startTest);
    connect(Button4, &QPushButton::clicked, this, &DeviceTestScreen::stopTest);
    connect(Button19, &QPushButton::clicked, this, &DeviceTestScreen::sendBaseScore);
    connect(Button18, &QPushButton::clicked, this, [this] { closeScreen(); });
}

DeviceTestScreen::~DeviceTestScreen()
{
    // Unhooks the router's test sink so it no longer points at this screen. Closing the link stops
    // any further frames from the old line.
    if (ctx().buzzRouter)
        ctx().buzzRouter->setTestSink(nullptr);
    link->close();
}

QStringList DeviceTestScreen::portMap() const
{
    QStringList map;
    // Entry p-1 is the configured station setting for wired port p.
    for (int p = 1; p <= 12; ++p)
        map << ctx().settings.portStation(p);
    return map;
}

bool DeviceTestScreen::onShow()
{
    placeOnStage();
    showBackground({});
    rules.show(portMap());
    memo_qdjg->hide();
    memo_qdjg->clear();
    ed_jcfz->setText(ctx().settings.baseScoreText().trimmed());
    m_teamCount = ctx().settings.teamCount();
    render();
    showHolders();
    if (ctx().buzzRouter)
        ctx().buzzRouter->setTestSink(this);
    // The device comes from "串口设备"; "串口端口" (a COM number) names none here.
    link->open(ctx().settings.serialDevice(), SerialLink::kTestScreenBaud);
    showLinkState();
    // From here on, takeIdlePresses() lights lamps. Presses the gate collected before this point
    // are drained on the next line and ignored.
    m_shown = true;
    if (ctx().gate)
        ctx().gate->takeIdlePresses(); // what came before the screen does not count
    setCheckShown(true);
    takeFocus();
    return true;
}

void DeviceTestScreen::onClose()
{
    m_shown = false;
    rules.stop();
    if (ctx().buzzRouter)
        ctx().buzzRouter->setTestSink(nullptr);
    link->close(); // frames still being written go out first (up to 200 ms)
}

void DeviceTestScreen::render()
{
    for (int i = 0; i < 12; ++i) {
        // Lamps and digit labels follow rules by station number 1..12; showCheck() then rebuilds
        // the table from the same state.
        qd[i]->setLit(rules.lit(i + 1));
        lab_qd[i]->setText(rules.portLabel(i + 1));
    }
    Shape_qdcs->setLit(rules.running());
    showCheck();
}

void DeviceTestScreen::takeIdlePresses()
{
    if (!ctx().gate)
        return;
    bool any = false;
    // Presses are drained from the gate even while the screen is hidden, so they do not pile up
    // and light lamps later. Only while the screen is shown do they reach rules.
    for (const auto &[station, source] : ctx().gate->takeIdlePresses()) {
        if (!m_shown)
            continue;
        // Phone maps to Phone and Serial to Wired; any other source counts as Network.
        const StationLink via = source == BuzzSource::Phone    ? StationLink::Phone
                                : source == BuzzSource::Serial ? StationLink::Wired
                                                               : StationLink::Network;
        // press() comes before || any, so every press reaches rules even after an earlier one
        // already returned true.
        any = rules.press(station, via) || any;
    }
    if (any)
        render();
}

QList<StationCheckRow> DeviceTestScreen::checkRows() const
{
    StationCheck::Input in;
    in.teamCount = m_teamCount;
    // Team names are read from the scores file each time the table is rebuilt.
    in.teams = ScoreFile(ctx().folder.scoresIni()).teamNames(m_teamCount);
    if (ctx().stations)
        in.holds = ctx().stations->holds();
    for (int s = 1; s <= 12; ++s) {
        // A station's wired port is the lowest port 1..12 whose mapping names it, or 0 if none
        // does. If ports 3 and 7 both map to station 2, station 2 gets port 3.
        int port = 0;
        for (int p = 1; p <= 12 && !port; ++p)
            if (rules.stationOfPort(p) == s)
                port = p;
        in.wiredPorts << port;
        in.lit << rules.lit(s);
        in.litVia << rules.litVia(s);
    }
    // This is the configured device even while the port is not open, so the table shows wired
    // links whatever the serial state.
    in.wiredLine = link->device();
    in.budgetMs = settle::kCapMs;
    return StationCheck::rows(in);
}

void DeviceTestScreen::showCheck()
{
    // Skips drawing until the table and the link both exist, since the constructor creates them
    // partway through.
    if (!tbl_jc || !link)
        return;
    const QList<StationCheckRow> rows = checkRows();
    for (int r = 0; r < 12; ++r) {
        // rows.size() is the clamped team count, so rows beyond it are hidden.
        tbl_jc->setRowHidden(r, r >= rows.size());
        if (r >= rows.size())
            continue;
        const StationCheckRow &row = rows[r];
        tbl_jc->item(r, 0)->setText(QStringLiteral("%1号").arg(row.station));
        tbl_jc->item(r, 1)->setText(row.team);
        tbl_jc->item(r, 2)->setText(StationCheck::linkText(row));
        // The press column is the station's lamp.
        QTableWidgetItem *lamp = tbl_jc->item(r, 3);
        lamp->setText(row.pressed ? stationLinkName(row.pressedVia) : QStringLiteral("未按"));
        lamp->setBackground(row.pressed ? kLime : kRed);
        QTableWidgetItem *state = tbl_jc->item(r, 4);
        state->setText(StationCheck::stateText(row.state));
        using S = StationCheckRow::State;
        // Green for Ready and black for NoPress; OutsideBudget and NotConnected are dark red.
        state->setForeground(row.state == S::Ready ? QColor(0, 128, 0) : row.state == S::NoPress ? QColor(Qt::black) : QColor(192, 0, 0));
    }
    QString head = StationCheck::summary(rows);
    // The instruction hint is added only while the test is not running.
    if (!rules.running())
        head += QStringLiteral("（按空格或“扫描开始”后请各队依次按抢答器）");
    lab_jc->setText(head);
}

bool DeviceTestScreen::saveCheckReport()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The report path is derived from the same timestamp that stamps every row.
    const QString path = ctx().folder.stationCheckReport(now);
    CrewRecordFile file(QStringLiteral("检测报告"), StationCheck::reportHeader());
    const QList<StationCheckRow> rows = checkRows();
    // On failure the error goes to the label and, if a dialog service exists, to an error dialog;
    // then false is returned.
    if (!file.append(path, StationCheck::reportRows(rows, now))) {
        lab_jc->setText(file.lastError());
        if (ctx().dialogs)
            ctx().dialogs->error(file.lastError());
        return false;
    }
    const QString text = QStringLiteral("检测报告已保存：%1（%2）").arg(QDir::toNativeSeparators(path), StationCheck::summary(rows));
    lab_jc->setText(text);
    if (ctx().messages)
        ctx().messages->post(ShowMessage::Level::Notice, QStringLiteral("设备检测"), text);
    return true;
}

void DeviceTestScreen::setCheckShown(bool shown)
{
    Panel_jc->setVisible(shown);
    // raise() puts the panel above the lamps and labels, which were created earlier.
    if (shown)
        Panel_jc->raise();
    but_jc->setText(shown ? QStringLiteral("指示灯") : QStringLiteral("检测表"));
    showCheck();
}

void DeviceTestScreen::showHolders()
{
    const QList<StationHold> holds = ctx().stations ? ctx().stations->holds() : QList<StationHold>();
    const QDate today = QDate::currentDate();
    for (int i = 0; i < 12 && i < lst_zdzy->count(); ++i) {
        StationHold h;
        h.station = i + 1;
        // Without a registry, holds is empty and each entry stays a free hold that carries only
        // its station number.
        if (i < holds.size())
            h = holds[i];
        QListWidgetItem *item = lst_zdzy->item(i);
        const QString text = DeviceTest::holderText(h, today);
        // Newlines become Unicode line separators so a list item shows several lines. Its size
        // hint is set next.
        item->setText(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator));
        // Room for every line, with the height of the Chinese fallback font
        // (taller than the metrics of the face asked for).
        const int lines = int(text.count(QLatin1Char('\n'))) + 1;
        // Width comes from the last line only. Height is 1.5× the font height per line, plus 4 px:
        // three lines at height 16 give 3×24+4 = 76.
        item->setSizeHint(QSize(lst_zdzy->fontMetrics().horizontalAdvance(text.section(QLatin1Char('\n'), -1)),
                                lines * (lst_zdzy->fontMetrics().height() * 3 / 2) + 4));
        // Gray for a free station, black for an online holder, dark red for an offline one.
        item->setForeground(h.isFree() ? QColor(Qt::gray) : h.online ? QColor(Qt::black) : QColor(160, 0, 0));
    }
    showCheck();
    const int row = lst_zdzy->currentRow();
    // Enabled only when the selected row is a held station. Without a registry holds is empty, so
    // the button stays disabled.
    but_shifang->setEnabled(row >= 0 && row < holds.size() && !holds[row].isFree());
}

void DeviceTestScreen::freeSelectedStation()
{
    const int row = lst_zdzy->currentRow();
    // Row index plus one is the station. The registry's free() clears it, emits changed() and
    // freeRequested(), and the former holder's transport drops it.
    if (row >= 0 && ctx().stations)
        ctx().stations->free(row + 1);
    showHolders();
    takeFocus();
}

void DeviceTestScreen::showLinkState()
{
    QString text;
    switch (link->state()) {
    case SerialLink::State::Off:
        // Off with a device name means open() was asked, but the link has not reported a state
        // yet.
        text = link->device().isEmpty() ? QStringLiteral("有线抢答器：未设置串口设备（[系统设置] 串口设备），只测试网络抢答器")
                                        : QStringLiteral("有线抢答器：正在打开串口 %1").arg(link->device());
        break;
    default:
        text = QStringLiteral("有线抢答器：") + SerialLink::message(link->state(), link->device());
        break;
    }
    lab_serial->setText(text);
}

void DeviceTestScreen::startTest()
{
    // Starting takes the current port map and clears the hex view of the last frame.
    rules.start(portMap());
    memo_qdjg->clear();
    render();
}

void DeviceTestScreen::stopTest()
{
    rules.stop();
    render();
}

void DeviceTestScreen::testPress(int station)
{
    // Redraws only when rules report a change for that station.
    if (rules.networkPress(station))
        render();
}

void DeviceTestScreen::handleFrame(const MatchedFrame &frame)
{
    // Every frame's hex is shown, even when rules light nothing for it; frameHandled carries the
    // same text.
    memo_qdjg->setPlainText(hexText(frame.bytes));
    if (!rules.wiredFrame(frame.bytes).isEmpty())
        render();
    emit frameHandled(hexText(frame.bytes));
}

void DeviceTestScreen::sendBaseScore()
{
    // Nothing is sent when baseScoreOrder gives no value or there is no broadcaster.
    const auto text = DeviceTest::baseScoreOrder(ed_jcfz->text(), m_teamCount);
    if (text && ctx().broadcaster)
        ctx().broadcaster->broadcast(NetRecord::command(QStringLiteral("ORDER"), *text));
    takeFocus();
}

void DeviceTestScreen::sendBoardScore(int station)
{
    // station comes from the button lambda (1..12). write() sends nothing and returns false while
    // the port is not open.
    link->write(scoreBoardFrame(station, scoreEdits[station - 1]->text()));
}

bool DeviceTestScreen::handleKey(QKeyEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    // Typing in the base-score box is not a command.
    if (ed_jcfz->hasFocus() && e->key() != Qt::Key_Escape)
        return false;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (e->key()) {
    case Qt::Key_Space:
        // Holding Space would flip between start and stop; auto-repeats are consumed without
        // toggling.
        if (e->isAutoRepeat())
            return true;
        rules.running() ? stopTest() : startTest();
        return true;
    case Qt::Key_V:
        // Plain V is passed on; only Shift+V toggles the frame view.
        if (!shift)
            return false;
        memo_qdjg->setVisible(memo_qdjg->isHidden());
        memo_qdjg->raise();
        return true;
    case Qt::Key_Escape:
        closeScreen();
        return true;
    case Qt::Key_Delete:
        // Delete frees the list's current station. The list takes no focus, so this key reaches
        // the screen.
        freeSelectedStation();
        return true;
    default:
        return false;
    }
}
