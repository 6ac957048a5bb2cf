/*
 * Builds and reads OSC packets with liblo and parses the link's address settings. encode and
 * decode turn a path and argument list into datagram bytes and back: decode walks bundles itself
 * and hands each message to liblo. parseTargets and parseAllowed split a settings text with the
 * shared entries helper. Allowed::allows compares a sender with the parsed subnets after
 * plainAddress has turned both sides into plain IPv4 where it can.
 */
#include "host/osc/osc_wire.h"

#include <QRegularExpression>
#include <QtEndian>
#include <cstdlib>
#include <lo/lo.h>

namespace osc {

// Ints become int32, and float and double become a 32-bit float. Any other variant is sent as its
// UTF-8 string. An empty array means liblo could not serialise the message.
QByteArray encode(const QByteArray &path, const QList<Arg> &args)
{
    lo_message m = lo_message_new();
    for (const Arg &a : args) {
        switch (a.typeId()) {
        case QMetaType::Int:
            lo_message_add_int32(m, a.toInt());
            break;
        case QMetaType::Float:
        case QMetaType::Double:
            lo_message_add_float(m, a.toFloat());
            break;
        default:
            lo_message_add_string(m, a.toString().toUtf8().constData());
            break;
        }
    }
    size_t size = 0;
    // With a null buffer liblo allocates the packet itself, and it is released with free once
    // copied.
    void *bytes = lo_message_serialise(m, path.constData(), nullptr, &size);
    QByteArray out = bytes ? QByteArray(static_cast<const char *>(bytes), qsizetype(size)) : QByteArray();
    std::free(bytes);
    lo_message_free(m);
    return out;
}

namespace {
const QByteArray kBundle("#bundle\0", 8);

bool decodeInto(const char *data, qsizetype size, QList<Message> &out, int depth)
{
    // OSC packets are padded to 4 bytes, so any other size is refused. The depth and count limits
    // bound nested bundles: once more than 64 messages have been gathered, the whole datagram
    // fails.
    if (size <= 0 || size % 4 != 0 || depth > 4 || out.size() > 64)
        return false;
    // A bundle is the 8-byte "#bundle" tag plus an 8-byte time tag, so elements start at 16. One
    // 12-byte message makes a 32-byte bundle: 16, then 4 for its size, then 12.
    if (size >= 16 && QByteArray::fromRawData(data, 8) == kBundle) {
        // "#bundle", a time tag, then elements, each a size and its bytes.
        qsizetype at = 16;
        while (at < size) {
            if (size - at < 4)
                return false;
            const qint32 n = qFromBigEndian<qint32>(data + at);
            at += 4;
            // An element's size must be positive and fit in what is left. The recursive call
            // checks it again as a packet of its own, so it must also be a multiple of 4.
            if (n <= 0 || n > size - at || !decodeInto(data + at, n, out, depth + 1))
                return false;
            at += n;
        }
        return true;
    }
    if (data[0] != '/')
        return false;
    // liblo reads the message from its own copy.
    QByteArray copy(data, size);
    int result = 0;
    lo_message m = lo_message_deserialise(copy.data(), size_t(copy.size()), &result);
    if (!m)
        return false;
    Message msg;
    // The address is the NUL-terminated string at the start of the packet.
    msg.path = QByteArray(copy.constData());
    const char *types = lo_message_get_types(m);
    const int argc = lo_message_get_argc(m);
    lo_arg **argv = lo_message_get_argv(m);
    msg.types = QByteArray(types ? types : "");
    // Each argument maps to a variant by its type tag. A tag without a mapping becomes an empty
    // variant, so handlers can refuse it by the type string.
    for (int i = 0; i < argc && i < msg.types.size(); ++i) {
        switch (msg.types.at(i)) {
        case LO_INT32: msg.args << Arg(argv[i]->i); break;
        case LO_FLOAT: msg.args << Arg(argv[i]->f); break;
        case LO_STRING:
        case LO_SYMBOL: msg.args << Arg(QString::fromUtf8(&argv[i]->s)); break;
        case LO_INT64: msg.args << Arg(qlonglong(argv[i]->h)); break;
        case LO_DOUBLE: msg.args << Arg(argv[i]->d); break;
        default: msg.args << Arg(); break; // carried in `types`; refused by type
        }
    }
    lo_message_free(m);
    out << msg;
    return true;
}
} // namespace

std::optional<QList<Message>> decode(const QByteArray &datagram)
{
    QList<Message> out;
    if (!decodeInto(datagram.constData(), datagram.size(), out, 0))
        return std::nullopt;
    return out;
}

namespace {
QStringList entries(const QString &text)
{
    QStringList out;
    const QString t = text.trimmed();
    // An empty text or "0" gives no entries. Otherwise the text splits on commas, semicolons,
    // their full-width forms and whitespace.
    if (t.isEmpty() || t == QLatin1String("0"))
        return out;
    for (const QString &s : t.split(QRegularExpression(QStringLiteral("[,;，；\\s]+")), Qt::SkipEmptyParts))
        out << s.trimmed();
    return out;
}
} // namespace

QList<Target> parseTargets(const QString &text, QStringList *bad)
{
    QList<Target> out;
    // The host is either a bracketed IPv6 address or a name without colons or brackets, followed
    // by ':' and up to five digits. "[::1]:9000" gives host "::1" and port 9000, while
    // "host:70000" is bad because the port exceeds 65535.
    static const QRegularExpression re(QStringLiteral("^(?:\\[([0-9A-Fa-f:.]+)\\]|([^:\\[\\]]+)):(\\d{1,5})$"));
    for (const QString &e : entries(text)) {
        const auto m = re.match(e);
        const uint port = m.hasMatch() ? m.captured(3).toUInt() : 0;
        if (!m.hasMatch() || port == 0 || port > 65535) {
            if (bad)
                *bad << e;
            continue;
        }
        const Target t{m.captured(1).isEmpty() ? m.captured(2) : m.captured(1), quint16(port)};
        // A repeated host and port pair is kept once.
        if (!out.contains(t))
            out << t;
    }
    return out;
}

Allowed parseAllowed(const QString &text, QStringList *bad)
{
    Allowed out;
    QStringList list = entries(text);
    // Nothing listed means loopback only.
    if (list.isEmpty())
        list << QStringLiteral("127.0.0.1");
    for (const QString &e : list) {
        QPair<QHostAddress, int> net;
        if (e.contains(QLatin1Char('/')))
            net = QHostAddress::parseSubnet(e);
        else if (QHostAddress a; a.setAddress(e))
            net = {plainAddress(a), a.protocol() == QAbstractSocket::IPv6Protocol ? 128 : 32};
        // A single address becomes a full-length subnet: /32 for IPv4, /128 for IPv6. parseSubnet
        // reports failure with a null address and prefix -1.
        if (net.first.isNull() || net.second < 0) {
            if (bad)
                *bad << e;
            continue;
        }
        out.subnets << net;
    }
    return out;
}

bool Allowed::allows(const QHostAddress &a) const
{
    const QHostAddress p = plainAddress(a);
    for (const auto &net : subnets)
        if (net.second == (net.first.protocol() == QAbstractSocket::IPv6Protocol ? 128 : 32) ? p.isEqual(net.first)
                                                                                              : p.isInSubnet(net))
            return true;
    return false;
}

QHostAddress plainAddress(const QHostAddress &a)
{
    bool ok = false;
    const quint32 v4 = a.toIPv4Address(&ok);
    return ok ? QHostAddress(v4) : a;
}

} // namespace osc
