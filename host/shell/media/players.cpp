/*
 * Names the built-in clips and finds the playable file behind an animation path. A path ending in
 * .swf is looked up as a same-stem gif, webp, mp4 or webm file, in that order; any other path is
 * resolved as given. An empty string means nothing playable was found.
 */
#include "host/shell/media/players.h"

#include "host/config/program_folder.h"

#include <QFileInfo>

QStringList builtInClipNames()
{
    // Built once on first call: 2 + 12×3 + 4 = 42 names.
    static const QStringList names = [] {
        QStringList n{QStringLiteral("qdcg"), QStringLiteral("qdfg")};
        for (int i = 1; i <= 12; ++i)
            n << QStringLiteral("%1h").arg(i) << QStringLiteral("%1qdcg").arg(i) << QStringLiteral("%1qdsb").arg(i);
        for (int i = 0; i <= 3; ++i)
            n << QStringLiteral("djs%1").arg(i);
        return n;
    }();
    return names;
}

bool isBuiltInClip(const QString &name)
{
    // Trimmed and lowercased first, so " QDCG " matches "qdcg".
    return builtInClipNames().contains(name.trimmed().toLower());
}

QString resolveAnimationFile(const QString &path)
{
    if (path.trimmed().isEmpty())
        return QString();
    const QFileInfo fi(path);
    const QString dir = fi.path();
    if (fi.suffix().compare(QLatin1String("swf"), Qt::CaseInsensitive) == 0) {
        const QString stem = fi.completeBaseName();
        // The first extension whose file exists wins.
        for (const char *ext : {"gif", "webp", "mp4", "webm"}) {
            const QString candidate = ProgramFolder::resolve(dir, stem + QLatin1Char('.') + QLatin1String(ext));
            if (QFileInfo(candidate).isFile())
                return candidate;
        }
        return QString();
    }
    const QString found = ProgramFolder::resolve(dir, fi.fileName());
    return QFileInfo(found).isFile() ? found : QString();
}
