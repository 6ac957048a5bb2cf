/*
 * Wraps the fixed-size record as a zero-filled byte buffer. Each field sits at its kFields offset
 * as a length byte followed by up to its capacity of bytes. Text passes through the GBK codec, and
 * the static builders fill the command field plus the fields each message needs.
 */
#include "common/net_record.h"
#include "common/text_codec.h"

#include <cstring>

NetRecord NetRecord::fromBytes(const QByteArray &bytes)
{
    NetRecord r;
    // At most kSize bytes are copied; the rest stays zero from the constructor.
    std::memcpy(r.m_bytes.data(), bytes.constData(), size_t(qMin<qsizetype>(bytes.size(), kSize)));
    return r;
}

QByteArray NetRecord::raw(Field f) const
{
    const NetField &d = kFields[f];
    // The length byte is clamped, so a length of 250 in a 100-byte field gives 100 bytes.
    const int len = qMin(int(quint8(m_bytes[d.offset])), d.capacity);
    return m_bytes.mid(d.offset + 1, len);
}

void NetRecord::setRaw(Field f, const QByteArray &bytes)
{
    const NetField &d = kFields[f];
    const int len = qMin(int(bytes.size()), d.capacity);
    char *p = m_bytes.data() + d.offset;
    // The whole field (length byte plus capacity) is zeroed first, so nothing from a longer
    // earlier value is left. 150 bytes written to Cmd are stored as length 100.
    std::memset(p, 0, size_t(d.capacity + 1));
    p[0] = char(quint8(len));
    std::memcpy(p + 1, bytes.constData(), size_t(len));
}

QString NetRecord::text(Field f) const { return gbkDecode(raw(f)); }

void NetRecord::setText(Field f, const QString &text) { setRaw(f, gbkEncode(text)); }

bool NetRecord::isCommand(const char *word) const
{
    // The raw bytes are compared without decoding, and case counts.
    return raw(Cmd) == QByteArray(word);
}

NetRecord NetRecord::command(const QString &cmd, const QString &text)
{
    NetRecord r;
    r.setText(Cmd, cmd);
    if (!text.isEmpty())
        r.setText(Text, text);
    return r;
}

NetRecord NetRecord::question(const QString &kind, const QString &questionText)
{
    NetRecord r = command(QStringLiteral("timu"), kind);
    const QByteArray b = gbkEncode(questionText.trimmed());
    // Each part gets 200 bytes and anything past 600 is dropped.
    r.setRaw(Part1, b.mid(0, 200));
    r.setRaw(Part2, b.mid(200, 200));
    r.setRaw(Part3, b.mid(400, 200));
    return r;
}

NetRecord NetRecord::answer(const QString &kind, const QString &answerText)
{
    NetRecord r = command(QStringLiteral("daan"), kind);
    const QByteArray b = gbkEncode(answerText);
    // Kind "2" carries up to 500 bytes over two fields; any other kind carries up to 200 bytes.
    if (kind == QLatin1String("2")) {
        r.setRaw(Answer1, b.mid(0, 250));
        r.setRaw(Answer2, b.mid(250, 250));
    } else {
        r.setRaw(Answer1, b.left(200));
    }
    return r;
}

NetRecord NetRecord::buzz(const QString &clientName)
{
    NetRecord r = command(QStringLiteral("ANSWER"));
    r.setText(ClientName, clientName);
    r.setText(AnswerNo, QStringLiteral("1"));
    return r;
}

NetRecord NetRecord::test(const QString &clientName)
{
    NetRecord r = command(QStringLiteral("ceshi"));
    r.setText(ClientName, clientName);
    return r;
}
