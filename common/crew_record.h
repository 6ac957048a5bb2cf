#pragma once
// Records a crew keeps (the day's answer record, the score history, the
// station check report): CSV text in UTF-8 with a byte-order mark (so a
// spreadsheet program reads the Chinese), a header line when the file is
// new, then rows appended and flushed one call at a time. Nothing is ever
// rewritten, except that a row left half-written by a killed program (a tail
// without its line end) is cut off before the next append, so the file holds
// whole rows only. Reading back returns whole rows only as well.
//
// A text field that a spreadsheet would take for a formula (= + - @, tab or
// carriage return first) is written with a leading ' so opening the file
// cannot run anything; fields with a comma, quote or line break are quoted.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace crewrecord {
// One CSV field; text: a field a person or a page typed (neutralised).
QString field(QString s, bool text = true);
// A text field on one line: line breaks become blanks, then field().
QString lineField(QString s);
// The records of CSV text (a byte-order mark first is skipped); a last
// record without its line end is not whole and is left out.
QList<QStringList> parse(const QByteArray &bytes);
// The length of the whole records at the start of bytes (the byte offset
// after the last line end outside quotes).
qsizetype wholeLength(const QByteArray &bytes);
} // namespace crewrecord

class CrewRecordFile {
public:
    // folderName: how the folder is named in a message ("抢答记录");
    // what: how the file is named in a message ("得分记录").
    CrewRecordFile(QString what, QString header) : m_what(std::move(what)), m_header(std::move(header)) {}
    // Appends the lines (each one record, without its line end) in one write
    // and flushes. The folder is made when missing. False with lastError().
    bool append(const QString &path, const QStringList &lines);
    QString lastError() const { return m_error; }
    const QString &header() const { return m_header; }
    // The file's whole rows, header included (empty when it cannot be read).
    static QList<QStringList> read(const QString &path);

private:
    QString m_what;
    QString m_header;
    QString m_error;
    QString m_checked; // the path whose tail was checked (once per file)
};
