#pragma once
// INI file with Windows private-profile semantics: section and key names match
// case-insensitively, values are returned trimmed, a missing file, section or key
// yields the caller's default ("0" everywhere in this system). Files are GBK by
// default; a UTF-8 file with a byte-order mark is read too and written back in
// UTF-8. Every write re-reads the file, changes one key and replaces the file
// atomically (temporary file + rename), so a crash leaves the old or the new file.
#include <QString>
#include <QStringList>

class IniFile {
public:
    explicit IniFile(QString path = {});

    const QString &path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }

    // Value of key in section, trimmed, or def when file/section/key is missing.
    QString read(const QString &section, const QString &key, const QString &def = QStringLiteral("0")) const;
    // Creates or replaces key (and section, and file). Returns false on failure;
    // the error text is then in lastError() and the file on disk is unchanged.
    bool write(const QString &section, const QString &key, const QString &value);
    // Several keys of one section in one replacement of the file.
    bool writeMany(const QString &section, const QList<QPair<QString, QString>> &pairs);

    QStringList sections() const;
    QStringList keys(const QString &section) const;
    bool exists() const;
    QString lastError() const { return m_error; }

    // Test hook: the next write fails after this many bytes of the new content
    // have been written to the temporary file (-1 = off).
    static void failNextWriteAfter(int bytes);

private:
    QString m_path;
    mutable QString m_error;
};
