/*
 * Keeps the twelve station holds in a fixed array under one mutex. Each mutating call changes
 * holds while locked and emits its signals only after the lock is released. That way a directly
 * connected slot can call back into the registry without blocking on the non-recursive QMutex. A
 * free hold keeps only its station number.
 */
#include "host/buzz/station_registry.h"

QString stationLinkName(StationLink link)
{
    switch (link) {
    case StationLink::Network:
        return QStringLiteral("网络");
    case StationLink::Wired:
        return QStringLiteral("有线");
    case StationLink::Phone:
        return QStringLiteral("手机");
    case StationLink::None:
        break;
    }
    return {};
}

StationRegistry::StationRegistry(QObject *parent) : QObject(parent)
{
    // Registered so StationHold and StationLink values can travel through queued connections, such
    // as freeRequested's link argument.
    qRegisterMetaType<StationHold>("StationHold");
    qRegisterMetaType<StationLink>("StationLink");
    // Station numbers are set once here; release() and free() put the number back after clearing a
    // hold.
    for (int i = 0; i < kStations; ++i)
        m_holds[size_t(i)].station = i + 1;
}

StationRegistry::Claim StationRegistry::claim(int station, StationLink link, const QString &holder,
                                              const QString &address)
{
    // Link None is the free marker, so it cannot be claimed. It returns OutOfRange, as do an empty
    // holder and a station outside 1..12.
    if (station < 1 || station > kStations || link == StationLink::None || holder.isEmpty())
        return Claim::OutOfRange;
    {
        QMutexLocker l(&m_lock);
        StationHold &h = m_holds[size_t(station - 1)];
        // When the same holder claims again, nothing changes and no signal is sent if it is online
        // at the same address. Otherwise it comes back online at the new address, while its link
        // and since keep their first values. Any other holder gets HeldByOther.
        if (!h.isFree()) {
            if (h.holder != holder)
                return Claim::HeldByOther;
            if (h.online && h.address == address)
                return Claim::AlreadyHeld;
            h.online = true;
            h.address = address;
        } else {
            h.link = link;
            h.holder = holder;
            h.address = address;
            h.since = QDateTime::currentDateTime();
            h.online = true;
        }
    }
    emit changed(station);
    return Claim::Taken;
}

bool StationRegistry::release(int station, const QString &holder)
{
    if (station < 1 || station > kStations)
        return false;
    {
        QMutexLocker l(&m_lock);
        StationHold &h = m_holds[size_t(station - 1)];
        if (h.isFree() || h.holder != holder)
            return false;
        // Resetting the whole hold also drops since, address and roundTripMs; the station number
        // is restored on the next line.
        h = StationHold();
        h.station = station;
    }
    emit changed(station);
    return true;
}

void StationRegistry::releaseAll(const QString &holder)
{
    // Every station is tried; release() quietly returns false for those the holder does not hold.
    for (int s = 1; s <= kStations; ++s)
        release(s, holder);
}

void StationRegistry::setOnline(const QString &holder, bool online)
{
    // Stations that actually changed are collected under the lock and signalled after it. Holds
    // already in the requested online state emit nothing.
    QList<int> touched;
    {
        QMutexLocker l(&m_lock);
        for (StationHold &h : m_holds)
            if (!h.isFree() && h.holder == holder && h.online != online) {
                h.online = online;
                touched << h.station;
            }
    }
    for (int s : touched)
        emit changed(s);
}

StationHold StationRegistry::hold(int station) const
{
    if (station < 1 || station > kStations)
        return {};
    QMutexLocker l(&m_lock);
    return m_holds[size_t(station - 1)];
}

QList<StationHold> StationRegistry::holds() const
{
    QMutexLocker l(&m_lock);
    // Returns a copy taken under the lock, so callers see all twelve holds as they were at one
    // moment.
    return QList<StationHold>(m_holds.begin(), m_holds.end());
}

int StationRegistry::stationOf(const QString &holder) const
{
    QMutexLocker l(&m_lock);
    // Scans in station order, so a holder that holds several stations gets the lowest one.
    for (const StationHold &h : m_holds)
        if (!h.isFree() && h.holder == holder)
            return h.station;
    return 0;
}

bool StationRegistry::isHeldBy(int station, const QString &holder) const
{
    if (station < 1 || station > kStations)
        return false;
    QMutexLocker l(&m_lock);
    const StationHold &h = m_holds[size_t(station - 1)];
    return !h.isFree() && h.holder == holder;
}

bool StationRegistry::free(int station)
{
    if (station < 1 || station > kStations)
        return false;
    StationHold was;
    {
        QMutexLocker l(&m_lock);
        StationHold &h = m_holds[size_t(station - 1)];
        if (h.isFree())
            return false;
        // The former hold is copied before it is cleared, so freeRequested can still name its link
        // and holder after the lock is released. changed() is emitted before freeRequested().
        was = h;
        h = StationHold();
        h.station = station;
    }
    emit changed(station);
    emit freeRequested(station, was.link, was.holder);
    return true;
}

void StationRegistry::setJoiningOpen(bool open)
{
    {
        QMutexLocker l(&m_lock);
        // No signal when the state does not change.
        if (m_joiningOpen == open)
            return;
        m_joiningOpen = open;
    }
    emit joiningChanged(open);
}

bool StationRegistry::joiningOpen() const
{
    QMutexLocker l(&m_lock);
    return m_joiningOpen;
}

void StationRegistry::setRoundTrip(const QString &holder, double ms)
{
    int station = 0;
    {
        QMutexLocker l(&m_lock);
        for (StationHold &h : m_holds)
            if (!h.isFree() && h.holder == holder) {
                // Stored when the value crosses between known and unknown, or moves by 1 ms or
                // more. From 36.0, a value of 36.8 keeps 36.0 and emits nothing; 37.0 is stored
                // and emitted; -1 to 0 is stored. Only the holder's first station is updated.
                if ((h.roundTripMs < 0) != (ms < 0) || qAbs(h.roundTripMs - ms) >= 1.0) {
                    h.roundTripMs = ms;
                    station = h.station;
                }
                break;
            }
    }
    if (station > 0)
        emit changed(station);
}
