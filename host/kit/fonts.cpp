/*
 * Maps the Windows typeface names stored in settings and in the bank onto installed families
 * through Qt's font substitution table. This must run before fonts with those names are resolved.
 * The two builders turn a stored name and size into a QFont, using a default family and size when
 * a value is missing.
 */
#include "host/kit/fonts.h"

#include <QStringList>

void installFontSubstitutions()
{
    // Each stored name gets a list of families that Qt tries in order when no family of that name
    // is installed.
    QFont::insertSubstitutions(QStringLiteral("黑体"), QStringList{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC")});
    QFont::insertSubstitutions(QStringLiteral("宋体"), QStringList{QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
    QFont::insertSubstitutions(QStringLiteral("楷体_GB2312"), QStringList{QStringLiteral("Noto Serif CJK SC")});
    QFont::insertSubstitutions(QStringLiteral("隶书"), QStringList{QStringLiteral("Noto Serif CJK SC")});
    QFont::insertSubstitutions(QStringLiteral("幼圆"), QStringList{QStringLiteral("Noto Sans CJK SC")});
    QFont::insertSubstitutions(QStringLiteral("微软雅黑"), QStringList{QStringLiteral("Noto Sans CJK SC")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), QStringList{QStringLiteral("Liberation Serif")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans CJK SC")});
    QFont::insertSubstitutions(QStringLiteral("Arial"), QStringList{QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("0"), QStringList{QStringLiteral("Noto Sans CJK SC")});
}

QFont storedFont(const QString &name, int pointSize, bool bold)
{
    // An empty name falls back to "黑体", which then resolves through the substitutions above.
    QFont f(name.isEmpty() ? QStringLiteral("黑体") : name);
    // A size of 0 or below leaves QFont's default size in place.
    if (pointSize > 0)
        f.setPointSize(pointSize);
    f.setBold(bold);
    return f;
}

QFont pixelFont(const QString &name, int pixelSize, bool bold)
{
    QFont f(name.isEmpty() ? QStringLiteral("黑体") : name);
    if (pixelSize > 0)
        f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}
