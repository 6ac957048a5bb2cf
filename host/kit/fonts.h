#pragma once
// Font names stored in settings and in the bank are Windows typeface names; they
// are mapped to installed families here, while the stored names stay as written.
#include <QFont>
#include <QString>

void installFontSubstitutions();
// A font of the stored name and point size (the size in points as stored).
QFont storedFont(const QString &name, int pointSize, bool bold = false);
// A font of the stored name and pixel size (sizes given in pixels by the screens).
QFont pixelFont(const QString &name, int pixelSize, bool bold = false);
