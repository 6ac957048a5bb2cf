#include "host/media/volume.h"

#include "host/media/players.h"

#include <algorithm>

Volume::Volume(QObject *parent) : QObject(parent) {}

void Volume::setSlider(int position)
{
    const int v = std::clamp(position, 0, 255);
    if (v == m_slider)
        return;
    m_slider = v;
    emit changed(level());
}

template <class P> void Volume::attachAny(P *player)
{
    if (!player)
        return;
    player->setVolume(level());
    // Context object = the player: the connection ends when either side dies.
    connect(this, &Volume::changed, player, [player](qreal l) { player->setVolume(l); });
}

void Volume::attach(MediaPlayer *player) { attachAny(player); }
void Volume::attach(EmbeddedPlayer *player) { attachAny(player); }
void Volume::attach(AnimationPlayer *player) { attachAny(player); }
void Volume::attach(SoundClips *clips) { attachAny(clips); }
