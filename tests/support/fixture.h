#pragma once
// Test fixture: a throw-away program folder in a temporary directory, with
// helpers to write GBK INI files and to find the committed assets.
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

class ProgramFolderFixture {
public:
    ProgramFolderFixture();
    QString root() const { return m_dir.path(); }
    QString path(const QString &rel) const { return m_dir.filePath(rel); }
    // Writes text as GBK (CR LF line ends), creating folders.
    void writeGbk(const QString &rel, const QString &text) const;
    void writeBytes(const QString &rel, const QByteArray &bytes) const;
    QByteArray readBytes(const QString &rel) const;
    // Copies the committed default program folder (assets/program) in.
    void copyDefaultFolder() const;
    static QString sourceDir() { return QStringLiteral(QD_SOURCE_DIR); }
    static QString binaryDir() { return QStringLiteral(QD_BINARY_DIR); }

private:
    QTemporaryDir m_dir;
};
