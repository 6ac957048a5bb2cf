#include "common/ini_file.h"
#include "common/text_codec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
int g_failAfter = -1;

struct Parsed {
    QStringList lines;
    bool utf8 = false;
};

bool loadLines(const QString &path, Parsed &out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = f.readAll();
    if (data.startsWith("\xEF\xBB\xBF")) {
        out.utf8 = true;
        data.remove(0, 3);
        out.lines = QString::fromUtf8(data).split(QLatin1Char('\n'));
    } else {
        out.lines = gbkDecode(data).split(QLatin1Char('\n'));
    }
    for (QString &l : out.lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    if (!out.lines.isEmpty() && out.lines.last().isEmpty())
        out.lines.removeLast();
    return true;
}

// Section header name of a line, or a null string when the line is no header.
QString sectionOf(const QString &line)
{
    const QString t = line.trimmed();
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
} // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

void IniFile::failNextWriteAfter(int bytes) { g_failAfter = bytes; }

bool IniFile::exists() const { return QFileInfo::exists(m_path); }

QString IniFile::read(const QString &section, const QString &key, const QString &def) const
{
    Parsed p;
    if (!loadLines(m_path, p))
        return def;
    bool inSection = false;
    for (const QString &line : p.lines) {
        const QString sec = sectionOf(line);
        if (!sec.isNull()) {
            inSection = same(sec, section.trimmed());
            continue;
        }
        if (!inSection)
            continue;
        QString k, v;
        if (splitKey(line, k, v) && same(k, key.trimmed()))
            return v;
    }
    return def;
}

QStringList IniFile::sections() const
{
    QStringList out;
    Parsed p;
    if (!loadLines(m_path, p))
        return out;
    for (const QString &line : p.lines) {
        const QString sec = sectionOf(line);
        if (!sec.isNull())
            out << sec;
    }
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    Parsed p;
    if (!loadLines(m_path, p))
        return out;
    bool inSection = false;
    for (const QString &line : p.lines) {
        const QString sec = sectionOf(line);
        if (!sec.isNull()) {
            inSection = same(sec, section.trimmed());
            continue;
        }
        QString k, v;
        if (inSection && splitKey(line, k, v))
            out << k;
    }
    return out;
}

bool IniFile::write(const QString &section, const QString &key, const QString &value)
{
    return writeMany(section, {{key, value}});
}

bool IniFile::writeMany(const QString &section, const QList<QPair<QString, QString>> &pairs)
{
    m_error.clear();
    Parsed p;
    const bool had = loadLines(m_path, p);
    if (!had && QFileInfo::exists(m_path)) {
        m_error = QStringLiteral("无法读取文件 %1").arg(m_path);
        return false;
    }
    QStringList &lines = p.lines;
    for (const auto &kv : pairs) {
        const QString key = kv.first.trimmed();
        int secStart = -1, secEnd = lines.size();
        for (int i = 0; i < lines.size(); ++i) {
            const QString sec = sectionOf(lines[i]);
            if (sec.isNull())
                continue;
            if (secStart >= 0) {
                secEnd = i;
                break;
            }
            if (same(sec, section.trimmed()))
                secStart = i;
        }
        const QString newLine = key + QLatin1Char('=') + kv.second;
        if (secStart < 0) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines << QString();
            lines << QLatin1Char('[') + section.trimmed() + QLatin1Char(']') << newLine;
            continue;
        }
        bool done = false;
        int lastKey = secStart;
        for (int i = secStart + 1; i < secEnd; ++i) {
            QString k, v;
            if (splitKey(lines[i], k, v)) {
                lastKey = i;
                if (same(k, key)) {
                    lines[i] = newLine;
                    done = true;
                    break;
                }
            }
        }
        if (!done)
            lines.insert(lastKey + 1, newLine);
    }

    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QByteArray bytes = p.utf8 ? QByteArray("\xEF\xBB\xBF") + text.toUtf8() : gbkEncode(text);

    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("无法写入文件 %1：%2").arg(m_path, out.errorString());
        return false;
    }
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
    return true;
}
