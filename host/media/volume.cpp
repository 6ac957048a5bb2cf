#include "host/media/volume.h"

#include "host/media/players.h"

#include <QAbstractSlider>

#include <algorithm>

Volume::Volume(QObject *parent) : QObject(parent) {}

void Volume::setSlider(int position)
{
    const int v = std::clamp(position, 0, 255);
    if (v == m_slider)
        return;
    m_slider = v;
    emit changed(level());
    emit positionChanged(v);
}

void Volume::bind(QAbstractSlider *slider)
{
    if (!slider)
        return;
    slider->setRange(0, 255);
    slider->setValue(m_slider);
    // The slider moved by hand sets the volume; the volume set elsewhere moves
    // the slider (setValue of the same value emits nothing, so no loop).
    connect(slider, &QAbstractSlider::valueChanged, this, &Volume::setSlider);
    connect(this, &Volume::positionChanged, slider, &QAbstractSlider::setValue);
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
