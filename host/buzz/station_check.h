#pragma once
// "设备检测" for every source: one table of all stations however they are
// connected (a buzzpad over TCP, a phone, the wired box), for the crew to see
// before the show that every team can press. Per station: its team, the
// link (source, address or port, a phone's round trip and how much of it
// its presses are credited within the budget), whether a press was seen (the
// device test's lamp), and a state:
//   "就绪"          a press was seen on a link within the budget
//   "未按键"        a link, but no press seen yet
//   "超出预算"      a phone whose way up (half its round trip) is beyond what
//                   a press is credited at most: its presses lose time
//   "未连接"        no client, phone or wired port for the station
// "保存检测报告" writes the table to 抢答记录/设备检测_YYYYMMDD_HHMM.csv
// (CrewRecordFile). Widget-free: the device test screen shows it.
#include "host/buzz/station_registry.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct StationCheckRow {
    enum class State { Ready, NoPress, OutsideBudget, NotConnected };
    int station = 0;
    QString team;
    StationLink link = StationLink::None;
    QString address;       // peer address, or the wired box's line and port
    bool online = false;
    double roundTripMs = -1; // a phone's round trip (-1: not known / not a phone)
    double budgetMs = -1;    // what a phone's press is credited at most (-1: not a phone)
    bool pressed = false;
    StationLink pressedVia = StationLink::None;
    State state = State::NotConnected;
};

class StationCheck {
public:
    // What the table is made from. holds: the registry's stations 1..12;
    // wiredPorts[s-1]: the wired box's port of station s (0: none);
    // wiredLine: the box's serial device ("" when none is set);
    // lit/litVia: the device test's lamps and the link each was seen on.
    struct Input {
        int teamCount = 0;
        QStringList teams;
        QList<StationHold> holds;
        QList<int> wiredPorts;
        QString wiredLine;
        QList<bool> lit;
        QList<StationLink> litVia;
        double budgetMs = 150;
    };
    static QList<StationCheckRow> rows(const Input &in);
    static QString stateText(StationCheckRow::State state);
    // The link column: "网络 127.0.0.1:40312", "手机 10.0.0.7 往返 36 ms（预算 150 ms）",
    // "有线 /dev/ttyUSB0 端口3".
    static QString linkText(const StationCheckRow &row);
    // "12 个站点：就绪 9，未按键 2，超出预算 1" (stations 1..teamCount).
    static QString summary(const QList<StationCheckRow> &rows);

    static QString reportHeader();
    static QStringList reportRows(const QList<StationCheckRow> &rows, const QDateTime &at);
};
