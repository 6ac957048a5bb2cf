/*
 * Draws lottery winners from a list of names and keeps the list and result files on disk.
 * LotteryDraw is driven in order: setCandidates, start at a level, rollTick for the names shown
 * while rolling, then stop, which takes the winners out of its list so no name is drawn twice.
 * LotteryFiles reads the name list in the encoding it finds and writes it back the same way, and
 * it appends result blocks to the result file. Each write replaces the whole file through a save
 * file, and whatever failed to be written is kept and written again on the next attempt.
 */
#include "host/screens/lottery_draw.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {
// Set by failNextWriteAfter: the next replaceFile writes only this many bytes, then abandons the
// file. -1 means off.
int g_failAfter = -1;
// Set by failWritesTo: replaceFile refuses any path that resolves to this one.
QString g_failPath;
const QByteArray kBom("\xEF\xBB\xBF");
} // namespace

// Picks come from the global generator, uniform in [0, n).
LotteryDraw::LotteryDraw()
    : m_bounded([](quint32 n) { return QRandomGenerator::global()->bounded(n); })
{
}

void LotteryDraw::setCandidates(const QStringList &names)
{
    m_names = names;
    // A new list ends any roll in progress, so a later stop() draws nothing.
    m_rolling = false;
}

int LotteryDraw::winnersPerDraw(int level)
{
    // Winners per draw by level: 1 gives 1, 2 gives 2, 3 gives 10. Any other level gives 0, which
    // checkStart refuses as NoLevel.
    switch (level) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 10;
    default: return 0;
    }
}

LotteryDraw::Refusal LotteryDraw::checkStart(int level) const
{
    // The checks run in a fixed order, so a rolling draw reports Rolling even when the level or
    // the list is also bad.
    if (m_rolling)
        return Refusal::Rolling;
    const int need = winnersPerDraw(level);
    if (need == 0)
        return Refusal::NoLevel;
    if (m_names.isEmpty())
        return Refusal::NoCandidates;
    if (remaining() < need)
        return Refusal::TooFew;
    return Refusal::None;
}

LotteryDraw::Refusal LotteryDraw::start(int level)
{
    const Refusal r = checkStart(level);
    if (r == Refusal::None) {
        m_level = level;
        m_rolling = true;
    }
    return r;
}

QStringList LotteryDraw::rollTick()
{
    QStringList shown;
    if (!m_rolling || m_names.isEmpty())
        return shown;
    const int n = winnersPerDraw(m_level);
    // Names shown while rolling are picked with repetition, and the list stays as it is; only
    // stop() removes names.
    for (int i = 0; i < n; ++i)
        shown << m_names.at(int(m_bounded(quint32(m_names.size())))).trimmed();
    return shown;
}

QStringList LotteryDraw::stop()
{
    QStringList winners;
    if (!m_rolling)
        return winners;
    m_rolling = false;
    const int n = winnersPerDraw(m_level);
    // Each winner is taken out of m_names before the next pick, so one draw never repeats a name.
    // The loop ends early if the list runs out.
    for (int i = 0; i < n && !m_names.isEmpty(); ++i) {
        const int k = int(m_bounded(quint32(m_names.size())));
        winners << m_names.takeAt(k).trimmed();
    }
    m_drawn = true;
    return winners;
}

// ---------------------------------------------------------------------------

LotteryFiles::LotteryFiles(QString listPath, QString resultPath)
    : m_listPath(std::move(listPath)), m_resultPath(std::move(resultPath))
{
}

void LotteryFiles::setPaths(const QString &listPath, const QString &resultPath)
{
    m_listPath = listPath;
    m_resultPath = resultPath;
}

void LotteryFiles::failNextWriteAfter(int bytes) { g_failAfter = bytes; }
void LotteryFiles::failWritesTo(const QString &path) { g_failPath = path; }

LotteryFiles::NameList LotteryFiles::loadList()
{
    NameList out;
    // If names drawn since the last load could not be saved, one more save is tried first. If it
    // fails, the unsaved list is returned instead of the stale file.
    if (m_listUnsaved && !flushList()) {
        // The file still holds names drawn since: the list in memory stands.
        out.exists = true;
        out.names = m_unsavedList;
        out.utf8 = m_listUtf8;
        out.unsaved = true;
        return out;
    }
    // Reset before reading, so a missing or unreadable file is written back as GB18030 with no
    // BOM.
    m_listUtf8 = m_listUtf8Bom = false;
    QFile f(m_listPath);
    if (!f.exists())
        return out;
    out.exists = true;
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = f.errorString();
        return out;
    }
    QByteArray bytes = f.readAll();
    QString text;
    if (bytes.startsWith(kBom)) {
        m_listUtf8 = m_listUtf8Bom = true;
        text = QString::fromUtf8(bytes.mid(kBom.size()));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString asUtf8 = utf8.decode(bytes);
        bool ascii = true;
        for (char c : bytes)
            if (uchar(c) >= 0x80) {
                ascii = false;
                break;
            }
        // Without a BOM, the bytes count as UTF-8 only if they contain a byte of 0x80 or above and
        // decode without error. Pure ASCII and invalid UTF-8 fall to GB18030, or to the local
        // 8-bit encoding if no GB18030 codec is available.
        if (!ascii && !utf8.hasError()) {
            m_listUtf8 = true;
            text = asUtf8;
        } else {
            QStringDecoder gb("GB18030");
            text = gb.isValid() ? gb.decode(bytes) : QString::fromLocal8Bit(bytes);
        }
    }
    // CR LF and lone CR both become LF. So "a\r\n\r\nb\r\n" splits into "a", "", "b", "": one
    // blank line is counted, and the final empty piece is not.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty()) {
            // The line break at the very end of the file is no blank line.
            if (i != lines.size() - 1)
                ++out.blankLines;
            continue;
        }
        // Names keep their surrounding spaces; they are trimmed only when drawn.
        out.names << lines[i];
    }
    out.utf8 = m_listUtf8;
    return out;
}

bool LotteryFiles::saveList(const QStringList &names)
{
    QString text;
    for (const QString &n : names)
        text += n + QStringLiteral("\r\n");
    QByteArray bytes;
    if (m_listUtf8) {
        bytes = (m_listUtf8Bom ? kBom : QByteArray()) + text.toUtf8();
    } else {
        QStringEncoder gb("GB18030");
        bytes = gb.isValid() ? gb.encode(text) : text.toLocal8Bit();
    }
    // On failure the names are kept, so flushList, loadList and readyToDraw try to save them
    // again.
    if (!replaceFile(m_listPath, bytes)) {
        m_unsavedList = names;
        m_listUnsaved = true;
        m_listError = m_error;
        return false;
    }
    m_unsavedList.clear();
    m_listUnsaved = false;
    m_listError.clear();
    return true;
}

bool LotteryFiles::flushList()
{
    if (!m_listUnsaved)
        return true;
    const QStringList names = m_unsavedList;
    return saveList(names);
}

bool LotteryFiles::readyToDraw()
{
    flushPending();
    // Returns true only when the name list has no unsaved names left after the retry.
    return flushList();
}

QStringList LotteryFiles::resultLines(const QDateTime &when, const QString &title, const QStringList &winners)
{
    QStringList lines;
    // A block starts with a dashed line around the time, written as year/month/day without leading
    // zeros and a 24-hour clock. The trimmed title follows, then one winner per line.
    lines << QStringLiteral("----") + when.toString(QStringLiteral("yyyy/M/d H:mm:ss")) + QStringLiteral("-----");
    lines << title.trimmed();
    lines << winners;
    return lines;
}

bool LotteryFiles::appendResult(const QStringList &lines)
{
    // New lines join any left over from a failed write, so one successful write carries them all,
    // in order.
    m_pending << lines;
    if (m_pending.isEmpty())
        return true;
    QByteArray old;
    bool utf8Bom = false;
    QFile f(m_resultPath);
    if (f.exists()) {
        // Never replace a file whose content could not be read: that would
        // drop the earlier winners.
        if (!f.open(QIODevice::ReadOnly)) {
            m_error = m_resultError = f.errorString();
            return false;
        }
        old = f.readAll();
        f.close();
        // A result file that starts with a BOM gets UTF-8 additions; any other file, and a new
        // one, gets GB18030.
        utf8Bom = old.startsWith(kBom);
        // A missing final line break is added so the new block starts on its own line.
        if (!old.isEmpty() && !old.endsWith('\n'))
            old += "\r\n";
    }
    QString text;
    for (const QString &l : std::as_const(m_pending))
        text += l + QStringLiteral("\r\n");
    QByteArray add;
    if (utf8Bom) {
        add = text.toUtf8();
    } else {
        QStringEncoder gb("GB18030");
        add = gb.isValid() ? gb.encode(text) : text.toLocal8Bit();
    }
    // The whole file is rewritten as the old content plus the block. On failure m_pending keeps
    // the block for the next call.
    if (!replaceFile(m_resultPath, old + add)) {
        m_resultError = m_error;
        return false;
    }
    m_pending.clear();
    m_resultError.clear();
    return true;
}

bool LotteryFiles::replaceFile(const QString &path, const QByteArray &bytes)
{
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) {
        m_error = QStringLiteral("无法创建文件夹 %1").arg(QDir::toNativeSeparators(dir));
        return false;
    }
    if (!g_failPath.isEmpty() && QFileInfo(path).absoluteFilePath() == QFileInfo(g_failPath).absoluteFilePath()) {
        m_error = QStringLiteral("文件只读");
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // abandoned write leaves the old file as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        m_error = out.errorString();
        return false;
    }
    if (g_failAfter >= 0) {
        // Writes only a prefix and then cancels, so the target keeps its old content and the hook
        // is used once.
        out.write(bytes.left(g_failAfter));
        g_failAfter = -1;
        out.cancelWriting();
        m_error = QStringLiteral("写入中断");
        return false;
    }
    if (out.write(bytes) != bytes.size() || !out.commit()) {
        m_error = out.errorString();
        return false;
    }
    m_error.clear();
    return true;
}
