#pragma once
// One application-wide volume, set from the 0..255 volume sliders and applied
// to every player and clip attached to it (the system mixer is left alone).
// Every volume slider of the show is bound to it: each shows the one volume
// and moving any of them moves the others.
#include <QObject>
#include <QPointer>

class MediaPlayer;
class EmbeddedPlayer;
class AnimationPlayer;
class SoundClips;
class QAbstractSlider;

class Volume : public QObject {
    Q_OBJECT
public:
    explicit Volume(QObject *parent = nullptr);
    // Slider position 0..255 (clamped); 255 is full level.
    void setSlider(int position);
    int slider() const { return m_slider; }
    // Output level 0.0..1.0.
    qreal level() const { return m_slider / 255.0; }

    // Sets the player's level now and whenever the volume changes, for as long
    // as the player lives.
    void attach(MediaPlayer *player);
    void attach(EmbeddedPlayer *player);
    void attach(AnimationPlayer *player);
    void attach(SoundClips *clips);
    // The slider (range 0..255) shows the volume now and whenever it changes,
    // and sets it when moved, for as long as the slider lives.
    void bind(QAbstractSlider *slider);

signals:
    void changed(qreal level);
    void positionChanged(int position);

private:
    template <class P> void attachAny(P *player);
    int m_slider = 255;
};
