/*
 * Implements the player interfaces on Qt Multimedia, and provides the factory that creates them.
 * The media and embedded players each wrap a QMediaPlayer with its own QAudioOutput. On an error
 * they queue a stop and report the error as text. The animation player resolves the requested
 * path, then either paints QMovie frames itself or sends a QMediaPlayer's video into a child
 * VideoSurface, counting 40 ms as one frame. The sound clips keep one QSoundEffect per clip name,
 * loaded from compiled-in resources. The factory attaches each player it creates to its volume
 * object when it has one.
 */
#include "host/media/qt_players.h"
#include "host/media/video_surface.h"

#include "host/media/volume.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QMovie>
#include <QPainter>
#include <QSoundEffect>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoSink>

// Registers the voice_clips resource. The ResourceSoundClips constructor calls this, so the
// :/clips/ paths resolve.
static void initClipResources() { Q_INIT_RESOURCE(voice_clips); }

// An empty path and a missing file produce different messages.
static QString missingFileText(const QString &path)
{
    return path.isEmpty() ? QStringLiteral("未指定文件") : QStringLiteral("找不到文件：") + path;
}

// ---- QtMediaPlayer ----

QtMediaPlayer::QtMediaPlayer(QObject *parent)
    : MediaPlayer(parent), m_player(new QMediaPlayer(this)), m_audio(new QAudioOutput(this))
{
    // Without an audio output, a Qt 6 QMediaPlayer produces no sound.
    m_player->setAudioOutput(m_audio);
    // The stop is queued, so it runs after this error signal returns, not inside the player's own
    // emission.
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &text) {
        if (error == QMediaPlayer::NoError)
            return;
        // The backend may stay "playing" after an error; stop it so the
        // playing? question callers decide on stays true to what is heard.
        QMetaObject::invokeMethod(m_player, &QMediaPlayer::stop, Qt::QueuedConnection);
        // Stores the text so lastError() returns it, then forwards it as errorOccurred.
        reportError(text.isEmpty() ? QStringLiteral("无法播放文件：") + m_fileName : text);
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        // finished is emitted only when the media plays to its end, not on stop or error.
        if (s == QMediaPlayer::EndOfMedia)
            emit finished();
    });
}

QtMediaPlayer::~QtMediaPlayer()
{
    // Stopping emits state changes; nobody may hear them from a player that
    // is going (its listeners may be half destroyed already).
    m_player->disconnect(this);
    // Blocks this object's own signals as well, so stopping emits neither errorOccurred nor
    // finished.
    blockSignals(true);
    m_player->stop();
}

void QtMediaPlayer::reportError(const QString &message)
{
    m_error = message;
    emit errorOccurred(message);
}

bool QtMediaPlayer::open()
{
    // Opening always stops the current sound, and the player stays not open until the file checks
    // out.
    m_player->stop();
    m_open = false;
    // For a missing file, the source is cleared so the previous file cannot play again.
    // lastError() then names the path.
    if (m_fileName.isEmpty() || !QFileInfo(m_fileName).isFile()) {
        m_player->setSource(QUrl());
        m_error = missingFileText(m_fileName);
        return false;
    }
    m_error.clear();
    // The absolute path is taken at open time, so a relative name resolves against the current
    // working directory.
    m_player->setSource(QUrl::fromLocalFile(QFileInfo(m_fileName).absoluteFilePath()));
    m_open = true;
    return true;
}

void QtMediaPlayer::play()
{
    // Ignored until open() succeeds. Each play restarts from position 0.
    if (!m_open)
        return;
    m_player->stop();
    m_player->setPosition(0);
    m_player->play();
}

void QtMediaPlayer::pause()
{
    if (!m_open)
        return;
    // pause() toggles: a paused player resumes, and a stopped one stays stopped.
    switch (m_player->playbackState()) {
    case QMediaPlayer::PlayingState: m_player->pause(); break;
    case QMediaPlayer::PausedState: m_player->play(); break;
    case QMediaPlayer::StoppedState: break;
    }
}

// The source and m_open are kept, so a later play() restarts the same file.
void QtMediaPlayer::stop() { m_player->stop(); }

void QtMediaPlayer::close()
{
    m_player->stop();
    m_player->setSource(QUrl());
    m_open = false;
}

bool QtMediaPlayer::isPlaying() const { return m_player->playbackState() == QMediaPlayer::PlayingState; }

void QtMediaPlayer::setVideoOutput(QWidget *videoWidget)
{
    // A VideoSurface this player created for a different target is scheduled for deletion and
    // forgotten.
    if (m_ownVideo && m_ownVideo->parentWidget() != videoWidget) {
        m_ownVideo->deleteLater();
        m_ownVideo.clear();
    }
    if (!videoWidget) {
        m_player->setVideoOutput(nullptr);
        return;
    }
    // A VideoSurface given directly receives frames itself, with no extra child.
    if (auto *vs = qobject_cast<VideoSurface *>(videoWidget)) {
        m_player->setVideoOutput(vs->videoSink());
        return;
    }
    // Any other widget gets one child VideoSurface, filling it through its layout. A QVBoxLayout
    // is created when the widget has none. Repeated calls with the same widget reuse that child.
    if (!m_ownVideo) {
        m_ownVideo = new VideoSurface(videoWidget);
        auto *layout = videoWidget->layout() ? videoWidget->layout() : new QVBoxLayout(videoWidget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_ownVideo);
        m_ownVideo->show();
    }
    m_player->setVideoOutput(m_ownVideo->videoSink());
}

void QtMediaPlayer::setVolume(qreal level) { m_audio->setVolume(float(level)); }

// ---- QtEmbeddedPlayer ----

QtEmbeddedPlayer::QtEmbeddedPlayer(QWidget *parent)
    : EmbeddedPlayer(parent), m_player(new QMediaPlayer(this)), m_audio(new QAudioOutput(this)), m_video(new VideoSurface(this))
{
    // The video surface fills the whole widget, with no margins.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_video);
    m_player->setAudioOutput(m_audio);
    m_player->setVideoOutput(m_video->videoSink());
    // playStateChanged reports true only while playing; paused and stopped both report false.
    connect(m_player, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState s) { emit playStateChanged(s == QMediaPlayer::PlayingState); });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &text) {
        if (error == QMediaPlayer::NoError)
            return;
        QMetaObject::invokeMethod(m_player, &QMediaPlayer::stop, Qt::QueuedConnection);
        emit errorOccurred(text.isEmpty() ? QStringLiteral("无法播放文件：") + m_url : text);
    });
}

QtEmbeddedPlayer::~QtEmbeddedPlayer()
{
    // As above: the screen that listens to the play state (it moves the focus)
    // is being destroyed around this player at program exit.
    m_player->disconnect(this);
    blockSignals(true);
    m_player->stop();
}

void QtEmbeddedPlayer::setUrl(const QString &path)
{
    m_player->stop();
    // Clears the surface so no frame of the last file shows before the new one plays.
    m_video->clear(); // no frame of the last file before the new one plays
    m_url = path;
    // An empty path resets silently. A missing file resets and emits an error. An existing file
    // starts playing at once.
    if (path.isEmpty()) {
        m_player->setSource(QUrl());
        return;
    }
    if (!QFileInfo(path).isFile()) {
        m_player->setSource(QUrl());
        emit errorOccurred(missingFileText(path));
        return;
    }
    m_player->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    m_player->play();
}

void QtEmbeddedPlayer::play()
{
    // Ignored while no source is set, for example after close() or a missing file.
    if (!m_player->source().isEmpty())
        m_player->play();
}

void QtEmbeddedPlayer::pause() { m_player->pause(); }
void QtEmbeddedPlayer::stop() { m_player->stop(); }

void QtEmbeddedPlayer::close()
{
    m_player->stop();
    m_player->setSource(QUrl());
    m_video->clear();
    m_url.clear();
}

bool QtEmbeddedPlayer::isPlaying() const { return m_player->playbackState() == QMediaPlayer::PlayingState; }
void QtEmbeddedPlayer::setVolume(qreal level) { m_audio->setVolume(float(level)); }

// ---- QtAnimationPlayer ----

static constexpr int kVideoFrameMs = 40; // video animations count 25 frames a second

QtAnimationPlayer::QtAnimationPlayer(QWidget *parent) : AnimationPlayer(parent)
{
    // The widget does not fill its background before painting. paintEvent draws only the movie
    // frame's rectangle.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

QtAnimationPlayer::~QtAnimationPlayer() { unload(); }

// Removes whichever pipeline is loaded. The audio output and video widget belong to the video
// branch, so they are deleted with it. Called by setMovie() and the destructor.
void QtAnimationPlayer::unload()
{
    if (m_movie) {
        m_movie->stop();
        delete m_movie;
        m_movie = nullptr;
    }
    if (m_video) {
        m_video->stop();
        delete m_video;
        m_video = nullptr;
        delete m_audio;
        m_audio = nullptr;
        delete m_videoWidget;
        m_videoWidget = nullptr;
    }
}

void QtAnimationPlayer::setMovie(const QString &path)
{
    unload();
    m_path = path;
    // The extension is taken from the resolved file, not from the requested path.
    m_resolved = resolveAnimationFile(path);
    const QString ext = QFileInfo(m_resolved).suffix().toLower();
    // When nothing resolves, neither pipeline exists: painting draws nothing and play(), stop()
    // and gotoFrame() do nothing.
    if (m_resolved.isEmpty()) {
        // Nothing to show, as with a missing file.
    } else if (ext == QLatin1String("gif") || ext == QLatin1String("webp")) {
        // gif and webp go to QMovie; every other resolved extension goes to the video pipeline.
        m_movie = new QMovie(m_resolved, QByteArray(), this);
        // No cache: a full-panel animation would hold every frame in memory.
        // Frames are reached by stepping forward from the start (gotoFrame).
        m_movie->setCacheMode(QMovie::CacheNone);
        // An unreadable movie is dropped, leaving the same state as a missing file.
        if (!m_movie->isValid()) {
            delete m_movie;
            m_movie = nullptr;
        } else {
            connect(m_movie, &QMovie::frameChanged, this, [this](int n) {
                const int count = m_movie->frameCount();
                // Without looping, the movie pauses on its last frame so that frame stays on
                // screen. With 10 frames it pauses at frame 9. When the frame count is unknown
                // (0), it never pauses here.
                if (!m_loop && count > 0 && n >= count - 1)
                    m_movie->setPaused(true);
                update();
            });
            // With looping on, a finished movie restarts from frame 0.
            connect(m_movie, &QMovie::finished, this, [this] {
                if (m_loop) {
                    m_movie->jumpToFrame(0);
                    m_movie->start();
                }
            });
            // Loads frame 0 so it can be painted before play() is called.
            m_movie->jumpToFrame(0);
        }
    } else {
        m_video = new QMediaPlayer(this);
        m_audio = new QAudioOutput(this);
        // Applies the volume stored by an earlier setVolume().
        m_audio->setVolume(float(m_volume));
        m_videoWidget = new VideoSurface(this);
        // The video child covers the whole player; resizeEvent keeps it that way.
        m_videoWidget->setGeometry(rect());
        // Mouse events pass through the video child to the widgets beneath it.
        m_videoWidget->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_videoWidget->show();
        m_video->setAudioOutput(m_audio);
        m_video->setVideoOutput(m_videoWidget->videoSink());
        m_video->setLoops(m_loop ? QMediaPlayer::Infinite : 1);
        // Loading does not start playback; play() does.
        m_video->setSource(QUrl::fromLocalFile(m_resolved));
    }
    update();
}

void QtAnimationPlayer::play()
{
    if (m_movie) {
        // A paused movie resumes and a stopped one starts. A running movie is left as it is.
        if (m_movie->state() == QMovie::Paused)
            m_movie->setPaused(false);
        else if (m_movie->state() == QMovie::NotRunning)
            m_movie->start();
    } else if (m_video) {
        m_video->play();
    }
}

// Stops on the current frame (play continues from there).
void QtAnimationPlayer::stop()
{
    // Stopping is a pause, so isPlaying() turns false and play() resumes from the same frame.
    if (m_movie)
        m_movie->setPaused(true);
    else if (m_video)
        m_video->pause();
}

void QtAnimationPlayer::gotoFrame(int frame)
{
    // A negative frame is ignored, and so is a frame past a known count. With an unknown count (0)
    // there is no upper check.
    if (frame < 0)
        return;
    if (m_movie) {
        const int count = m_movie->frameCount();
        if (count > 0 && frame >= count)
            return;
        // GIF readers cannot seek: rewind, then step forward.
        if (frame < m_movie->currentFrameNumber() || m_movie->currentFrameNumber() < 0)
            m_movie->jumpToFrame(0);
        while (m_movie->currentFrameNumber() < frame)
            if (!m_movie->jumpToNextFrame())
                break;
        update();
    } else if (m_video) {
        // 40 ms per frame, so frame 50 seeks to 2000 ms.
        m_video->setPosition(qint64(frame) * kVideoFrameMs);
    }
}

int QtAnimationPlayer::currentFrame() const
{
    if (m_movie)
        return qMax(0, m_movie->currentFrameNumber());
    if (m_video)
        return int(m_video->position() / kVideoFrameMs);
    return 0;
}

int QtAnimationPlayer::frameCount() const
{
    if (m_movie)
        return m_movie->frameCount();
    if (m_video)
        return int(m_video->duration() / kVideoFrameMs);
    return 0;
}

void QtAnimationPlayer::setLoop(bool on)
{
    m_loop = on;
    // Video loops change right away. The movie handlers read m_loop each time they run.
    if (m_video)
        m_video->setLoops(on ? QMediaPlayer::Infinite : 1);
}

bool QtAnimationPlayer::isPlaying() const
{
    if (m_movie)
        return m_movie->state() == QMovie::Running;
    if (m_video)
        return m_video->playbackState() == QMediaPlayer::PlayingState;
    return false;
}

void QtAnimationPlayer::setVolume(qreal level)
{
    // The level is remembered, so a video loaded later starts at it.
    m_volume = level;
    if (m_audio)
        m_audio->setVolume(float(level));
}

void QtAnimationPlayer::paintEvent(QPaintEvent *)
{
    // Video frames are drawn by the VideoSurface child; this widget paints only movie frames.
    if (!m_movie)
        return;
    const QPixmap pm = m_movie->currentPixmap();
    if (pm.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The frame is scaled with its aspect kept, then centred. A 200x100 frame in a 400x400 widget
    // becomes 400x200 at (0, 100).
    QSize s = pm.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    p.drawPixmap(target, pm);
}

void QtAnimationPlayer::resizeEvent(QResizeEvent *event)
{
    AnimationPlayer::resizeEvent(event);
    // Keeps the video child covering the player after a resize.
    if (m_videoWidget)
        m_videoWidget->setGeometry(rect());
}

// ---- ResourceSoundClips ----

ResourceSoundClips::ResourceSoundClips(QObject *parent) : SoundClips(parent) { initClipResources(); }

// Unknown names return an empty path, which makes play() return false. " DJS0 " becomes
// ":/clips/djs0.wav".
QString ResourceSoundClips::resourcePath(const QString &name)
{
    if (!isBuiltInClip(name))
        return QString();
    return QStringLiteral(":/clips/") + name.trimmed().toLower() + QStringLiteral(".wav");
}

bool ResourceSoundClips::play(const QString &name)
{
    const QString res = resourcePath(name);
    if (res.isEmpty())
        return false;
    // Stops the current clip first, so a new clip cuts off the one playing.
    stop();
    const QString key = name.trimmed().toLower();
    // Each name gets one QSoundEffect, created on first play and reused after that.
    QSoundEffect *e = m_effects.value(key);
    if (!e) {
        e = new QSoundEffect(this);
        // Prefixing "qrc" turns ":/clips/x.wav" into the URL form "qrc:/clips/x.wav".
        e->setSource(QUrl(QStringLiteral("qrc") + res));
        m_effects.insert(key, e);
    }
    // The level is set on every play, which covers effects created after the last setVolume().
    e->setVolume(float(m_volume));
    e->play(); // a clip still loading starts once loaded
    m_current = key;
    return true;
}

void ResourceSoundClips::stop()
{
    // With no current clip, the lookup finds nothing and there is nothing to stop.
    if (QSoundEffect *e = m_effects.value(m_current))
        e->stop();
    m_current.clear();
}

bool ResourceSoundClips::isPlaying() const
{
    const QSoundEffect *e = m_effects.value(m_current);
    // Reports only the clip started last.
    return e && e->isPlaying();
}

void ResourceSoundClips::setVolume(qreal level)
{
    m_volume = level;
    for (QSoundEffect *e : std::as_const(m_effects))
        e->setVolume(float(level));
}

// ---- QtPlayerFactory ----

MediaPlayer *QtPlayerFactory::createMediaPlayer(QObject *parent)
{
    auto *p = new QtMediaPlayer(parent);
    // Without a volume object, the player keeps its default level.
    if (m_volume)
        m_volume->attach(p);
    return p;
}

EmbeddedPlayer *QtPlayerFactory::createEmbeddedPlayer(QWidget *parent)
{
    auto *p = new QtEmbeddedPlayer(parent);
    if (m_volume)
        m_volume->attach(p);
    return p;
}

AnimationPlayer *QtPlayerFactory::createAnimationPlayer(QWidget *parent)
{
    auto *p = new QtAnimationPlayer(parent);
    if (m_volume)
        m_volume->attach(p);
    return p;
}
