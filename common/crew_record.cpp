/*
 * Builds and reads the CSV rows of crew records. field and lineField turn one value into one
 * escaped cell, and wholeLength finds where the last complete row ends. parse uses wholeLength to
 * drop an unfinished tail before decoding, and CrewRecordFile::append uses it to cut that tail off
 * the file on disk. append writes the byte-order mark and header only into an empty file, then all
 * given lines in one write. m_checked keeps the file from being read back again on later appends
 * to the same path, until a failed write clears it.
 */
#include "common/crew_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace crewrecord {

QString field(QString s, bool text)
{
    // Only the first character is tested: "=1+2" becomes "'=1+2" while "1+2" stays as it is. The
    // mark is added before the quoting step, so it ends up inside any quotes.
    if (text && !s.isEmpty() && QStringLiteral("=+-@\t\r").contains(s.front()))
        s.prepend(QLatin1Char('\''));
    if (s.contains(QLatin1Char(',')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n'))
        || s.contains(QLatin1Char('\r'))) {
        // Quotes are doubled before the value is wrapped, so a"b becomes "a""b".
        s.replace(QLatin1String("\""), QLatin1String("\"\""));
        s = QLatin1Char('"') + s + QLatin1Char('"');
    }
    return s;
}

QString lineField(QString s)
{
    // \r\n is replaced first, so a Windows line end yields one blank and not two.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return field(s, true);
}

qsizetype wholeLength(const QByteArray &bytes)
{
    // Quote parity is tracked byte by byte; '"' and '\n' are ASCII, so no byte of a UTF-8
    // multibyte character matches them. Example: a,b\r\n"c\nd" gives 5, since the newline inside
    // quotes does not count.
    bool quoted = false;
    qsizetype end = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '"')
            quoted = !quoted; // "" inside quotes toggles twice
        else if (c == '\n' && !quoted)
            end = i + 1;
    }
    return end;
}

QList<QStringList> parse(const QByteArray &raw)
{
    // Cutting to whole rows before decoding also keeps a UTF-8 character that was split at the
    // tail out of the text.
    QByteArray bytes = raw.left(wholeLength(raw));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    QList<QStringList> out;
    QStringList record;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote is one literal quote. A single quote ends the
                // quoted part, and any characters after it still join the same cell.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            record << cell;
            cell.clear();
        } else if (c == QLatin1Char('\n')) {
            // A \r just before the line end is removed, so rows ending in \r\n and rows ending in
            // \n parse alike.
            if (cell.endsWith(QLatin1Char('\r')))
                cell.chop(1);
            record << cell;
            out << record;
            record.clear();
            cell.clear();
        } else {
            cell += c;
        }
    }
    // The input ends right after a line end, so no half-built record or cell is left over here.
    return out;
}

} // namespace crewrecord

bool CrewRecordFile::append(const QString &path, const QStringList &lines)
{
    // The previous error is cleared first, so lastError() describes only this call. An empty list
    // succeeds without creating the folder or touching the file.
    m_error.clear();
    if (lines.isEmpty())
        return true;
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) {
        m_error = QStringLiteral("%1文件夹无法建立：%2").arg(m_what, QDir::toNativeSeparators(dir));
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) {
        m_error = QStringLiteral("%1无法写入：%2（%3）").arg(m_what, QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    // A row cut short by a kill is dropped before anything follows it (checked
    // once per file: afterwards every write of this object ends whole).
    if (m_checked != path && f.size() > 0) {
        // Example: the file holds the mark, the header line and a half row "x,y". whole is the
        // offset after the header's line end, and resize drops "x,y".
        const QByteArray all = f.readAll();
        qsizetype whole = crewrecord::wholeLength(all);
        // A file holding only the mark, or the mark plus part of a header, counts as empty, so the
        // mark and header are written again below.
        if (whole <= 3 && all.startsWith("\xEF\xBB\xBF"))
            whole = 0; // not even the header is whole
        if (whole < all.size() && !f.resize(whole)) {
            m_error = QStringLiteral("%1无法写入：%2（%3）").arg(m_what, QDir::toNativeSeparators(path), f.errorString());
            return false;
        }
    }
    m_checked = path;
    QByteArray out;
    // The header goes in only when the file is empty now, which includes a file just truncated to
    // zero above.
    if (f.size() == 0)
        out += QByteArray("\xEF\xBB\xBF") + m_header.toUtf8() + "\r\n";
    for (const QString &l : lines)
        out += l.toUtf8() + "\r\n";
    // The file is opened ReadWrite and not in append mode so that the truncation above is
    // possible; seeking to the end makes this write an append.
    f.seek(f.size());
    if (f.write(out) != out.size() || !f.flush()) {
        m_error = QStringLiteral("%1无法写入：%2（%3）").arg(m_what, QDir::toNativeSeparators(path), f.errorString());
        // Whatever part went out is cut off by the next append.
        m_checked.clear();
        return false;
    }
    return true;
}

QList<QStringList> CrewRecordFile::read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A missing or unreadable file gives an empty list, the same as an empty file.
    return crewrecord::parse(f.readAll());
}
