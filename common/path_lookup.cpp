/*
 * Builds a path under base by walking the relative path one component at a time, with "\" and "/"
 * both splitting it and empty components dropped. Each component keeps its exact spelling when
 * that exists, else takes a directory entry, hidden ones included, that equals it ignoring case.
 * Example: "Media\\A.PNG" under "/d" holding "media/a.png" gives "/d/media/a.png".
 */
#include "common/path_lookup.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

QString resolvePathCaseInsensitive(const QString &base, const QString &relative)
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString cur = base;
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        const QString exact = cur + QLatin1Char('/') + part;
        if (QFileInfo::exists(exact)) {
            cur = exact;
            continue;
        }
        QDir d(cur);
        QString found;
        if (d.exists()) {
            const QStringList entries = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString &e : entries)
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    found = e;
                    break;
                }
        }
        // From the first unmatched component on, the rest is joined as written, so a path is
        // always returned.
        if (found.isEmpty()) {
            QStringList rest = parts.mid(i);
            return cur + QLatin1Char('/') + rest.join(QLatin1Char('/'));
        }
        cur += QLatin1Char('/') + found;
    }
    return cur;
}
