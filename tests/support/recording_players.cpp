/*
 * Recording fakes for the player kinds and a factory that makes them. Each fake appends a text
 * entry per call to its calls list and keeps a small playing/paused state, so a test can check
 * both the call order and the resulting state. finish() and fail() stand in for end of media and
 * backend errors by emitting the base class signals. The factory keeps a guarded pointer to each
 * player it creates and, when it has a Volume, attaches the player to it.
 */
#include "tests/support/recording_players.h"

#include "host/media/volume.h"

#include <QFileInfo>

// ---- media player ----

RecordingMediaPlayer::RecordingMediaPlayer(QObject *parent) : MediaPlayer(parent) {}

void RecordingMediaPlayer::setFileName(const QString &path)
{
    calls << QStringLiteral("setFileName ") + path;
    m_fileName = path;
}

bool RecordingMediaPlayer::open()
{
    // openResult overrides the file check. Without it, an empty name or a path that is not a
    // regular file, such as a directory, fails.
    const bool ok = openResult ? *openResult : (!m_fileName.isEmpty() && QFileInfo(m_fileName).isFile());
    // Opening replaces whatever was playing, whether or not the new file opens.
    m_playing = m_paused = false;
    if (!ok) {
        calls << QStringLiteral("open failed ") + m_fileName;
        // After a failed open no file is open, so a later play() is logged but starts nothing.
        m_openFile.clear();
        m_error = QStringLiteral("无法打开文件：") + m_fileName;
        return false;
    }
    calls << QStringLiteral("open ") + m_fileName;
    m_openFile = m_fileName;
    m_error.clear();
    return true;
}

void RecordingMediaPlayer::play()
{
    calls << QStringLiteral("play");
    if (m_openFile.isEmpty())
        return;
    m_playing = true;
    m_paused = false;
    // Only real starts reach played; play() with nothing open still adds "play" to calls.
    played << m_openFile;
}

void RecordingMediaPlayer::pause()
{
    // A second pause resumes. A pause while stopped only logs "pause" and changes no state.
    if (m_paused) {
        calls << QStringLiteral("resume");
        m_paused = false;
        m_playing = true;
    } else {
        calls << QStringLiteral("pause");
        if (m_playing) {
            m_playing = false;
            m_paused = true;
        }
    }
}

void RecordingMediaPlayer::stop()
{
    calls << QStringLiteral("stop");
    // The open file is kept, so play() can restart it without another open().
    m_playing = m_paused = false;
}

void RecordingMediaPlayer::close()
{
    calls << QStringLiteral("close");
    m_playing = m_paused = false;
    m_openFile.clear();
}

void RecordingMediaPlayer::setVideoOutput(QWidget *videoWidget)
{
    calls << QStringLiteral("setVideoOutput");
    videoOutput = videoWidget;
}

void RecordingMediaPlayer::finish()
{
    m_playing = m_paused = false;
    emit finished();
}

void RecordingMediaPlayer::fail(const QString &message)
{
    m_playing = m_paused = false;
    m_error = message;
    emit errorOccurred(message);
}

// ---- embedded player ----

RecordingEmbeddedPlayer::RecordingEmbeddedPlayer(QWidget *parent) : EmbeddedPlayer(parent) {}

void RecordingEmbeddedPlayer::setPlaying(bool on)
{
    // Emits only on a real change, so stop after pause raises no second playStateChanged.
    if (m_playing == on)
        return;
    m_playing = on;
    emit playStateChanged(on);
}

void RecordingEmbeddedPlayer::setUrl(const QString &path)
{
    calls << QStringLiteral("setUrl ") + path;
    m_url = path;
    if (path.isEmpty()) {
        setPlaying(false);
        return;
    }
    // Clearing requireFile lets tests use made-up paths.
    if (requireFile && !QFileInfo(path).isFile()) {
        setPlaying(false);
        emit errorOccurred(QStringLiteral("无法打开文件：") + path);
        return;
    }
    // Recorded before the state change and only when playback can start.
    played << path;
    setPlaying(true);
}

void RecordingEmbeddedPlayer::play()
{
    calls << QStringLiteral("play");
    // Resumes the current address without adding it to played again.
    if (m_url.isEmpty() || (requireFile && !QFileInfo(m_url).isFile()))
        return;
    setPlaying(true);
}

void RecordingEmbeddedPlayer::pause()
{
    calls << QStringLiteral("pause");
    setPlaying(false);
}

void RecordingEmbeddedPlayer::stop()
{
    calls << QStringLiteral("stop");
    setPlaying(false);
}

void RecordingEmbeddedPlayer::close()
{
    calls << QStringLiteral("close");
    setPlaying(false);
    m_url.clear();
}

void RecordingEmbeddedPlayer::finish() { setPlaying(false); }

// ---- animation player ----

RecordingAnimationPlayer::RecordingAnimationPlayer(QWidget *parent) : AnimationPlayer(parent) {}

void RecordingAnimationPlayer::setMovie(const QString &path)
{
    calls << QStringLiteral("setMovie ") + path;
    m_movie = path;
    // When the resolved name is empty, play() leaves the player stopped.
    m_resolved = requireFile ? resolveAnimationFile(path) : path;
    // A new movie always starts stopped at frame 0.
    m_frame = 0;
    m_playing = false;
}

void RecordingAnimationPlayer::play()
{
    calls << QStringLiteral("play");
    m_playing = !m_resolved.isEmpty();
}

void RecordingAnimationPlayer::stop()
{
    calls << QStringLiteral("stop");
    m_playing = false;
}

void RecordingAnimationPlayer::gotoFrame(int frame)
{
    calls << QStringLiteral("gotoFrame %1").arg(frame);
    // A negative frame, a frame at or past frameCount (30 by default) or a call with nothing
    // loaded is logged but keeps the current frame.
    if (!m_resolved.isEmpty() && frame >= 0 && frame < frameCount)
        m_frame = frame;
}

void RecordingAnimationPlayer::setLoop(bool on)
{
    calls << (on ? QStringLiteral("loop on") : QStringLiteral("loop off"));
    m_loop = on;
}

// ---- sound clips ----

RecordingSoundClips::RecordingSoundClips(QObject *parent) : SoundClips(parent) {}

bool RecordingSoundClips::play(const QString &name)
{
    // A rejected name records nothing. An accepted one is stored trimmed and lower-cased.
    if (!isBuiltInClip(name))
        return false;
    m_current = name.trimmed().toLower();
    played << m_current;
    return true;
}

void RecordingSoundClips::stop()
{
    // Counts every call, even one made with nothing playing.
    ++stops;
    m_current.clear();
}

// ---- factory ----

MediaPlayer *RecordingPlayerFactory::createMediaPlayer(QObject *parent)
{
    auto *p = new RecordingMediaPlayer(parent);
    mediaPlayers << p;
    // The Volume is optional; without it players keep their own level of 1.0.
    if (m_volume)
        m_volume->attach(p);
    return p;
}

EmbeddedPlayer *RecordingPlayerFactory::createEmbeddedPlayer(QWidget *parent)
{
    auto *p = new RecordingEmbeddedPlayer(parent);
    embeddedPlayers << p;
    if (m_volume)
        m_volume->attach(p);
    return p;
}

AnimationPlayer *RecordingPlayerFactory::createAnimationPlayer(QWidget *parent)
{
    auto *p = new RecordingAnimationPlayer(parent);
    animationPlayers << p;
    if (m_volume)
        m_volume->attach(p);
    return p;
}
