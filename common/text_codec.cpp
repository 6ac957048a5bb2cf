/*
 * Converts between text and GBK bytes, reads strict decimal integers and "|" lists, and maps
 * Windows colour integers and colour names to QColor and back. colorFromText tries a decimal
 * integer, then a "$" hex value, then a colour name, and hands each number to colorFromWin.
 * colorFromWin sends values whose high byte is 0xFF to the system-colour table.
 */
#include "common/text_codec.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

QByteArray gbkEncode(const QString &text)
{
    // Where no GBK codec is available, the local 8-bit encoding is used instead, both here and in
    // gbkDecode.
    QStringEncoder enc("GBK");
    if (!enc.isValid())
        return text.toLocal8Bit();
    QByteArray out = enc.encode(text);
    return out;
}

QString gbkDecode(const QByteArray &bytes)
{
    QStringDecoder dec("GBK");
    if (!dec.isValid())
        return QString::fromLocal8Bit(bytes);
    return dec.decode(bytes);
}

std::optional<int> parseIntStrict(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The digit loop rejects anything toLongLong might accept loosely. The range check then
    // rejects values outside int: "3000000000" passes the loop but exceeds INT_MAX and gives
    // nullopt.
    int i = 0;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+'))
        i = 1;
    if (i >= t.size())
        return std::nullopt;
    for (int j = i; j < t.size(); ++j)
        if (t[j] < QLatin1Char('0') || t[j] > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    if (!ok || v > INT_MAX || v < INT_MIN)
        return std::nullopt;
    return int(v);
}

QString notAnIntegerMessage(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

int toIntOrThrow(const QString &text)
{
    auto v = parseIntStrict(text);
    if (!v)
        throw ConversionError{notAnIntegerMessage(text)};
    return *v;
}

QStringList splitItems(const QString &text)
{
    // "a||b" gives three items with an empty middle one, and an empty text gives one empty item.
    return text.split(QLatin1Char('|'), Qt::KeepEmptyParts);
}

namespace {
// Default Windows system colours by index (COLOR_*), as on a classic desktop.
QColor systemColor(int index)
{
    static const QRgb table[] = {
        0xD4D0C8, 0x3A6EA5, 0x0A246A, 0x808080, 0xD4D0C8, 0xFFFFFF, 0x000000, 0x000000,
        0x000000, 0xFFFFFF, 0xD4D0C8, 0xD4D0C8, 0x808080, 0x0A246A, 0xFFFFFF, 0xD4D0C8,
        0x808080, 0x808080, 0x000000, 0xD4D0C8, 0xFFFFFF, 0x404040, 0xD4D0C8, 0x000000,
        0xFFFFE1, 0xB5B5B5, 0x0000FF, 0xA6CAF0, 0xC0C0C0, 0x316AC5, 0xECE9D8};
    // Any index outside the table gives black.
    if (index >= 0 && index < int(sizeof(table) / sizeof(table[0])))
        return QColor(table[index]);
    return QColor(Qt::black);
}
} // namespace

QColor colorFromWin(qint64 value)
{
    const quint32 v = quint32(value);
    // Example: 0x0000FF has no 0xFF high byte and gives red 255, green 0, blue 0; any other high
    // byte is dropped.
    if ((v & 0xFF000000u) == 0xFF000000u)
        return systemColor(int(v & 0xFF));
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint32 winFromColor(const QColor &c)
{
    // Alpha is dropped; the result has the 0x00BBGGRR layout that colorFromWin reads back.
    return qint32(quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16));
}

std::optional<QColor> colorFromText(const QString &text)
{
    static const QHash<QString, qint32> names = {
        {"clblack", 0x000000}, {"clmaroon", 0x000080}, {"clgreen", 0x008000}, {"clolive", 0x008080},
        {"clnavy", 0x800000}, {"clpurple", 0x800080}, {"clteal", 0x808000}, {"clgray", 0x808080},
        {"clsilver", 0xC0C0C0}, {"clred", 0x0000FF}, {"cllime", 0x00FF00}, {"clyellow", 0x00FFFF},
        {"clblue", 0xFF0000}, {"clfuchsia", 0xFF00FF}, {"claqua", 0xFFFF00}, {"clwhite", 0xFFFFFF},
        {"clltgray", 0xC0C0C0}, {"cldkgray", 0x808080}, {"clmoneygreen", 0xC0DCC0},
        {"clskyblue", 0xF0CAA6}, {"clcream", 0xF0FBFF}, {"clmedgray", 0xA4A0A0},
        {"clwindowtext", kWinWindowText}, {"clwindow", -16777211}, {"clbtnface", -16777201},
        {"clhighlight", -16777203}, {"clhighlighttext", -16777202}, {"clnone", 0x1FFFFFFF}};
    const QString t = text.trimmed();
    if (auto v = parseIntStrict(t))
        return colorFromWin(*v);
    if (t.startsWith(QLatin1Char('$'))) {
        bool ok = false;
        const qint64 v = t.mid(1).toLongLong(&ok, 16);
        if (ok)
            return colorFromWin(v);
    }
    // Names match after lower-casing, so "clRed" and "CLRED" both work.
    auto it = names.find(t.toLower());
    if (it != names.end())
        return colorFromWin(*it);
    return std::nullopt;
}

QString chineseNumeral(int n)
{
    static const char16_t words[] = u"一二三四五六七八九十";
    return n >= 1 && n <= 10 ? QString(QChar(words[n - 1])) : QString();
}
