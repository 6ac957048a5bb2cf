#pragma once
// Case-insensitive path look-up, for program folders copied from Windows:
// each component of a relative path ("\" or "/" separated) is matched against
// what exists below base, exact spelling first, then ignoring case. From the
// first component that does not exist on, the rest is kept as written.
#include <QString>

QString resolvePathCaseInsensitive(const QString &base, const QString &relative);
