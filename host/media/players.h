#pragma once
// The players every show screen uses. Screens hold them through these
// interfaces and get them from a PlayerFactory, so tests can hand in recording
// fakes; the product's implementations run on Qt Multimedia.
#include "host/config/program_folder.h" // resolveAnimationFile

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

// Music, sound effects, audio and video files: one file at a time; opening a new
// file replaces the sound that was playing.
class MediaPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void setFileName(const QString &path) = 0;
    virtual QString fileName() const = 0;
    // Opens the file set last; false on a missing or unplayable file (lastError()).
    virtual bool open() = 0;
    virtual void play() = 0;  // from the beginning after open; returns at once
    virtual void pause() = 0; // a second pause resumes
    virtual void stop() = 0;  // the file stays open
    virtual void close() = 0;
    virtual bool isPlaying() const = 0;
    virtual QString lastError() const = 0;
    // Where video is shown (null = no picture).
    virtual void setVideoOutput(QWidget *videoWidget) = 0;
    // Output level 0.0..1.0, set by Volume.
    virtual void setVolume(qreal level) { Q_UNUSED(level) }
signals:
    void errorOccurred(const QString &message);
    void finished();
};

// The embedded player of the multimedia question panel.
class EmbeddedPlayer : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Addresses a file, which starts playing it.
    virtual void setUrl(const QString &path) = 0;
    virtual QString url() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void close() = 0;
    virtual bool isPlaying() const = 0;
    virtual void setVolume(qreal level) { Q_UNUSED(level) }
signals:
    void playStateChanged(bool playing);
    void errorOccurred(const QString &message);
};

// The animation player: "X.swf" plays the first existing of X.gif, X.webp,
// X.mp4, X.webm in the same folder (case-insensitive); nothing when none exists.
class AnimationPlayer : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void setMovie(const QString &path) = 0;
    virtual QString movie() const = 0;
    // The file actually played ("" when nothing was found).
    virtual QString resolvedFile() const = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void gotoFrame(int frame) = 0;
    virtual int currentFrame() const = 0;
    virtual void setLoop(bool on) = 0;
    virtual bool isPlaying() const = 0;
    // Sound of video animations.
    virtual void setVolume(qreal level) { Q_UNUSED(level) }
};

// Built-in sound clips (voice and countdown), played asynchronously by name
// (case-insensitive); a new clip cuts the one playing.
class SoundClips : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool play(const QString &name) = 0; // false for an unknown name
    virtual void stop() = 0;
    virtual void setVolume(qreal level) { Q_UNUSED(level) }
};

// The names of the built-in clips, in lower case: qdcg, qdfg, 1h..12h,
// 1qdcg..12qdcg, 1qdsb..12qdsb, djs0..djs3.
QStringList builtInClipNames();
bool isBuiltInClip(const QString &name);


class PlayerFactory {
public:
    virtual ~PlayerFactory() = default;
    virtual MediaPlayer *createMediaPlayer(QObject *parent) = 0;
    virtual EmbeddedPlayer *createEmbeddedPlayer(QWidget *parent) = 0;
    virtual AnimationPlayer *createAnimationPlayer(QWidget *parent) = 0;
};

// Music on/off on one player: the player's file becomes path; a playing player
// is stopped (and closed when closeAfterStop), otherwise the file is opened and
// played from the start. Returns the player's error text when opening fails.
std::optional<QString> toggleMusic(MediaPlayer *player, const QString &path, bool closeAfterStop = false);
