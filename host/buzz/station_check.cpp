/*
 * Builds the station-check table from a snapshot of registry holds, the wired box's port mapping
 * and the device test's lamps, then turns it into state text, link text, a summary line and CSV
 * report rows. rows() decides each station's link and state, and the other functions only format
 * rows it made. The order of State in the enum is also the index order of the counts array in
 * summary().
 */
#include "host/buzz/station_check.h"

#include "common/crew_record.h"

QList<StationCheckRow> StationCheck::rows(const Input &in)
{
    QList<StationCheckRow> out;
    // Only stations 1..teamCount get a row, clamped to 0..12: teamCount 15 gives 12 rows and -1
    // gives none. Short input lists fall back to defaults through value(), so a missing team is an
    // empty name and a missing hold is free.
    const int teams = qBound(0, in.teamCount, 12);
    for (int s = 1; s <= teams; ++s) {
        StationCheckRow r;
        r.station = s;
        r.team = in.teams.value(s - 1).trimmed();
        const StationHold h = in.holds.value(s - 1);
        r.pressed = in.lit.value(s - 1);
        r.pressedVia = in.litVia.value(s - 1, StationLink::None);
        const int port = in.wiredPorts.value(s - 1);
        // A registry hold wins over a wired port, so a station claimed by a phone or buzzpad shows
        // that link even if the box also maps a port to it. Only phones carry a round trip and
        // budget; other links keep -1, which skips the budget check below.
        if (!h.isFree()) {
            r.link = h.link;
            r.address = h.address;
            r.online = h.online;
            if (h.link == StationLink::Phone) {
                r.roundTripMs = h.roundTripMs;
                r.budgetMs = in.budgetMs;
            }
        } else if (port > 0 && !in.wiredLine.isEmpty()) {
            // The wired box counts only when a port maps to the station and a serial device is
            // set. It is shown online whatever the serial line's state.
            r.link = StationLink::Wired;
            r.address = QStringLiteral("%1 端口%2").arg(in.wiredLine).arg(port);
            r.online = true;
        } else if (r.pressed) {
            // Seen on a link that holds no station any more (a client that
            // pressed and left): the press counts, the link is gone.
            r.link = StationLink::None;
        }
        using S = StationCheckRow::State;
        // Checks run in this order: no link, then budget, then press. The budget is compared with
        // the one-way time, half the round trip. With a 150 ms budget, a 320 ms round trip gives
        // 160 > 150, so OutsideBudget even after a press; 300 ms gives 150, which is not beyond.
        // An offline holder that pressed is NoPress.
        if (r.link == StationLink::None)
            r.state = S::NotConnected;
        else if (r.roundTripMs >= 0 && r.budgetMs >= 0 && r.roundTripMs / 2 > r.budgetMs)
            r.state = S::OutsideBudget;
        else if (!r.pressed || !r.online)
            r.state = S::NoPress;
        else
            r.state = S::Ready;
        out << r;
    }
    return out;
}

QString StationCheck::stateText(StationCheckRow::State state)
{
    switch (state) {
    case StationCheckRow::State::Ready: return QStringLiteral("就绪");
    case StationCheckRow::State::NoPress: return QStringLiteral("未按键");
    case StationCheckRow::State::OutsideBudget: return QStringLiteral("超出预算");
    case StationCheckRow::State::NotConnected: return QStringLiteral("未连接");
    }
    return {};
}

QString StationCheck::linkText(const StationCheckRow &r)
{
    if (r.link == StationLink::None)
        return QStringLiteral("无");
    QString t = stationLinkName(r.link) + QLatin1Char(' ') + r.address;
    if (r.link == StationLink::Phone) {
        // qRound prints whole milliseconds. An unmeasured round trip (-1) shows 往返未测, and the
        // budget is still printed after it.
        t += r.roundTripMs >= 0 ? QStringLiteral(" 往返 %1 ms").arg(qRound(r.roundTripMs)) : QStringLiteral(" 往返未测");
        t += QStringLiteral("（预算 %1 ms）").arg(qRound(r.budgetMs));
    }
    if (!r.online)
        t += QStringLiteral(" 离线");
    return t;
}

QString StationCheck::summary(const QList<StationCheckRow> &rows)
{
    // counts is indexed by the state's int value (Ready 0 .. NotConnected 3), so the summary lists
    // states in enum order and skips those with no rows.
    int counts[4] = {0, 0, 0, 0};
    for (const StationCheckRow &r : rows)
        ++counts[int(r.state)];
    QStringList parts;
    for (int i = 0; i < 4; ++i)
        if (counts[i])
            parts << QStringLiteral("%1 %2").arg(stateText(StationCheckRow::State(i))).arg(counts[i]);
    // With no rows the text reads "0 个站点：无".
    return QStringLiteral("%1 个站点：%2").arg(rows.size()).arg(parts.isEmpty() ? QStringLiteral("无") : parts.join(QStringLiteral("，")));
}

QString StationCheck::reportHeader()
{
    return QStringLiteral("时间,台号,队名,连接,地址,往返毫秒,预算毫秒,按键,状态");
}

QStringList StationCheck::reportRows(const QList<StationCheckRow> &rows, const QDateTime &at)
{
    QStringList out;
    // Every row of one report carries the same timestamp.
    const QString time = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (const StationCheckRow &r : rows) {
        out << QStringList{time,
                           QString::number(r.station),
                           crewrecord::lineField(r.team),
                           stationLinkName(r.link),
                           crewrecord::lineField(r.address),
                           r.roundTripMs >= 0 ? QString::number(qRound(r.roundTripMs)) : QString(),
                           r.budgetMs >= 0 ? QString::number(qRound(r.budgetMs)) : QString(),
                           r.pressed ? stationLinkName(r.pressedVia == StationLink::None ? r.link : r.pressedVia)
                                     : QStringLiteral("否"),
                           stateText(r.state)}
                   .join(QLatin1Char(','));
    }
    return out;
}
