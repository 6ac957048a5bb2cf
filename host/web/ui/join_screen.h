#pragma once
// "手机加入": the stage screen from which phones join the show. It shows the
// page address on the venue network with its QR code (the show token in it),
// beside it the QR code of the live scoreboard (the read-only token), and the
// stations 1..N with their team names and who holds each (phone, buzzpad,
// wired box or free; online or not). The operator selects a station with the
// arrow keys (or a click) and frees it with Delete; Esc closes.
#include "host/kit/show_screen.h"

#include "host/web/qr_code.h"

#include <QStringList>

class QLabel;
class QListWidget;
class WebServer;
struct StationHold;

// A QR code drawn square and crisp at any size, with its quiet zone.
class QrView : public QWidget {
    Q_OBJECT
public:
    explicit QrView(QWidget *parent = nullptr);
    // A null matrix shows an empty white square.
    void setModules(const QrMatrix &modules);
    const QrMatrix &modules() const { return m_modules; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QrMatrix m_modules;
};

// The addresses the screen shows.
struct JoinLinks {
    QString pageUrl;        // http://<venue address>:<port>/?k=<token>; empty: pages off
    QString boardUrl;       // http://<venue address>:<port>/board?k=<board token>
    QStringList otherUrls;  // the page on the machine's other addresses
};

class JoinScreen : public ShowScreen {
    Q_OBJECT
public:
    explicit JoinScreen(AppContext &ctx, QWidget *parent = nullptr);

    bool onShow() override;
    void onClose() override;

    // The pages' server (null: the pages are off); problem says why when it
    // could not start. Read on every show.
    void setServer(WebServer *server, const QString &problem = {});
    // The addresses of the server on this machine's networks (the venue
    // network first).
    static JoinLinks links(const WebServer *server);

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
    WebServer *m_server = nullptr;
    QString m_problem;
    QMetaObject::Connection m_registryLink;
};
