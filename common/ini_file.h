#pragma once
// INI file with Windows private-profile semantics: section and key names match
// case-insensitively, values are returned trimmed, a missing file, section or key
// yields the caller's default ("0" everywhere in this system).
//
// Encoding: crews edit these files with whatever editor is at hand, so the
// encoding is detected on every read: a UTF-8 byte-order mark means UTF-8;
// bytes that are valid UTF-8 with non-ASCII text that does not also read as
// plain GB2312 mean UTF-8 without mark; anything else is GBK (the format's own
// code page), line by line, so a GBK file with a pasted UTF-8 line reads right.
// A write changes only the lines it must: every other line goes back to disk
// byte for byte, and new lines are encoded like the file. A file that cannot be
// decoded without loss (bytes that are neither GBK nor UTF-8, NUL bytes) is read
// as well as it goes but never rewritten; the write fails and says why.
//
// Every write re-reads the file and replaces it atomically (temporary file +
// rename), so a crash leaves the old or the new file. New files are GBK.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class IniFile {
public:
    enum class Encoding { Gbk, Utf8, Utf8Bom };
    using Pairs = QList<QPair<QString, QString>>;
    // Keys of several sections changed in one replacement of the file.
    struct SectionPairs {
        QString section;
        Pairs pairs;
    };

    explicit IniFile(QString path = {});

    const QString &path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }

    // Value of key in section, trimmed, or def when file/section/key is missing.
    QString read(const QString &section, const QString &key, const QString &def = QStringLiteral("0")) const;
    // Creates or replaces key (and section, and file). Returns false on failure;
    // the error text (naming the file) is then in lastError() and the file on
    // disk is unchanged.
    bool write(const QString &section, const QString &key, const QString &value);
    // Several keys of one section in one replacement of the file.
    bool writeMany(const QString &section, const Pairs &pairs);
    // Keys of several sections in one replacement of the file.
    bool writeSections(const QList<SectionPairs> &changes);

    // The file's bytes as they are on disk (for undoing a save that spans
    // several files); existed tells whether there was a file at all.
    QByteArray snapshot(bool *existed) const;
    // Puts back a snapshot in one replacement (or removes a file that did not exist).
    bool restore(const QByteArray &bytes, bool existed);

    QStringList sections() const;
    QStringList keys(const QString &section) const;
    bool exists() const;
    QString lastError() const { return m_error; }
    // True when the last failed write was refused for the same undecodable
    // content that an earlier write in this run was already refused for, so
    // the caller may stay silent instead of repeating the same message.
    bool lastErrorRepeats() const { return m_repeats; }

    // What the file holds now: its encoding and, when it cannot be decoded
    // without loss, the message that says so (empty when it decodes cleanly or
    // does not exist).
    Encoding encoding() const;
    QString decodeProblem() const;

    // Test hook: the next write fails after this many bytes of the new content
    // have been written to the temporary file (-1 = off).
    static void failNextWriteAfter(int bytes);
    // Test hook: how many files all IniFiles have replaced in this process.
    static int replacements();

private:
    QString m_path;
    mutable QString m_error;
    bool m_repeats = false;
};
