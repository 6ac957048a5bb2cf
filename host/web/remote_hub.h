#pragma once
// RemoteHub: the presenter's remote pages on the show model. It keeps which
// page controls (one at a time), runs the controller's presses through the
// remote's command table and sends every page the cue card whenever the show
// changes.
//
// Protocol (JSON text frames):
//   page -> host  {"t":"cmd","cmd":NAME,"id":N[,"station":S]}   a button
//                 {"t":"cmd","cmd":"mark","id":N,"station":S,"mark":1|0|-1}
//                                                   a team's answer marked
//                 {"t":"take"}                                    take over control
//   host -> page  {"t":"state","control":"mine"|"other"|"none",
//                  "ack":N (the controller's command N has run or was refused),
//                  "ok":bool, "taken":true (control was just taken away),
//                  "card":{...} (remote::cueCard)}
// A press from a page that does not control, a name the table does not know,
// a station out of range or a command the screen on top does not take now
// changes nothing (written to the program's log); the controller still gets
// its "ack" so its button stops waiting.
//
// GUI thread: the web server hands frames over and takes replies by queued
// calls (send()).
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>

class ShowModel;
class WebServer;

class RemoteHub : public QObject {
    Q_OBJECT
public:
    explicit RemoteHub(ShowModel &model, QObject *parent = nullptr);

    // A page connected: it controls when no page does.
    void open(quint64 client);
    void close(quint64 client);
    void receive(quint64 client, const QByteArray &frame);

    // Serves the remote on the web server (before it starts): the third token
    // kind "remote", the page /remote?k=TOKEN3 and its sockets, relayed here.
    // The token is made at each start and appears only in remoteUrl(), which
    // only the operator's console (or the control screen on request) shows.
    void attach(WebServer &server);
    static QString remoteUrl(const WebServer &server, const QString &address);
    // The address on the venue network (empty: the pages are off).
    static QString venueRemoteUrl(const WebServer *server);

    quint64 controller() const { return m_controller; }
    int pages() const { return int(m_clients.size()); }

signals:
    // One frame for one page.
    void send(quint64 client, const QByteArray &frame);

private:
    void push(quint64 only = 0, qint64 ack = -1, bool ok = false, quint64 taken = 0);
    void schedulePush();
    QByteArray frameFor(quint64 client, const QJsonObject &card, qint64 ack, bool ok, bool taken) const;

    ShowModel &m_model;
    QList<quint64> m_clients;
    quint64 m_controller = 0;
    QTimer m_pushTimer;
};
