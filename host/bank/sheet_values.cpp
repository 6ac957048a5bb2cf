/*
 * Converts question values between their stored form and the form a spreadsheet shows, in both
 * directions. Colour numbers become a colour name or #RRGGBB, and matching joins such as "13"
 * become "1-3". forSheet applies the outward conversions to a whole record. colorFromSheet and
 * pairFromSheet take single cells back to stored text. Both colour directions search the one
 * namedColors table, so a name written out is read back as the same number.
 */
#include "host/bank/sheet_values.h"
#include "common/text_codec.h"

#include <QRegularExpression>

const QList<NamedColor> &namedColors()
{
    // A function-local static, so it is built once on first use. Each RGB value appears only once
    // in the table, so a colour number maps to at most one name and back to the same number.
    static const QList<NamedColor> colors = {
        {"黑色", qRgb(0, 0, 0)},       {"白色", qRgb(255, 255, 255)}, {"红色", qRgb(255, 0, 0)},
        {"黄色", qRgb(255, 255, 0)},   {"绿色", qRgb(0, 255, 0)},     {"蓝色", qRgb(0, 0, 255)},
        {"青色", qRgb(0, 255, 255)},   {"紫红", qRgb(255, 0, 255)},   {"褐红", qRgb(128, 0, 0)},
        {"墨绿", qRgb(0, 128, 0)},     {"橄榄", qRgb(128, 128, 0)},   {"藏青", qRgb(0, 0, 128)},
        {"紫色", qRgb(128, 0, 128)},   {"蓝绿", qRgb(0, 128, 128)},   {"灰色", qRgb(128, 128, 128)},
        {"银色", qRgb(192, 192, 192)}, {"钱绿", qRgb(192, 220, 192)}, {"天蓝", qRgb(166, 202, 240)},
        {"乳白", qRgb(255, 251, 240)}, {"中灰", qRgb(160, 160, 164)}, {"橙色", qRgb(255, 128, 0)},
        {"金色", qRgb(255, 215, 0)},
    };
    return colors;
}

namespace sheet_values {
namespace {
// Stored colours are Windows colour numbers: red in the low byte.
int storedOf(QRgb c) { return qBlue(c) << 16 | qGreen(c) << 8 | qRed(c); }
// The inverse of storedOf. For example, stored 65535 (0x00FFFF) gives red 255, green 255 and blue
// 0, which is the entry for 黄色.
QRgb rgbOf(int stored) { return qRgb(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF); }
} // namespace

bool isColor(int c) { return c == qcol::Tmcolor || c == qcol::Tmbjs || c == qcol::Dacolor || c == qcol::Dabjs; }

QString colorForSheet(const QString &stored)
{
    // When parseIntStrict yields no value, the text is not treated as a colour and passes through
    // unchanged.
    const auto n = parseIntStrict(stored);
    // Only the canonical text of a colour number: "0255" or " 255" would not
    // come back as the same text.
    if (!n || *n < 0 || *n > 0xFFFFFF || QString::number(*n) != stored)
        return stored;
    const QRgb rgb = rgbOf(*n);
    for (const NamedColor &c : namedColors())
        if (c.rgb == rgb)
            return QString::fromUtf8(c.name);
    // This is the fallback for unnamed colours. The mask drops the alpha byte that qRgb sets. For
    // example, stored 8421631 (0x8080FF) gives red 0xFF, green 0x80 and blue 0x80, so the cell
    // shows "#FF8080".
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

std::optional<QString> colorFromSheet(const QString &cell)
{
    // Cells are trimmed first, so blanks around a name, a number or a hex value are accepted.
    const QString t = cell.trimmed();
    if (const auto n = parseIntStrict(t))
        return QString::number(*n);
    for (const NamedColor &c : namedColors())
        if (t == QString::fromUtf8(c.name))
            return QString::number(storedOf(c.rgb));
    // Anchored to exactly six hex digits after '#'. "#FF0000" parses to 0xFF0000, which has red
    // 0xFF in the QRgb layout, and storedOf turns that into "255".
    static const QRegularExpression hex(QStringLiteral("^#([0-9A-Fa-f]{6})$"));
    if (const auto m = hex.match(t); m.hasMatch())
        return QString::number(storedOf(QRgb(m.captured(1).toUInt(nullptr, 16))));
    return std::nullopt;
}

QString pairForSheet(const QString &stored)
{
    // Only two characters, each 1..5, count as a join. "13" becomes "1-3", while "16" or "135"
    // stays as it is.
    if (stored.size() == 2 && stored[0] >= u'1' && stored[0] <= u'5' && stored[1] >= u'1' && stored[1] <= u'5')
        return stored.left(1) + QLatin1Char('-') + stored.right(1);
    return stored;
}

QString pairFromSheet(const QString &cell)
{
    // Accepts blanks around the parts and either the ASCII hyphen or the full-width dash. For
    // example, " 1 － 3 " becomes "13".
    static const QRegularExpression pair(QStringLiteral("^\\s*([1-5])\\s*[-－]\\s*([1-5])\\s*$"));
    const auto m = pair.match(cell);
    return m.hasMatch() ? m.captured(1) + m.captured(2) : cell;
}

QuestionRecord forSheet(const QuestionRecord &stored)
{
    QuestionRecord r = stored;
    // Null cells are skipped, so an unset colour stays unset instead of passing through
    // colorForSheet.
    for (int c : {int(qcol::Tmcolor), int(qcol::Tmbjs), int(qcol::Dacolor), int(qcol::Dabjs)})
        if (!r[c].isNull())
            r[c] = colorForSheet(r[c]);
    // Joins are rewritten only for the kind at index 2 of questionKinds(). For every other kind,
    // Da1..Da5 keep their stored text.
    if (r[qcol::Tmlx] == questionKinds()[2])
        for (int c = qcol::Da1; c <= qcol::Da5; ++c)
            if (!r[c].isNull())
                r[c] = pairForSheet(r[c]);
    return r;
}
} // namespace sheet_values
