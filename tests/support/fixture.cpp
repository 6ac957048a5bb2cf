/*
 * Manages a temporary program folder that disappears with the object. The constructor creates
 * config/. Each write creates the folders it needs and overwrites the file. writeGbk turns text
 * into GBK with CR LF line ends, and copyDefaultFolder lays the committed assets/program tree over
 * the folder.
 */
#include "tests/support/fixture.h"
#include "common/text_codec.h"

#include <QDirIterator>
#include <QFileInfo>

ProgramFolderFixture::ProgramFolderFixture()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("config"));
}

void ProgramFolderFixture::writeBytes(const QString &rel, const QByteArray &bytes) const
{
    const QString p = path(rel);
    // Parent folders of the target are created first, so rel may name a new subfolder.
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    // If the file cannot be opened, nothing is written and no error is reported.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

void ProgramFolderFixture::writeGbk(const QString &rel, const QString &text) const
{
    QString t = text;
    // Endings are first made LF and then CR LF, so "a\r\nb\n" becomes "a\r\nb\r\n" rather than
    // doubling the CR.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    writeBytes(rel, gbkEncode(t));
}

QByteArray ProgramFolderFixture::readBytes(const QString &rel) const
{
    QFile f(path(rel));
    // A file that cannot be read gives an empty array.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void ProgramFolderFixture::copyDefaultFolder() const
{
    const QString src = sourceDir() + QStringLiteral("/assets/program");
    QDirIterator it(src, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString rel = QDir(src).relativeFilePath(file);
        QDir().mkpath(QFileInfo(path(rel)).absolutePath());
        // QFile::copy does not overwrite, so any existing file is removed first.
        QFile::remove(path(rel));
        QFile::copy(file, path(rel));
    }
}
