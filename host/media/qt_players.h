#pragma once
// The product's players on Qt Multimedia (GStreamer backend) and QMovie.
#include "host/media/players.h"

#include <QHash>
#include <QPointer>

class QAudioOutput;
class QMediaPlayer;
class QMovie;
class QSoundEffect;
class VideoSurface;
class Volume;

class QtMediaPlayer : public MediaPlayer {
    Q_OBJECT
public:
    explicit QtMediaPlayer(QObject *parent = nullptr);
    ~QtMediaPlayer() override;

    void setFileName(const QString &path) override { m_fileName = path; }
    QString fileName() const override { return m_fileName; }
    // Stops what was playing; false when the file does not exist. A file that
    // exists but cannot be decoded is reported later through errorOccurred().
    bool open() override;
    void play() override;
    void pause() override;
    void stop() override;
    void close() override;
    bool isPlaying() const override;
    QString lastError() const override { return m_error; }
    // A VideoSurface is used as it is; any other widget gets a video surface
    // filling it.
    void setVideoOutput(QWidget *videoWidget) override;
    void setVolume(qreal level) override;

    QMediaPlayer *backend() const { return m_player; }

private:
    void reportError(const QString &message);
    QMediaPlayer *m_player;
    QAudioOutput *m_audio;
    QPointer<VideoSurface> m_ownVideo;
    QString m_fileName, m_error;
    bool m_open = false;
};

class QtEmbeddedPlayer : public EmbeddedPlayer {
    Q_OBJECT
public:
    explicit QtEmbeddedPlayer(QWidget *parent = nullptr);
    ~QtEmbeddedPlayer() override;

    void setUrl(const QString &path) override;
    QString url() const override { return m_url; }
    void play() override;
    void pause() override;
    void stop() override;
    void close() override;
    bool isPlaying() const override;
    void setVolume(qreal level) override;

    QMediaPlayer *backend() const { return m_player; }
    VideoSurface *videoWidget() const { return m_video; }

private:
    QMediaPlayer *m_player;
    QAudioOutput *m_audio;
    VideoSurface *m_video;
    QString m_url;
};

// GIF/WebP through QMovie, painted scaled into the widget with transparency
// kept (so it works as a windowless child over a panel); video through Qt
// Multimedia, whose frames are counted at 25 per second.
class QtAnimationPlayer : public AnimationPlayer {
    Q_OBJECT
public:
    explicit QtAnimationPlayer(QWidget *parent = nullptr);
    ~QtAnimationPlayer() override;

    void setMovie(const QString &path) override;
    QString movie() const override { return m_path; }
    QString resolvedFile() const override { return m_resolved; }
    void play() override;
    void stop() override;
    void gotoFrame(int frame) override;
    int currentFrame() const override;
    void setLoop(bool on) override;
    bool isPlaying() const override;
    void setVolume(qreal level) override;

    int frameCount() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void unload();
    QString m_path, m_resolved;
    QMovie *m_movie = nullptr;
    QMediaPlayer *m_video = nullptr;
    QAudioOutput *m_audio = nullptr;
    VideoSurface *m_videoWidget = nullptr;
    bool m_loop = true;
    qreal m_volume = 1.0;
};

// The built-in clips, WAV resources under ":/clips/<name>.wav", on one channel.
class ResourceSoundClips : public SoundClips {
    Q_OBJECT
public:
    explicit ResourceSoundClips(QObject *parent = nullptr);
    bool play(const QString &name) override;
    void stop() override;
    void setVolume(qreal level) override;

    static QString resourcePath(const QString &name); // "" for an unknown name
    QString current() const { return m_current; }
    bool isPlaying() const;

private:
    QHash<QString, QSoundEffect *> m_effects;
    QString m_current;
    qreal m_volume = 1.0;
};

// Every player it creates is attached to the volume (when given).
class QtPlayerFactory : public QObject, public PlayerFactory {
    Q_OBJECT
public:
    explicit QtPlayerFactory(Volume *volume = nullptr, QObject *parent = nullptr) : QObject(parent), m_volume(volume) {}
    MediaPlayer *createMediaPlayer(QObject *parent) override;
    EmbeddedPlayer *createEmbeddedPlayer(QWidget *parent) override;
    AnimationPlayer *createAnimationPlayer(QWidget *parent) override;

private:
    Volume *m_volume;
};
