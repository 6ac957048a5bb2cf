#pragma once
// Who holds each station: the one record of which connection or device
// speaks for stations 1..12 (a buzzpad over TCP, a phone over the web, the
// wired box), from which address, since when, and whether it is online now.
// The transports claim and release here; the device test screen, the join
// screen and the console show it; the operator frees a station here, and the
// transport that held it is told (freeRequested) and drops the holder.
//
// A station belongs to the first live holder that claims it until that holder
// releases it or the operator frees it. A phone keeps its station while it is
// offline (a Wi-Fi drop or a reload gets it back by its device id); a TCP
// connection releases its station when it closes.
//
// Joining: new phones take stations only while joining is open (the join
// screen is on the stage, or the operator opened it in the console); the
// web server asks here.
//
// Thread-safe: claims come from the network and web threads. changed() is
// emitted on the thread that made the change; connect views with a queued
// connection.
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QString>
#include <array>

enum class StationLink { None, Network, Wired, Phone };

// "网络" / "有线" / "手机" / "" : the source names of the buzz log and screens.
QString stationLinkName(StationLink link);

struct StationHold {
    int station = 0;
    StationLink link = StationLink::None; // None: free
    QString holder;  // the transport's id of the holding connection or device
    QString address; // peer address as shown to the operator
    QDateTime since;
    bool online = false;
    // A phone's highest recent round trip as the host measured it (what its
    // presses are allowed; ms; -1: not known).
    double roundTripMs = -1;
    bool isFree() const { return link == StationLink::None; }
};
Q_DECLARE_METATYPE(StationHold)

class StationRegistry : public QObject {
    Q_OBJECT
public:
    static constexpr int kStations = 12;
    enum class Claim { Taken, AlreadyHeld, HeldByOther, OutOfRange };

    explicit StationRegistry(QObject *parent = nullptr);

    // Any thread.
    Claim claim(int station, StationLink link, const QString &holder, const QString &address);
    // Releases the station when holder holds it; false otherwise.
    bool release(int station, const QString &holder);
    // Releases every station the holder holds.
    void releaseAll(const QString &holder);
    void setOnline(const QString &holder, bool online);
    StationHold hold(int station) const; // station 0 outside 1..12
    QList<StationHold> holds() const;    // stations 1..12 in order
    // The station a holder holds (0 = none).
    int stationOf(const QString &holder) const;
    bool isHeldBy(int station, const QString &holder) const;

    // The operator frees a station: it becomes free at once and its former
    // holder's transport is told to drop it. False when it was free.
    bool free(int station);

    // Any thread.
    void setJoiningOpen(bool open);
    bool joiningOpen() const;
    // The host-measured round trip of a holder's link (shown to the
    // operator); changed() only when it moved by a millisecond or more.
    void setRoundTrip(const QString &holder, double ms);

signals:
    void changed(int station);
    void joiningChanged(bool open);
    void freeRequested(int station, StationLink link, const QString &holder);

private:
    mutable QMutex m_lock;
    std::array<StationHold, kStations> m_holds;
    bool m_joiningOpen = false;
};
