#pragma once
// OSC messages on the wire: built and read with liblo's message codec, moved
// by the caller's own sockets (osc_link.h says why). Also the parsing of the
// three [外部控制] settings: send targets, allowed addresses.
//
// Pure functions; any thread.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace osc {

// One argument: int ('i'), float ('f') or string ('s').
using Arg = QVariant;

struct Message {
    QByteArray path;
    QByteArray types; // as received ("si"); ignored when encoding
    QList<Arg> args;
};

// The packet bytes of one message (arguments: int, float/double, QString).
QByteArray encode(const QByteArray &path, const QList<Arg> &args);

// The messages of one datagram: a message, or a bundle of them (nested
// bundles included; time tags are not honoured: everything runs on arrival).
// nullopt: the bytes are not OSC (the whole datagram is refused).
std::optional<QList<Message>> decode(const QByteArray &datagram);

struct Target {
    QString host;
    quint16 port = 0;
    bool operator==(const Target &o) const { return host == o.host && port == o.port; }
};
// "OSC发送目标": host:port entries separated by commas (or semicolons or
// blanks); an IPv6 address in brackets ("[::1]:9000"). Bad entries go to
// `bad` as written.
QList<Target> parseTargets(const QString &text, QStringList *bad = nullptr);

// "OSC允许地址": addresses or subnets ("192.168.1.0/24") separated by commas.
// An empty text (or "0") is loopback only.
struct Allowed {
    QList<QPair<QHostAddress, int>> subnets;
    bool allows(const QHostAddress &a) const;
};
Allowed parseAllowed(const QString &text, QStringList *bad = nullptr);

// An IPv4-mapped IPv6 address as plain IPv4 (what a dual-stack socket reports).
QHostAddress plainAddress(const QHostAddress &a);

} // namespace osc
