#pragma once
// Recording fakes of the players for tests: they keep the state rules of the
// real players (open fails on a missing file, a second pause resumes, stop
// keeps the file open, a new clip cuts the old one) and record every call, so a
// test can check what a screen played without any sound device.
#include "host/media/players.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <optional>

class Volume;

class RecordingMediaPlayer : public MediaPlayer {
    Q_OBJECT
public:
    explicit RecordingMediaPlayer(QObject *parent = nullptr);

    void setFileName(const QString &path) override;
    QString fileName() const override { return m_fileName; }
    bool open() override;
    void play() override;
    void pause() override;
    void stop() override;
    void close() override;
    bool isPlaying() const override { return m_playing; }
    QString lastError() const override { return m_error; }
    void setVideoOutput(QWidget *videoWidget) override;
    void setVolume(qreal level) override { volume = level; }

    bool isOpen() const { return !m_openFile.isEmpty(); }
    bool isPaused() const { return m_paused; }
    QString openFile() const { return m_openFile; }

    // Test controls: the end of the file (not playing, finished()) and a
    // backend error during playback (not playing, errorOccurred()).
    void finish();
    void fail(const QString &message);

    // Every call in order: "setFileName <path>", "open <path>" (or "open
    // failed <path>"), "play", "pause", "resume", "stop", "close",
    // "setVideoOutput".
    QStringList calls;
    // The open file each time play() started it from the beginning.
    QStringList played;
    // When set, open() returns it instead of checking that the file exists.
    std::optional<bool> openResult;
    QWidget *videoOutput = nullptr;
    qreal volume = 1.0;

private:
    QString m_fileName, m_openFile, m_error;
    bool m_playing = false, m_paused = false;
};

class RecordingEmbeddedPlayer : public EmbeddedPlayer {
    Q_OBJECT
public:
    explicit RecordingEmbeddedPlayer(QWidget *parent = nullptr);

    // Starts playing when the file exists (or requireFile is false); otherwise
    // reports errorOccurred().
    void setUrl(const QString &path) override;
    QString url() const override { return m_url; }
    void play() override;
    void pause() override;
    void stop() override;
    void close() override;
    bool isPlaying() const override { return m_playing; }
    void setVolume(qreal level) override { volume = level; }

    void finish(); // end of the media: stops and notifies

    // "setUrl <path>", "play", "pause", "stop", "close".
    QStringList calls;
    QStringList played; // each address that started playing
    bool requireFile = true;
    qreal volume = 1.0;

private:
    void setPlaying(bool on);
    QString m_url;
    bool m_playing = false;
};

class RecordingAnimationPlayer : public AnimationPlayer {
    Q_OBJECT
public:
    explicit RecordingAnimationPlayer(QWidget *parent = nullptr);

    // Resolves the name like the real player (resolveAnimationFile), unless
    // requireFile is false, in which case the name itself counts as found.
    void setMovie(const QString &path) override;
    QString movie() const override { return m_movie; }
    QString resolvedFile() const override { return m_resolved; }
    void play() override;
    void stop() override;
    // Jumps when a file is loaded and 0 <= frame < frameCount.
    void gotoFrame(int frame) override;
    int currentFrame() const override { return m_frame; }
    void setLoop(bool on) override;
    bool isPlaying() const override { return m_playing; }
    void setVolume(qreal level) override { volume = level; }

    bool loops() const { return m_loop; }

    // "setMovie <path>", "play", "stop", "gotoFrame <n>", "loop on|off".
    QStringList calls;
    int frameCount = 30;
    bool requireFile = true;
    qreal volume = 1.0;

private:
    QString m_movie, m_resolved;
    int m_frame = 0;
    bool m_playing = false, m_loop = true;
};

class RecordingSoundClips : public SoundClips {
    Q_OBJECT
public:
    explicit RecordingSoundClips(QObject *parent = nullptr);
    // Records the name in lower case; false (and nothing recorded) for a name
    // that is not a built-in clip.
    bool play(const QString &name) override;
    void stop() override;
    void setVolume(qreal level) override { volume = level; }

    QString current() const { return m_current; } // "" after stop()
    QStringList played;                            // every clip started
    int stops = 0;
    qreal volume = 1.0;

private:
    QString m_current;
};

// Creates recording players and keeps them for inspection (in creation order;
// entries become null when a player is deleted). With a Volume, every player
// created is attached to it.
class RecordingPlayerFactory : public PlayerFactory {
public:
    explicit RecordingPlayerFactory(Volume *volume = nullptr) : m_volume(volume) {}
    MediaPlayer *createMediaPlayer(QObject *parent) override;
    EmbeddedPlayer *createEmbeddedPlayer(QWidget *parent) override;
    AnimationPlayer *createAnimationPlayer(QWidget *parent) override;

    QList<QPointer<RecordingMediaPlayer>> mediaPlayers;
    QList<QPointer<RecordingEmbeddedPlayer>> embeddedPlayers;
    QList<QPointer<RecordingAnimationPlayer>> animationPlayers;

    RecordingMediaPlayer *lastMedia() const { return mediaPlayers.isEmpty() ? nullptr : mediaPlayers.last().data(); }
    RecordingEmbeddedPlayer *lastEmbedded() const { return embeddedPlayers.isEmpty() ? nullptr : embeddedPlayers.last().data(); }
    RecordingAnimationPlayer *lastAnimation() const { return animationPlayers.isEmpty() ? nullptr : animationPlayers.last().data(); }

private:
    Volume *m_volume;
};
