/*
 * Reads and edits INI files line by line while keeping the bytes of every untouched line. Each
 * public call loads the file afresh through loadLines, which splits the file into lines, picks one
 * encoding for the whole file and decodes each line into Line::text while keeping its bytes in
 * Line::raw. Reads search the decoded texts. writeSections edits the list with setKey, which marks
 * changed or added lines fresh, encodes only those, and replaces the file through QSaveFile.
 * Process-wide state serves the test hooks and the flag for repeated refusals.
 */
#include "common/ini_file.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>

#include <atomic>
#include <optional>

namespace {
// -1 means off; any other value is used by exactly one write, which then resets it.
int g_failAfter = -1;
// Atomic, so increments from writes on different threads are not lost.
std::atomic<int> g_replacements{0};

// Files whose writes were refused because they do not decode; a second refusal
// of the same file is flagged as a repeat so callers need not say it twice.
QMutex g_refusedMutex;
// Paths refused for a decode problem, guarded by g_refusedMutex; entries stay for the whole
// process.
QSet<QString> g_refused;

// One line of the file. A fresh line has empty raw bytes and is encoded from text on write; every
// other line is written back from raw unchanged.
struct Line {
    QByteArray raw; // the bytes on disk, without the line end
    QString text;
    bool fresh = false; // changed or added: encoded anew on write
};

// encoding stays Gbk when the file is missing, so a new file is written in GBK.
struct Parsed {
    QList<Line> lines;
    IniFile::Encoding encoding = IniFile::Encoding::Gbk;
    QString problem; // non-empty: the file cannot be decoded without loss
};

bool isAscii(const QByteArray &b)
{
    for (char c : b)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool validUtf8(const QByteArray &b)
{
    const int n = int(b.size());
    for (int i = 0; i < n;) {
        const uchar c = uchar(b[i]);
        int len = 0;
        // lo and hi bound only the first continuation byte. E0 needs A0..BF (no overlong form), ED
        // needs 80..9F (no surrogates), F0 needs 90..BF, and F4 needs 80..8F (nothing above
        // U+10FFFF). C0, C1 and F5..FF fail outright.
        uchar lo = 0x80, hi = 0xBF;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 2;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 3;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        // The last continuation byte sits at i + len, so that index must be below n; a sequence
        // cut off at the end fails.
        if (i + len >= n)
            return false;
        for (int k = 1; k <= len; ++k) {
            const uchar t = uchar(b[i + k]);
            if (t < (k == 1 ? lo : 0x80) || t > (k == 1 ? hi : 0xBF))
                return false;
        }
        i += len + 1;
    }
    return true;
}

// True when every non-ASCII byte pair is a character of the common GB2312
// set: bytes that are valid UTF-8 and read like that are taken as GBK, which
// Chinese UTF-8 text (continuation bytes 0x80..0xBF) almost never does.
bool plausibleGb2312(const QByteArray &b)
{
    bool any = false;
    for (int i = 0; i < b.size(); ++i) {
        const uchar c = uchar(b[i]);
        if (c < 0x80)
            continue;
        if (i + 1 >= b.size())
            return false;
        const uchar t = uchar(b[i + 1]);
        // Example: the UTF-8 bytes of 中 are E4 B8 AD; the pair E4 B8 fails because B8 is below A1.
        if (c < 0xA1 || c > 0xF7 || t < 0xA1 || t > 0xFE)
            return false;
        any = true;
        ++i;
    }
    // Pure ASCII gives false, so it never counts as evidence for GB2312.
    return any;
}

// GBK without loss: no undecodable byte and the text encodes back to the same
// bytes. Bytes the converter maps into the private use area (0xFF, the
// user-defined rows) are junk in a settings file, not text.
std::optional<QString> strictGbk(const QByteArray &b)
{
    // Without a GBK codec on the platform, nothing decodes as GBK and such lines go to the problem
    // branch.
    QStringDecoder dec("GBK");
    if (!dec.isValid())
        return std::nullopt;
    const QString s = dec.decode(b);
    if (dec.hasError())
        return std::nullopt;
    for (QChar c : s)
        if (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF)
            return std::nullopt;
    QStringEncoder enc("GBK");
    const QByteArray back = enc.encode(s);
    // The round trip must give the exact same bytes, so any text taken from here matches what is
    // on disk.
    if (enc.hasError() || back != b)
        return std::nullopt;
    return s;
}

QString chopCr(QString s)
{
    if (s.endsWith(QLatin1Char('\r')))
        s.chop(1);
    return s;
}

QString undecodableMessage(const QString &path, int lineNo)
{
    return QStringLiteral("%1 第 %2 行含有既不是 GBK 也不是 UTF-8 的字节，无法完整读出。"
                          "程序照常读取能读出的设置，但不会改写这个文件，以免损坏它；"
                          "请用文本编辑器把它另存为 GBK 或 UTF-8 编码。")
        .arg(path)
        .arg(lineNo);
}

void decode(const QString &path, QByteArray data, Parsed &out)
{
    bool bom = false;
    if (data.startsWith("\xEF\xBB\xBF")) {
        bom = true;
        data.remove(0, 3);
    }
    // A final newline leaves one empty last piece; dropping it keeps one entry per line on disk.
    QList<QByteArray> raws = data.split('\n');
    if (!raws.isEmpty() && raws.last().isEmpty())
        raws.removeLast();
    out.lines.reserve(raws.size());
    for (QByteArray &r : raws) {
        if (r.endsWith('\r'))
            r.chop(1);
        out.lines.append(Line{r, QString(), false});
    }

    // Only the problem is recorded here; lines are still decoded below so that reads keep working.
    if (data.contains('\0')) {
        out.problem = QStringLiteral("%1 含有空字节，不是文本文件。程序照常读取能读出的设置，但不会改写这个文件，"
                                     "以免损坏它；请用文本编辑器把它另存为 GBK 或 UTF-8 编码。")
                          .arg(path);
    }
    // Example: a pure-ASCII file is valid UTF-8 but counts as Gbk. So does UTF-8 text whose bytes
    // all pair up as GB2312.
    const bool utf8 = validUtf8(data);
    if (bom)
        out.encoding = IniFile::Encoding::Utf8Bom;
    else if (utf8 && !isAscii(data) && !plausibleGb2312(data))
        out.encoding = IniFile::Encoding::Utf8;
    else
        out.encoding = IniFile::Encoding::Gbk;

    // A file with a mark but invalid UTF-8 skips both fast paths and is decoded line by line.
    if (out.encoding != IniFile::Encoding::Gbk && utf8) {
        for (Line &l : out.lines)
            l.text = QString::fromUtf8(l.raw);
        return;
    }
    if (out.encoding == IniFile::Encoding::Gbk) {
        // The common case first: the whole file is GBK.
        if (const auto whole = strictGbk(data)) {
            const QStringList texts = whole->split(QLatin1Char('\n'));
            // The whole-file GBK text has one more piece than lines when the file ends with a
            // newline. The size check guards texts[i].
            if (texts.size() >= out.lines.size()) {
                // A line pasted in UTF-8 may still happen to be valid GBK.
                for (int i = 0; i < out.lines.size(); ++i) {
                    Line &l = out.lines[i];
                    const bool pasted = !isAscii(l.raw) && validUtf8(l.raw) && !plausibleGb2312(l.raw);
                    // The decoded pieces still carry the \r that was stripped from raw, hence
                    // chopCr.
                    l.text = pasted ? QString::fromUtf8(l.raw) : chopCr(texts[i]);
                }
                return;
            }
        }
    }
    // Line by line: a GBK file with some UTF-8 lines, or a file with bytes that
    // decode neither way (reported, and then never rewritten).
    for (int i = 0; i < out.lines.size(); ++i) {
        Line &l = out.lines[i];
        // ASCII first. Then UTF-8, except in a Gbk file where a line that also reads as GB2312 is
        // left to GBK. Then strict GBK. Anything else becomes a problem line.
        if (isAscii(l.raw)) {
            l.text = QString::fromLatin1(l.raw);
        } else if (validUtf8(l.raw) && (out.encoding != IniFile::Encoding::Gbk || !plausibleGb2312(l.raw))) {
            l.text = QString::fromUtf8(l.raw);
        } else if (const auto g = strictGbk(l.raw)) {
            l.text = *g;
        } else {
            // The lossy text serves lookups only; the problem set here blocks every write, so the
            // raw bytes stay on disk. Only the first bad line is named.
            l.text = QString::fromUtf8(l.raw); // as well as it goes
            if (out.problem.isEmpty())
                out.problem = undecodableMessage(path, i + 1);
        }
    }
}

enum class Load { Ok, Missing, Unreadable };

Load loadLines(const QString &path, Parsed &out)
{
    QFile f(path);
    // A missing file loads as no lines, so a write creates it. An unreadable file makes writes
    // fail and reads return the default.
    if (!f.open(QIODevice::ReadOnly))
        return f.exists() ? Load::Unreadable : Load::Missing;
    decode(path, f.readAll(), out);
    return Load::Ok;
}

// Section header name of a line, or a null string when the line is no header.
QString sectionOf(const QString &line)
{
    const QString t = line.trimmed();
    // Text after the first ']' is ignored, so "[ Main ] ;x" names the section Main.
    if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']')))
        return t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
    return QString();
}

bool isComment(const QString &line)
{
    const QString t = line.trimmed();
    return t.isEmpty() || t.startsWith(QLatin1Char(';'));
}

bool splitKey(const QString &line, QString &key, QString &value)
{
    if (isComment(line))
        return false;
    // The line is split at the first '=', so a value may itself contain '='. A line without '=' is
    // skipped.
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    key = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    return true;
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Sets key in section of lines (section and key created when missing).
void setKey(QList<Line> &lines, const QString &section, const QString &rawKey, const QString &value)
{
    const QString key = rawKey.trimmed();
    // secEnd becomes the next header after the first section with a matching name, or the end of
    // the file; only that first section is edited.
    int secStart = -1, secEnd = lines.size();
    for (int i = 0; i < lines.size(); ++i) {
        const QString sec = sectionOf(lines[i].text);
        if (sec.isNull())
            continue;
        if (secStart >= 0) {
            secEnd = i;
            break;
        }
        if (same(sec, section.trimmed()))
            secStart = i;
    }
    const QString newLine = key + QLatin1Char('=') + value;
    if (secStart < 0) {
        // A blank line is put between a non-blank last line and the new section.
        if (!lines.isEmpty() && !lines.last().text.trimmed().isEmpty())
            lines.append(Line{{}, QString(), true});
        lines.append(Line{{}, QLatin1Char('[') + section.trimmed() + QLatin1Char(']'), true});
        lines.append(Line{{}, newLine, true});
        return;
    }
    int lastKey = secStart;
    for (int i = secStart + 1; i < secEnd; ++i) {
        QString k, v;
        if (splitKey(lines[i].text, k, v)) {
            lastKey = i;
            if (same(k, key)) {
                // A line that already reads exactly key=value keeps its raw bytes. Any other
                // spelling of the same key, with spaces or different case, is replaced by
                // key=value.
                if (lines[i].text != newLine)
                    lines[i] = Line{{}, newLine, true};
                return;
            }
        }
    }
    // A new key goes right after the section's last key (or after its header), so blank and
    // comment lines before the next section stay below it. Example: header at 0, keys at 1 and 2,
    // a blank line at 3, the next header at 4: the key is inserted at 3.
    lines.insert(lastKey + 1, Line{{}, newLine, true});
}
} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

void IniFile::failNextWriteAfter(int bytes) { g_failAfter = bytes; }

int IniFile::replacements() { return g_replacements.load(); }

bool IniFile::exists() const { return QFileInfo::exists(m_path); }

IniFile::Encoding IniFile::encoding() const
{
    Parsed p;
    loadLines(m_path, p);
    return p.encoding;
}

QString IniFile::decodeProblem() const
{
    Parsed p;
    loadLines(m_path, p);
    return p.problem;
}

QString IniFile::read(const QString &section, const QString &key, const QString &def) const
{
    Parsed p;
    if (loadLines(m_path, p) != Load::Ok)
        return def;
    // Every section with a matching name is searched in file order, and the first matching key
    // wins.
    bool inSection = false;
    for (const Line &line : p.lines) {
        const QString sec = sectionOf(line.text);
        if (!sec.isNull()) {
            inSection = same(sec, section.trimmed());
            continue;
        }
        if (!inSection)
            continue;
        QString k, v;
        if (splitKey(line.text, k, v) && same(k, key.trimmed()))
            return v;
    }
    return def;
}

QStringList IniFile::sections() const
{
    QStringList out;
    Parsed p;
    if (loadLines(m_path, p) != Load::Ok)
        return out;
    for (const Line &line : p.lines) {
        const QString sec = sectionOf(line.text);
        if (!sec.isNull())
            out << sec;
    }
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    Parsed p;
    if (loadLines(m_path, p) != Load::Ok)
        return out;
    // Keys of all same-named sections are listed, duplicates included.
    bool inSection = false;
    for (const Line &line : p.lines) {
        const QString sec = sectionOf(line.text);
        if (!sec.isNull()) {
            inSection = same(sec, section.trimmed());
            continue;
        }
        QString k, v;
        if (inSection && splitKey(line.text, k, v))
            out << k;
    }
    return out;
}

bool IniFile::write(const QString &section, const QString &key, const QString &value)
{
    return writeSections({{section, {{key, value}}}});
}

bool IniFile::writeMany(const QString &section, const Pairs &pairs)
{
    return writeSections({{section, pairs}});
}

bool IniFile::writeSections(const QList<SectionPairs> &changes)
{
    // Both fields are reset, so they describe only this call.
    m_error.clear();
    m_repeats = false;
    Parsed p;
    // A missing file is no error here: it has no lines, and the write creates it.
    if (loadLines(m_path, p) == Load::Unreadable) {
        m_error = QStringLiteral("无法读取文件 %1").arg(m_path);
        return false;
    }
    // The first refusal of a path gives m_repeats false and records the path; every later refusal
    // of that path in this process gives true.
    if (!p.problem.isEmpty()) {
        m_error = p.problem;
        QMutexLocker lock(&g_refusedMutex);
        m_repeats = g_refused.contains(m_path);
        g_refused.insert(m_path);
        return false;
    }
    for (const SectionPairs &c : changes)
        for (const auto &kv : c.pairs)
            setKey(p.lines, c.section, kv.first, kv.second);

    QByteArray bytes;
    // The mark is written back only when the file had one.
    if (p.encoding == Encoding::Utf8Bom)
        bytes = "\xEF\xBB\xBF";
    for (const Line &l : p.lines) {
        if (!l.fresh) {
            bytes += l.raw;
        } else if (p.encoding == Encoding::Gbk) {
            // Each fresh line is encoded on its own. A character that GBK cannot represent fails
            // the whole write before anything touches the disk.
            QStringEncoder enc("GBK");
            const QByteArray b = enc.encode(l.text);
            if (enc.hasError()) {
                m_error = QStringLiteral("“%1”含有 GBK 编码无法表示的字符，未写入 %2（请改用其他字符，"
                                         "或把文件另存为 UTF-8 编码）")
                              .arg(l.text, m_path);
                return false;
            }
            bytes += b;
        } else {
            bytes += l.text.toUtf8();
        }
        // Every line, old or fresh, gets \r\n, because raw and text never hold the line end.
        bytes += "\r\n";
    }

    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("无法写入文件 %1：%2").arg(m_path, out.errorString());
        return false;
    }
    // The partial bytes reach only the temporary file; commit() after cancelWriting() discards it,
    // so the real file keeps its old content.
    if (g_failAfter >= 0) {
        out.write(bytes.left(g_failAfter));
        g_failAfter = -1;
        out.cancelWriting();
        out.commit();
        m_error = QStringLiteral("写入文件 %1 时中断").arg(m_path);
        return false;
    }
    if (out.write(bytes) != bytes.size() || !out.commit()) {
        m_error = QStringLiteral("无法写入文件 %1：%2").arg(m_path, out.errorString());
        return false;
    }
    // Counted only after commit() has succeeded.
    ++g_replacements;
    return true;
}

QByteArray IniFile::snapshot(bool *existed) const
{
    QFile f(m_path);
    // An existing file that cannot be opened gives empty bytes with existed true.
    const bool there = f.exists();
    if (existed)
        *existed = there;
    if (!there || !f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool IniFile::restore(const QByteArray &bytes, bool existed)
{
    m_error.clear();
    // existed false means there was no file when the snapshot was taken, so restoring removes it.
    // If there is still no file, that counts as success.
    if (!existed) {
        if (QFileInfo::exists(m_path) && !QFile::remove(m_path)) {
            m_error = QStringLiteral("无法删除文件 %1").arg(m_path);
            return false;
        }
        return true;
    }
    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        m_error = QStringLiteral("无法写入文件 %1：%2").arg(m_path, out.errorString());
        return false;
    }
    return true;
}
