#pragma once
// The names of the built-in sound clips (compiled into the program as
// resources, played on the clip channel). The buzz rules choose clips by these
// names and the clip player accepts exactly these, so the names are written
// only here.
#include <QString>
#include <QStringList>

namespace clip_names {
inline QString buzzSuccess() { return QStringLiteral("qdcg"); }
inline QString buzzFoul() { return QStringLiteral("qdfg"); }
inline QString stationNumber(int station) { return QStringLiteral("%1h").arg(station); }    // "3h"
inline QString stationSuccess(int station) { return QStringLiteral("%1qdcg").arg(station); } // "3qdcg"
inline QString stationFoul(int station) { return QStringLiteral("%1qdsb").arg(station); }    // "3qdsb"
inline QString countdown(int second) { return QStringLiteral("djs%1").arg(second); }        // "djs3".."djs0"
inline constexpr int kStations = 12;
inline constexpr int kCountdownFrom = 3;

// Every built-in clip, in lower case.
inline const QStringList &all()
{
    static const QStringList names = [] {
        QStringList n{buzzSuccess(), buzzFoul()};
        for (int i = 1; i <= kStations; ++i)
            n << stationNumber(i) << stationSuccess(i) << stationFoul(i);
        for (int i = 0; i <= kCountdownFrom; ++i)
            n << countdown(i);
        return n;
    }();
    return names;
}
} // namespace clip_names
