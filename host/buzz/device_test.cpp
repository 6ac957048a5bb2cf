/*
 * Holds the device test screen's state: the port map texts, one lamp and last-seen link per
 * station, and whether the test runs. show() and start() both reload the map through loadMap(),
 * which also turns every lamp off. press() lights a lamp only while the test runs, whereas
 * wiredFrame() lights lamps whether or not it runs.
 */
#include "host/buzz/device_test.h"

#include "common/text_codec.h"

void DeviceTest::loadMap(const QStringList &portMap)
{
    // With fewer than twelve entries, the remaining ports are left blank, since value() returns an
    // empty string past the end.
    for (int p = 0; p < kStations; ++p)
        m_map[p] = portMap.value(p).trimmed();
    m_lit.fill(false);
}

void DeviceTest::show(const QStringList &portMap)
{
    loadMap(portMap);
    m_running = false;
}

void DeviceTest::start(const QStringList &portMap)
{
    loadMap(portMap);
    m_running = true;
}

bool DeviceTest::press(int station, StationLink via)
{
    if (!m_running || station < 1 || station > kStations)
        return false;
    m_lit[station - 1] = true;
    m_via[station - 1] = via;
    return true;
}

int DeviceTest::stationOfPort(int port) const
{
    if (port < 1 || port > kStations)
        return 0;
    const auto v = parseIntStrict(m_map[port - 1]);
    // A text that parseIntStrict() rejects, or a number outside 1..12, gives 0, which wiredFrame()
    // skips.
    return v && *v >= 1 && *v <= kStations ? *v : 0;
}

QList<int> DeviceTest::wiredFrame(const buzzer::Frame &frame)
{
    QList<int> out;
    for (int port : buzzer::testScreenPorts(frame)) {
        if (const int st = stationOfPort(port)) {
            m_lit[st - 1] = true;
            m_via[st - 1] = StationLink::Wired;
            out << st;
        }
    }
    return out;
}

std::optional<QString> DeviceTest::baseScoreOrder(const QString &box, int teamCount)
{
    const QString v = box.trimmed();
    if (v.isEmpty())
        return std::nullopt;
    QString text = QString::number(teamCount);
    for (int i = 0; i < kStations; ++i)
        text += QLatin1Char('|') + v;
    return text;
}

QString DeviceTest::holderText(const StationHold &h, const QDate &today)
{
    const QString head = QStringLiteral("%1号").arg(h.station);
    if (h.isFree())
        return head + QStringLiteral(" 空闲");
    // For today only the time is shown; on any other day, month and day come before hour and
    // minute.
    const QString since = h.since.date() == today ? h.since.toString(QStringLiteral("HH:mm:ss"))
                                                  : h.since.toString(QStringLiteral("MM-dd HH:mm"));
    return QStringLiteral("%1 %2 %3 自 %4\n%5")
        .arg(head, stationLinkName(h.link), h.online ? QStringLiteral("在线") : QStringLiteral("离线"), since, h.address);
}
