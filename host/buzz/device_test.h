#pragma once
// The rules of the device test screen: twelve station lamps that light when a
// station's buzzer is seen, a test that runs between Space presses, and the
// port map of the wired box ([端口设置] "1号".."12号": the station wired to
// each port). Network test presses ("ceshi") count only while the test runs;
// a wired port report lights the station of that port whatever the test. A lit
// lamp stays lit until the next start or show. Widget-free: the screen shows
// what this decides.
#include "host/buzz/buzzer_frame.h"
#include "host/buzz/station_registry.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class DeviceTest {
public:
    static constexpr int kStations = 12;

    // Show step: the port map (twelve texts, trimmed here), all lamps off,
    // test stopped.
    void show(const QStringList &portMap);
    // Space / "扫描开始": reload the map, all lamps off, test running.
    void start(const QStringList &portMap);
    // Space while running / "扫描停止".
    void stop() { m_running = false; }
    bool running() const { return m_running; }

    // A network test press of station 1..12: true when a lamp lit.
    bool networkPress(int station) { return press(station, StationLink::Network); }
    // A press of station 1..12 seen on a link (a client's "ANSWER", a
    // phone's press) while the test runs: true when a lamp lit.
    bool press(int station, StationLink via);
    // A frame of the wired box: the stations whose lamps lit.
    QList<int> wiredFrame(const buzzer::Frame &frame);

    bool lit(int station) const { return station >= 1 && station <= kStations && m_lit[station - 1]; }
    // The link a lit lamp was last seen on (None: not lit).
    StationLink litVia(int station) const { return lit(station) ? m_via[station - 1] : StationLink::None; }
    // What the lamp of port p shows: the station configured for it.
    QString portLabel(int port) const { return port >= 1 && port <= kStations ? m_map[port - 1] : QString(); }
    // The station wired to port p (0: none or not a station number).
    int stationOfPort(int port) const;

    // "刷新基础分值": the "ORDER" text for the base score in the box, or
    // nothing for an empty box. N, then twelve times "|" and the score.
    static std::optional<QString> baseScoreOrder(const QString &box, int teamCount);

    // The holder list's entry of a station: "3号 网络 在线 自 09:12:03" (with
    // the date when not today) and a second line with the holder's address
    // ("127.0.0.1:40312"). A free station: "3号 空闲".
    static QString holderText(const StationHold &hold, const QDate &today);

private:
    void loadMap(const QStringList &portMap);
    std::array<QString, kStations> m_map;
    std::array<bool, kStations> m_lit{};
    std::array<StationLink, kStations> m_via{};
    bool m_running = false;
};
