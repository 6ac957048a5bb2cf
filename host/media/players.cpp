/*
 * Helpers over the player interfaces: checks a name against the built-in clips, and toggles music
 * on one player.
 */
#include "host/media/players.h"

#include "host/config/clip_names.h"
#include "host/config/program_folder.h"

#include <QFileInfo>

QStringList builtInClipNames() { return clip_names::all(); }

bool isBuiltInClip(const QString &name)
{
    // The name is trimmed and lower-cased first, so matching ignores case and surrounding spaces.
    return builtInClipNames().contains(name.trimmed().toLower());
}

std::optional<QString> toggleMusic(MediaPlayer *player, const QString &path, bool closeAfterStop)
{
    if (!player)
        return std::nullopt;
    // The path is set before the playing check, so even the stop branch leaves path as the
    // player's file.
    player->setFileName(path);
    if (player->isPlaying()) {
        player->stop();
        if (closeAfterStop)
            player->close();
        return std::nullopt;
    }
    if (!player->open()) {
        const QString e = player->lastError();
        // When the player gives no error text, a message naming the path is returned instead.
        return e.isEmpty() ? QStringLiteral("无法打开文件：%1").arg(path) : e;
    }
    player->play();
    return std::nullopt;
}
