#pragma once
// The addresses phones reach the host on: the IPv4 address of the interface
// that carries the default route (the venue network) first, then the other
// non-loopback addresses that are up.
#include <QString>
#include <QStringList>

struct JoinAddresses {
    QString primary;    // empty when the host has no network address at all
    QStringList others;
};

JoinAddresses venueAddresses();
// The interface of the IPv4 default route from a routing table in the text
// form of /proc/net/route (the lowest metric wins); empty when there is none.
QString defaultRouteInterface(const QString &routeTable);
