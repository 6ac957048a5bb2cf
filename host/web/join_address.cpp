/*
 * Works out which IPv4 addresses phones should be told to join on. It reads the kernel routing
 * table and finds the interface of the lowest-metric default route that is up. That interface's
 * first usable address becomes primary, and every other up, non-loopback, non-link-local IPv4
 * address goes into others. If the table cannot be read, there is no preferred interface and the
 * first address found becomes primary.
 */
#include "host/web/join_address.h"

#include <QFile>
#include <QNetworkInterface>

QString defaultRouteInterface(const QString &routeTable)
{
    QString best;
    qint64 bestMetric = -1;
    const QStringList lines = routeTable.split(QLatin1Char('\n'));
    for (int i = 1; i < lines.size(); ++i) { // the first line names the columns
        const QStringList f = lines[i].split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        if (f.size() < 8)
            continue;
        const QString destination = f[1].trimmed(), mask = f[7].trimmed();
        bool ok = false;
        // Fields are hex; bit 1 of the flags marks the route as up, and a flags field that fails
        // to parse drops the row.
        const uint flags = f[3].trimmed().toUInt(&ok, 16);
        const qint64 metric = f[6].trimmed().toLongLong();
        if (destination != QLatin1String("00000000") || mask != QLatin1String("00000000") || !ok || !(flags & 1))
            continue; // not a default route, or not up
        // The comparison is strict, so on equal metrics the earlier row wins.
        if (bestMetric < 0 || metric < bestMetric) {
            best = f[0].trimmed();
            bestMetric = metric;
        }
    }
    return best;
}

JoinAddresses venueAddresses()
{
    QString routeTable;
    QFile f(QStringLiteral("/proc/net/route"));
    if (f.open(QIODevice::ReadOnly))
        routeTable = QString::fromLatin1(f.readAll());
    const QString routeIf = defaultRouteInterface(routeTable);
    JoinAddresses out;
    QStringList rest;
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        if (!(i.flags() & QNetworkInterface::IsUp) || (i.flags() & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &e : i.addressEntries()) {
            const QHostAddress a = e.ip();
            if (a.protocol() != QAbstractSocket::IPv4Protocol || a.isLoopback() || a.isLinkLocal())
                continue;
            // Only the route interface's first address becomes primary; its later addresses join
            // the rest.
            if (out.primary.isEmpty() && i.name() == routeIf)
                out.primary = a.toString();
            else
                rest << a.toString();
        }
    }
    if (out.primary.isEmpty() && !rest.isEmpty())
        out.primary = rest.takeFirst();
    // Drops copies of the primary found on other interfaces or taken from rest above.
    rest.removeAll(out.primary);
    rest.removeDuplicates();
    out.others = rest;
    return out;
}
