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
//
// Cost: the decoder's planar YUV frames (I420, YV12, NV12, NV21) are
// converted into one picture that is kept and reused, so a frame allocates
// nothing: at the size shown when the clip is larger (a frame then costs the
// pixels on screen, not the pixels of the clip), at the clip's size and drawn
// smoothly scaled when it is smaller. Other formats go through
// QVideoFrame::toImage().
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

    // Where a frame of that size is shown in an area: scaled to fit, centred.
    static QRect fitted(QSize frame, QSize area);
    // Converts a planar YUV frame into `out` (already of the wanted size,
    // Format_RGB32), scaling as it goes. False for other formats or when the
    // frame cannot be read.
    static bool convertYuv(const QVideoFrame &frame, QImage &out);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onFrame(const QVideoFrame &frame);
    QVideoSink *m_sink;
    QVideoFrame m_frame;
    QImage m_picture;        // the last frame, at the size shown
    bool m_pictureOk = false; // m_picture shows m_frame
    qint64 m_frames = 0;
};
