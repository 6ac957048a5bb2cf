#pragma once
// VideoSurface: a plain widget that paints the frames of a QVideoSink, scaled
// to fit with black bars (as a video widget does).
//
// Why not QVideoWidget: in Qt 6 it is a container for a native window, and a
// native window always covers the widgets painted around it. A panel raised
// over a playing video (the buzz result, the answer countdown, the score
// window) would stay hidden behind the video on the projector. This surface
// is painted in the widget tree, so stacking, grab() and transparency of the
// panels above it behave as for any other widget.
#include <QImage>
#include <QVideoFrame>
#include <QWidget>

class QVideoSink;

class VideoSurface : public QWidget {
    Q_OBJECT
public:
    explicit VideoSurface(QWidget *parent = nullptr);

    // Give this to QMediaPlayer::setVideoOutput().
    QVideoSink *videoSink() const { return m_sink; }
    // Frames received since construction (for diagnostics and tests).
    qint64 framesReceived() const { return m_frames; }
    // Drops the last frame (black until the next one).
    void clear();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onFrame(const QVideoFrame &frame);
    QVideoSink *m_sink;
    QVideoFrame m_frame;
    QImage m_image; // m_frame converted, made on the first paint that needs it
    qint64 m_frames = 0;
};
