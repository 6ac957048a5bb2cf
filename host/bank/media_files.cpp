/*
 * Copies a chosen file into a subfolder of the program folder and reports the name it ends up
 * under. A file already in that folder is used as it is, and an existing file with the same bytes
 * is reused instead of copied again. Otherwise the first free numbered name is chosen, and the
 * copy is written through a temporary .part file.
 */
#include "host/bank/media_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
bool sameContent(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    // Different sizes settle the comparison without reading either file.
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    while (!fa.atEnd()) {
        if (fa.read(1 << 16) != fb.read(1 << 16))
            return false;
    }
    return true;
}
} // namespace

MediaCopy bringIntoFolder(const ProgramFolder &folder, const QString &relativeFolder, const QString &source)
{
    MediaCopy r;
    const QFileInfo src(source);
    if (!src.isFile()) {
        r.error = QStringLiteral("文件“%1”不存在或无法读取。").arg(source);
        return r;
    }
    const QString dirPath = folder.path(relativeFolder);
    if (!QDir().mkpath(dirPath)) {
        r.error = QStringLiteral("无法创建文件夹“%1”。").arg(dirPath);
        return r;
    }
    const QDir dir(dirPath);
    // Canonical paths compare the real folders, so a source already in the target folder keeps its
    // name and nothing is copied.
    if (QFileInfo(src.absolutePath()).canonicalFilePath() == QFileInfo(dirPath).canonicalFilePath()) {
        r.name = src.fileName();
        return r;
    }
    QString name = src.fileName();
    const QString stem = src.completeBaseName(), suffix = src.suffix();
    for (int n = 2;; ++n) {
        // The case-insensitive look-up finds "A.JPG" for "a.jpg", as the show will.
        const QString existing = folder.fileIn(relativeFolder, name);
        if (existing.isEmpty() || !QFileInfo::exists(existing))
            break;
        if (sameContent(existing, source)) {
            r.name = QFileInfo(existing).fileName();
            r.renamed = n > 2;
            return r;
        }
        // For a.jpg taken by other content, the next candidate is "a (2).jpg", then "a (3).jpg".
        name = suffix.isEmpty() ? QStringLiteral("%1 (%2)").arg(stem).arg(n) : QStringLiteral("%1 (%2).%3").arg(stem).arg(n).arg(suffix);
        r.renamed = true;
        if (n > 999) {
            r.error = QStringLiteral("文件夹“%1”中同名文件过多。").arg(dirPath);
            return r;
        }
    }
    const QString target = dir.filePath(name);
    // Copying under .part first means the target name never holds a half-written file; any
    // leftover is removed first because QFile::copy refuses an existing destination.
    const QString temp = target + QStringLiteral(".part");
    QFile::remove(temp);
    if (!QFile::copy(source, temp) || !QFile::rename(temp, target)) {
        QFile::remove(temp);
        r.error = QStringLiteral("无法把“%1”复制到“%2”。").arg(source, dirPath);
        r.renamed = false;
        return r;
    }
    r.name = name;
    r.copied = true;
    return r;
}
