#pragma once
// "手机加入": the stage screen from which phones join the show. It shows the
// page address on the venue network with its QR code (the show token in it),
// beside it the QR code of the live scoreboard (the read-only token), and the
// stations 1..N with their team names and who holds each (phone, buzzpad,
// wired box or free; online or not). The operator selects a station with the
// arrow keys (or a click) and frees it with Delete; Esc closes.
#include "host/kit/show_screen.h"

#include <QImage>
#include <QStringList>
#include <functional>

class QLabel;
class QListWidget;
struct StationHold;

// A QR code drawn square and crisp at any size, with its quiet zone.
class QrView : public QWidget {
    Q_OBJECT
public:
    explicit QrView(QWidget *parent = nullptr);
    // modules: one pixel per module, dark pixels are dark modules; a null
    // image shows an empty white square.
    void setModules(const QImage &modules);
    const QImage &modules() const { return m_modules; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage m_modules;
};

// What the screen shows of the web server; filled by the program start.
struct JoinAddresses {
    bool running = false;   // false: the pages are off or the port is taken
    QString problem;        // why not running, shown instead of the codes
    QString pageUrl;        // http://<venue address>:<port>/?k=<token>
    QString boardUrl;       // http://<venue address>:<port>/board?k=<board token>
    QStringList otherHosts; // further addresses of this machine, as "http://addr:port"
};

class JoinScreen : public ShowScreen {
    Q_OBJECT
public:
    explicit JoinScreen(AppContext &ctx, QWidget *parent = nullptr);

    bool onShow() override;
    void onClose() override;

    // Where the addresses come from (read on every show).
    void setAddressSource(std::function<JoinAddresses()> source) { m_source = std::move(source); }
    // How a text becomes QR modules (see QrView::setModules).
    void setEncoder(std::function<QImage(const QString &)> encoder) { m_encoder = std::move(encoder); }

    // The station shown in row i of the list (0 = none).
    int stationAt(int row) const;
    int selectedStation() const;
    void selectStation(int station);
    // Frees the selected station (Delete).
    void freeSelected();
    // What a row says about who holds a station.
    static QString holderText(const StationHold &hold);

    QLabel *titleLabel = nullptr;
    QrView *pageCode = nullptr;       // qr_page
    QrView *boardCode = nullptr;      // qr_board
    QLabel *pageCaption = nullptr;
    QLabel *boardCaption = nullptr;
    QLabel *pageAddress = nullptr;    // lab_address
    QLabel *boardAddress = nullptr;   // lab_board
    QLabel *otherAddresses = nullptr; // lab_others
    QListWidget *stationList = nullptr; // list_stations
    QLabel *helpLine = nullptr;

protected:
    bool handleKey(QKeyEvent *e) override;
    void paintBackground(QPainter &p) override;

private:
    void refreshStations();
    int m_teamCount = 0;
    QStringList m_teamNames;
    std::function<JoinAddresses()> m_source;
    std::function<QImage(const QString &)> m_encoder;
    QMetaObject::Connection m_registryLink;
};
