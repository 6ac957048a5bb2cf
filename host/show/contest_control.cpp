#include "host/show/contest_control.h"

#include "common/ini_file.h"
#include "common/text_codec.h"
#include "host/shell/media/players.h"

#include <QProcess>
#include <algorithm>

namespace contest {

QList<int> roundsForHotKey(const QStringList &hotKeys, const QString &key)
{
    QList<int> out;
    for (int i = 0; i < hotKeys.size() && i < 10; ++i)
        if (hotKeys[i].trimmed() == key)
            out << i + 1;
    return out;
}

int roundFromEntry(const QString &text)
{
    const QString t = text.trimmed();
    for (int i = 1; i <= 10; ++i)
        if (t == QString::number(i))
            return i;
    return 0;
}

QString teamNamesText(int teams, const QStringList &names)
{
    QString s = QString::number(teams);
    for (int i = 0; i < 12; ++i)
        s += QLatin1Char('|') + (i < names.size() ? names[i].trimmed() : QString());
    return s;
}

std::optional<QString> baseScoreText(int teams, const QString &baseScore)
{
    const QString b = baseScore.trimmed();
    if (b.isEmpty())
        return std::nullopt;
    QString s = QString::number(teams);
    for (int i = 0; i < 12; ++i)
        s += QLatin1Char('|') + b;
    return s;
}

bool restoreScores(IniFile &scores, int teams, QString *error)
{
    QList<QPair<QString, QString>> pairs;
    for (int i = 1; i <= teams; ++i) {
        const QString key = QStringLiteral("%1号").arg(i);
        const int v = toIntOrThrow(scores.read(QStringLiteral("得分备份"), key));
        pairs.append({key, QString::number(v)});
    }
    if (pairs.isEmpty())
        return true;
    if (!scores.writeMany(QStringLiteral("得分"), pairs)) {
        if (error)
            *error = scores.lastError();
        return false;
    }
    return true;
}

std::optional<QString> toggleMusic(MediaPlayer *player, const QString &path, bool closeAfterStop)
{
    if (!player)
        return std::nullopt;
    player->setFileName(path);
    if (player->isPlaying()) {
        player->stop();
        if (closeAfterStop)
            player->close();
        return std::nullopt;
    }
    if (!player->open()) {
        const QString e = player->lastError();
        return e.isEmpty() ? QStringLiteral("无法打开文件：%1").arg(path) : e;
    }
    player->play();
    return std::nullopt;
}

Command presentationCommand(const QString &setting, const QString &file)
{
    QStringList words = QProcess::splitCommand(setting.trimmed());
    if (words.isEmpty() || setting.trimmed() == QLatin1String("0"))
        words = {QStringLiteral("libreoffice"), QStringLiteral("--show")};
    Command c;
    c.program = words.takeFirst();
    c.arguments = words;
    c.arguments << file;
    return c;
}

} // namespace contest
