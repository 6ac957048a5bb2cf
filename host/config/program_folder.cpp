/*
 * Builds absolute paths by joining the root with a relative path through a case-insensitive
 * resolver, and builds the fixed file names for rounds, prizes, boards, key letters and media.
 * Most builders return an empty string for input they do not cover, and the path helpers pass that
 * empty string on instead of resolving it. Names that come from outside go through isBareName
 * before they are joined to a folder. resolveAnimationFile replaces a .swf name with the first
 * playable file of the same stem.
 */
#include "host/config/program_folder.h"

#include "common/path_lookup.h"
#include "common/text_codec.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

ProgramFolder::ProgramFolder(QString root) { setRoot(root); }

void ProgramFolder::setRoot(const QString &root)
{
    // An empty root stays empty; QDir("") would otherwise resolve to the working directory.
    m_root = root.isEmpty() ? QString() : QDir(root).absolutePath();
}

bool ProgramFolder::isBareName(const QString &name)
{
    // Judged on the trimmed name, which is also what fileIn joins, so " .. " is refused like "..".
    const QString t = name.trimmed();
    if (t.isEmpty() || t == QLatin1String(".") || t == QLatin1String(".."))
        return false;
    // The colon check refuses drive forms such as "C:x"; the slash checks refuse subfolders and
    // absolute paths.
    if (t.contains(QLatin1Char('/')) || t.contains(QLatin1Char('\\')) || t.contains(QLatin1Char(':')))
        return false;
    // Any "..", even inside a name such as "v1..2.mp3", is refused.
    if (t.contains(QLatin1String("..")))
        return false;
    return true;
}

QString ProgramFolder::resolve(const QString &base, const QString &relative)
{
    return resolvePathCaseInsensitive(base, relative);
}

QString ProgramFolder::path(const QString &relative) const
{
    return resolve(m_root, relative);
}

QString ProgramFolder::fileIn(const QString &folder, const QString &name) const
{
    if (!isBareName(name))
        return QString();
    // Example: folder "音效" and name " 抢答.wav " resolve "音效/抢答.wav".
    return path(folder + QLatin1Char('/') + name.trimmed());
}

bool ProgramFolder::exists(const QString &relative) const
{
    return QFileInfo::exists(path(relative));
}

// ---- Name builders ----

QString ProgramFolder::roundWord(int round) { return chineseNumeral(round); }

QString ProgramFolder::roundPrefix(int round)
{
    const QString w = roundWord(round);
    // Example: round 3 gives 第三环节; an uncovered round gives an empty word and so an empty prefix.
    return w.isEmpty() ? QString() : QStringLiteral("第") + w + QStringLiteral("环节");
}

// Keeps an uncovered round from yielding a bare tail such as "首页.jpg".
static QString roundName(int round, const QString &tail)
{
    const QString p = ProgramFolder::roundPrefix(round);
    return p.isEmpty() ? QString() : p + tail;
}

QString ProgramFolder::roundOpeningName(int round) { return roundName(round, QStringLiteral("首页.jpg")); }
QString ProgramFolder::roundChoiceName(int round) { return roundName(round, QStringLiteral("选择题.jpg")); }
QString ProgramFolder::roundQaName(int round) { return roundName(round, QStringLiteral("问答题.jpg")); }
QString ProgramFolder::roundMatchingName(int round) { return roundName(round, QStringLiteral("连线题.bmp")); }
QString ProgramFolder::roundTitleName(int round) { return roundName(round, QStringLiteral("标题.swf")); }
QString ProgramFolder::prizePictureName(int level) { return chineseNumeral(level) + QStringLiteral("等奖.jpg"); }

QString ProgramFolder::tileFrameName(int board)
{
    // Only these four boards have a frame picture; board 7 gives 选题框7.png.
    if (board != 2 && board != 7 && board != 8 && board != 9)
        return QString();
    return QStringLiteral("选题框%1.png").arg(board);
}

// The key is upper-cased first, so 'u' and 'U' both give 回答正确_U.wav; a key missing from the list
// gives an empty string.
static QString keyName(QChar key, const char *keys, const QString &stem, const QString &ext)
{
    const QChar k = key.toUpper();
    for (const char *c = keys; *c; ++c)
        if (k == QLatin1Char(*c))
            return stem + k + ext;
    return QString();
}

QString ProgramFolder::rightAnswerSound(QChar key) { return keyName(key, "UIOP", QStringLiteral("回答正确_"), QStringLiteral(".wav")); }
QString ProgramFolder::wrongAnswerSound(QChar key) { return keyName(key, "QWER", QStringLiteral("回答错误_"), QStringLiteral(".wav")); }
QString ProgramFolder::musicName(QChar key) { return keyName(key, "ASDF", QStringLiteral("背景音乐_"), QStringLiteral(".mp3")); }

ProgramFolder::MediaKind ProgramFolder::mediaKind(const QString &fileName)
{
    const QString name = fileName.trimmed();
    // lastIndexOf takes the final extension, so "a.b.MP3" is audio; a name ending in "." has an
    // empty extension and is None.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return MediaKind::None;
    const QString ext = name.mid(dot + 1).toLower();
    if (ext == QLatin1String("mp3") || ext == QLatin1String("wav") || ext == QLatin1String("wma"))
        return MediaKind::Audio;
    if (ext == QLatin1String("swf"))
        return MediaKind::Flash;
    if (ext == QLatin1String("dat") || ext == QLatin1String("mpg") || ext == QLatin1String("mpeg") || ext == QLatin1String("avi")
        || ext == QLatin1String("wmv"))
        return MediaKind::Video;
    return MediaKind::None;
}

QString ProgramFolder::mediaFolder(MediaKind kind)
{
    switch (kind) {
    case MediaKind::Audio: return audioFolder();
    case MediaKind::Flash: return flashFolder();
    case MediaKind::Video: return videoFolder();
    case MediaKind::None: break;
    }
    return QString();
}

QString ProgramFolder::questionMedia(const QString &name) const
{
    const QString folder = mediaFolder(mediaKind(name));
    // An empty folder means the extension is unknown, so no look-up is made.
    return folder.isEmpty() ? QString() : fileIn(folder, name);
}

QString ProgramFolder::roundTitleAnimation(int round) const
{
    const QString n = roundTitleName(round);
    return n.isEmpty() ? QString() : animation(n);
}

QString ProgramFolder::successAnimation(int n) const
{
    // Any n outside 1..4 gives an empty string without a look-up.
    return n >= 1 && n <= 4 ? animation(QStringLiteral("高兴动画%1.swf").arg(n)) : QString();
}

QString ProgramFolder::failureAnimation(int n) const
{
    return n >= 1 && n <= 4 ? animation(QStringLiteral("失败动画%1.swf").arg(n)) : QString();
}

QString resolveAnimationFile(const QString &path)
{
    if (path.trimmed().isEmpty())
        return QString();
    const QFileInfo fi(path);
    const QString dir = fi.path();
    // Example: "动画/开场.swf" tries 开场.gif, .webp, .mp4, .webm in that order; the .swf file itself is
    // never returned.
    if (fi.suffix().compare(QLatin1String("swf"), Qt::CaseInsensitive) == 0) {
        const QString stem = fi.completeBaseName();
        for (const char *ext : {"gif", "webp", "mp4", "webm"}) {
            const QString candidate = ProgramFolder::resolve(dir, stem + QLatin1Char('.') + QLatin1String(ext));
            if (QFileInfo(candidate).isFile())
                return candidate;
        }
        return QString();
    }
    // Only the file name is resolved again; its folder serves as the base for the look-up.
    const QString found = ProgramFolder::resolve(dir, fi.fileName());
    // isFile refuses a directory that happens to carry the name.
    return QFileInfo(found).isFile() ? found : QString();
}
