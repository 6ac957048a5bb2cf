/*
 * Builds the stage screen from which phones join: fixed-position labels, two QrView codes for the
 * join page and the scoreboard, and a list of stations with team names and holders. onShow reads
 * the server given to setServer, encodes both addresses, opens joining in the station registry and
 * connects once to its changed signal; onClose closes joining and drops that connection.
 * refreshStations rebuilds the list from the registry's holds and keeps the selected station.
 * handleKey moves the selection, frees a station or closes the screen.
 */
#include "host/web/ui/join_screen.h"

#include "common/message_log.h"
#include "common/ui/looks.h"
#include "host/show/score_file.h"
#include "host/buzz/station_registry.h"
#include "host/kit/app_context.h"
#include "host/kit/fonts.h"
#include "host/web/join_address.h"
#include "host/web/web_server.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>

namespace {
// Stage layout: two codes side by side on the left, the stations on the right.
constexpr int kCodeSide = 300;   // well over a quarter of the 768-pixel stage
// Captions sit 42 pixels above kCodeTop; the codes and the station list start at it.
constexpr int kCodeTop = 120;
constexpr int kPageCodeLeft = 30;
// 30 + 300 ends the first code at 330, leaving a 20-pixel gap before the second.
constexpr int kBoardCodeLeft = 350;
// The second code ends at 650, so the list starts 22 pixels to its right and, at 330 wide, ends at
// 1002 within the 1024-pixel title width.
constexpr int kListLeft = 672;

// Plain text format makes team names and addresses that contain markup characters show exactly as
// typed.
QLabel *makeLabel(QWidget *parent, const char *name, int px, bool bold, const QRect &g,
                  Qt::Alignment align = Qt::AlignCenter)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    l->setFont(pixelFont(QStringLiteral("黑体"), px, bold));
    l->setStyleSheet(looks::sheet(Look::TextWhiteOnShow));
    l->setAlignment(align);
    l->setGeometry(g);
    return l;
}
} // namespace

QrView::QrView(QWidget *parent) : QWidget(parent) {}

void QrView::setModules(const QrMatrix &modules)
{
    m_modules = modules;
    update();
}

void QrView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The code is kept square and centred on the shorter side of the widget; the white square
    // alone also stands for a null matrix.
    const int side = std::min(width(), height());
    const QRect square((width() - side) / 2, (height() - side) / 2, side, side);
    p.fillRect(square, Qt::white);
    if (m_modules.isNull())
        return;
    // Four modules of quiet zone on each side; whole device pixels per module
    // where the size allows, so every module is sharp.
    const int n = m_modules.size;
    const int total = n + 8;
    const qreal scale = devicePixelRatioF();
    const qreal devSide = side * scale;
    // Module size is a whole number of device pixels, at least one, converted back to logical
    // units. For example, side 300 at ratio 1 with 25 modules gives total 33, floor(300/33) = 9,
    // used 225 and an origin 37.5 in, which leaves at least four modules of quiet zone. At ratio 2
    // the same gives 18 device pixels, still 9 logical.
    const qreal module = std::max<qreal>(1.0, std::floor(devSide / total)) / scale;
    const qreal used = module * n;
    const QPointF origin(square.x() + (side - used) / 2.0, square.y() + (side - used) / 2.0);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (m_modules.at(x, y))
                p.drawRect(QRectF(origin.x() + x * module, origin.y() + y * module, module, module));
}

JoinScreen::JoinScreen(AppContext &ctx, QWidget *parent)
    : ShowScreen(ctx, ScreenId::Join, QStringLiteral("手机加入"), parent)
{
    addBackgroundPicture(QStringLiteral("Image1"));
    focusHolder();

    titleLabel = makeLabel(this, "lab_title", 40, true, QRect(0, 14, 1024, 56));
    titleLabel->setText(QStringLiteral("手机加入"));

    pageCaption = makeLabel(this, "lab_page", 24, true, QRect(kPageCodeLeft, kCodeTop - 42, kCodeSide, 36));
    pageCaption->setText(QStringLiteral("扫码抢答"));
    pageCode = new QrView(this);
    pageCode->setObjectName(QStringLiteral("qr_page"));
    pageCode->setGeometry(kPageCodeLeft, kCodeTop, kCodeSide, kCodeSide);

    boardCaption = makeLabel(this, "lab_boardcap", 24, true, QRect(kBoardCodeLeft, kCodeTop - 42, kCodeSide, 36));
    boardCaption->setText(QStringLiteral("实时比分"));
    boardCode = new QrView(this);
    boardCode->setObjectName(QStringLiteral("qr_board"));
    boardCode->setGeometry(kBoardCodeLeft, kCodeTop, kCodeSide, kCodeSide);

    // The address labels start 14 pixels below the codes, at 434, and stack at 434, 504 and 558 in
    // 640-pixel bands under both codes.
    const int below = kCodeTop + kCodeSide + 14;
    pageAddress = makeLabel(this, "lab_address", 24, true, QRect(20, below, 640, 64));
    pageAddress->setWordWrap(true);
    boardAddress = makeLabel(this, "lab_board", 16, false, QRect(20, below + 70, 640, 48));
    boardAddress->setWordWrap(true);
    otherAddresses = makeLabel(this, "lab_others", 16, false, QRect(20, below + 124, 640, 90));
    otherAddresses->setWordWrap(true);
    otherAddresses->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto *listCaption = makeLabel(this, "lab_stations", 24, true, QRect(kListLeft, kCodeTop - 42, 330, 36));
    listCaption->setText(QStringLiteral("台号"));
    stationList = new QListWidget(this);
    stationList->setObjectName(QStringLiteral("list_stations"));
    stationList->setGeometry(kListLeft, kCodeTop, 330, 540);
    // The list never takes keyboard focus, so the arrow keys reach handleKey, which moves the
    // current row itself.
    stationList->setFocusPolicy(Qt::NoFocus);
    stationList->setSelectionMode(QAbstractItemView::SingleSelection);
    stationList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stationList->setFont(pixelFont(QStringLiteral("黑体"), 19));
    stationList->setFrameShape(QFrame::NoFrame);
    QPalette pal = stationList->palette();
    pal.setColor(QPalette::Base, QColor(30, 4, 14, 200));
    pal.setColor(QPalette::Text, Qt::white);
    pal.setColor(QPalette::Highlight, QColor(255, 214, 102));
    pal.setColor(QPalette::HighlightedText, QColor(90, 10, 18));
    stationList->setPalette(pal);
    // The viewport fills itself with the palette's translucent Base colour.
    stationList->viewport()->setAutoFillBackground(true);

    helpLine = makeLabel(this, "lab_help", 16, false, QRect(0, 730, 1024, 30));
    helpLine->setText(QStringLiteral("↑↓ 选择台号　Delete 释放所选台号　Esc 返回"));
}

void JoinScreen::paintBackground(QPainter &p)
{
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(110, 14, 28));
    g.setColorAt(1, QColor(24, 2, 10));
    p.fillRect(rect(), g);
}

bool JoinScreen::onShow()
{
    placeOnStage();
    showBackground({});

    const JoinLinks a = links(m_server);
    // The join address alone decides whether the pages are on; when it is empty neither code nor
    // address is shown, only the reason.
    const bool on = !a.pageUrl.isEmpty();
    pageCode->setModules(on ? qrEncode(a.pageUrl) : QrMatrix());
    boardCode->setModules(on ? qrEncode(a.boardUrl) : QrMatrix());
    if (on) {
        pageAddress->setText(a.pageUrl);
        boardAddress->setText(QStringLiteral("比分页：") + a.boardUrl);
        otherAddresses->setText(a.otherUrls.isEmpty()
                                    ? QString()
                                    : QStringLiteral("连不上时可试本机的其他地址：\n") + a.otherUrls.join(QStringLiteral("\n")));
    } else {
        // The reason passed to setServer is shown when there is one; otherwise a generic text
        // points to the port setting.
        pageAddress->setText(m_problem.isEmpty() ? QStringLiteral("手机网页未开启（[网络设置] 网页端口为 0 或端口无法使用）") : m_problem);
        boardAddress->clear();
        otherAddresses->clear();
    }

    m_teamCount = 0;
    try {
        // A count of 15 is taken as 12; free stations above the count are left out of the list.
        m_teamCount = std::clamp(ctx().settings.teamCount(), 0, 12);
    } catch (const ConversionError &) {
        m_teamCount = 0; // the list still shows every held station
    }
    // Team names are read from the scores file on every show, so renamed teams appear the next
    // time the screen opens.
    m_teamNames = ScoreFile(ctx().folder.scoresIni()).teamNames(StationRegistry::kStations);
    // While the codes are on the stage, new phones may take stations.
    if (ctx().stations)
        ctx().stations->setJoiningOpen(true);
    // The connection is made only while m_registryLink is empty, which onClose restores. Being
    // queued, refreshStations runs after the registry's emitting call has returned.
    if (ctx().stations && !m_registryLink)
        m_registryLink = connect(ctx().stations, &StationRegistry::changed, this, [this] { refreshStations(); },
                                 Qt::QueuedConnection);
    refreshStations();
    // A fresh show starts the selection on the first row.
    if (stationList->count() > 0)
        stationList->setCurrentRow(0);
    takeFocus();
    return true;
}

void JoinScreen::setServer(WebServer *server, const QString &problem)
{
    m_server = server;
    m_problem = problem;
}

JoinLinks JoinScreen::links(const WebServer *server)
{
    JoinLinks l;
    // No server, or one that is not listening, leaves every field empty, which onShow reads as the
    // pages being off.
    if (!server || !server->isListening())
        return l;
    const JoinAddresses where = venueAddresses();
    // A machine on no network at all still serves phones through this
    // machine's own browser and relays that reach it on loopback.
    const QString primary = where.primary.isEmpty() ? QStringLiteral("127.0.0.1") : where.primary;
    l.pageUrl = server->joinUrl(primary);
    l.boardUrl = server->boardUrl(primary);
    // Other addresses skip the primary one and stop at three, so four other networks list only the
    // first three.
    for (const QString &other : where.others)
        if (other != primary && l.otherUrls.size() < 3)
            l.otherUrls << server->joinUrl(other);
    return l;
}

void JoinScreen::onClose()
{
    // Joining closes with the screen (also when the console opened it).
    if (ctx().stations)
        ctx().stations->setJoiningOpen(false);
    // Clearing the handle lets the next onShow connect again.
    if (m_registryLink)
        disconnect(m_registryLink);
    m_registryLink = {};
}

QString JoinScreen::holderText(const StationHold &hold)
{
    // Each link kind names the holder and its online state; a value outside these cases yields an
    // empty string.
    switch (hold.link) {
    case StationLink::None:
        return QStringLiteral("空闲");
    case StationLink::Phone:
        return QStringLiteral("手机 · %1").arg(hold.online ? QStringLiteral("在线") : QStringLiteral("离线"));
    case StationLink::Network:
        return QStringLiteral("buzzpad · %1").arg(hold.online ? QStringLiteral("在线") : QStringLiteral("离线"));
    case StationLink::Wired:
        return QStringLiteral("有线 · %1").arg(hold.online ? QStringLiteral("在线") : QStringLiteral("离线"));
    }
    return {};
}

void JoinScreen::refreshStations()
{
    // The selection is kept by station number, not by row, because rows for free stations above
    // the team count come and go.
    const int keep = selectedStation();
    QList<StationHold> holds;
    if (ctx().stations)
        holds = ctx().stations->holds();
    stationList->clear();
    for (int n = 1; n <= StationRegistry::kStations; ++n) {
        StationHold h;
        h.station = n;
        // Holds are indexed by station minus one; a station past the end of the registry's list
        // keeps a default hold with only its number set.
        if (n - 1 < holds.size())
            h = holds[n - 1];
        // Stations above the team count are listed only while someone holds
        // one, so the operator can free it.
        if (n > m_teamCount && h.isFree())
            continue;
        const QString name = n - 1 < m_teamNames.size() ? m_teamNames[n - 1].trimmed() : QString();
        // arg(n, 2) pads the number to two characters, so station 3 reads " 3号"; an empty name or
        // "0" shows a dash.
        QString line = QStringLiteral("%1号  %2").arg(n, 2).arg(name.isEmpty() || name == QLatin1String("0") ? QStringLiteral("—") : name);
        line += QStringLiteral("\n      ") + holderText(h);
        // The holder's address is appended only for a held station that reports one.
        if (!h.isFree() && !h.address.isEmpty())
            line += QStringLiteral("  ") + h.address;
        auto *item = new QListWidgetItem(line, stationList);
        item->setData(Qt::UserRole, n);
        // Free stations are grey, online ones green, and held but offline ones orange.
        item->setForeground(h.isFree() ? QColor(200, 180, 185) : (h.online ? QColor(120, 240, 150) : QColor(255, 170, 120)));
    }
    if (keep > 0)
        selectStation(keep);
}

int JoinScreen::stationAt(int row) const
{
    const QListWidgetItem *item = stationList->item(row);
    // A row outside the list, such as currentRow -1 when nothing is selected, gives 0.
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

int JoinScreen::selectedStation() const { return stationAt(stationList->currentRow()); }

void JoinScreen::selectStation(int station)
{
    // A station not in the list leaves the current row unchanged.
    for (int i = 0; i < stationList->count(); ++i)
        if (stationAt(i) == station) {
            stationList->setCurrentRow(i);
            return;
        }
}

void JoinScreen::freeSelected()
{
    const int n = selectedStation();
    if (n <= 0 || !ctx().stations)
        return;
    // The hold is read before freeing so the notice can name who held the station.
    const StationHold before = ctx().stations->hold(n);
    // A notice is posted only when the registry reports the station freed and a message log
    // exists; the list is rebuilt either way.
    if (ctx().stations->free(n) && ctx().messages)
        ctx().messages->post(ShowMessage::Level::Notice, QStringLiteral("手机加入"),
                             QStringLiteral("%1号台已释放（原为%2）").arg(n).arg(holderText(before)));
    refreshStations();
}

bool JoinScreen::handleKey(QKeyEvent *e)
{
    // Only key presses are handled; releases and other events return false.
    if (e->type() != QEvent::KeyPress)
        return false;
    switch (e->key()) {
    case Qt::Key_Escape:
        closeScreen();
        return true;
    case Qt::Key_Delete:
        freeSelected();
        return true;
    case Qt::Key_Up:
        // Up and Down stop at the first and last rows instead of wrapping, and are still consumed
        // there.
        if (stationList->currentRow() > 0)
            stationList->setCurrentRow(stationList->currentRow() - 1);
        return true;
    case Qt::Key_Down:
        if (stationList->currentRow() + 1 < stationList->count())
            stationList->setCurrentRow(stationList->currentRow() + 1);
        return true;
    default:
        break;
    }
    // Typed characters never reach the focus holder.
    return !e->text().isEmpty();
}
