#include "host/media/players.h"

#include "host/config/program_folder.h"

#include <QFileInfo>

QStringList builtInClipNames()
{
    static const QStringList names = [] {
        QStringList n{QStringLiteral("qdcg"), QStringLiteral("qdfg")};
        for (int i = 1; i <= 12; ++i)
            n << QStringLiteral("%1h").arg(i) << QStringLiteral("%1qdcg").arg(i) << QStringLiteral("%1qdsb").arg(i);
        for (int i = 0; i <= 3; ++i)
            n << QStringLiteral("djs%1").arg(i);
        return n;
    }();
    return names;
}

bool isBuiltInClip(const QString &name)
{
    return builtInClipNames().contains(name.trimmed().toLower());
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
