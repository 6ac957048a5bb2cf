/*
 * Paints a QVideoSink's frames in an ordinary widget. onFrame keeps the newest frame and marks the
 * cached picture stale. paintEvent then converts that frame once into m_picture and draws it
 * centred with black bars. convertYuv handles the four YUV 4:2:0 layouts itself, sampling at the
 * output size with fixed-point coefficients chosen by coefficientsFor; any other format goes
 * through QVideoFrame::toImage(). The picture buffer is reused across frames and reallocated only
 * when the wanted size changes.
 */
#include "host/media/video_surface.h"

#include <QPainter>
#include <QVideoFrameFormat>
#include <QVideoSink>
#include <algorithm>
#include <vector>

namespace {

// Fixed-point (x 1024) coefficients of YUV -> RGB.
struct Coefficients {
    int yScale, yOffset, rv, gu, gv, bu;
};

Coefficients coefficientsFor(const QVideoFrameFormat &f)
{
    QVideoFrameFormat::ColorSpace space = f.colorSpace();
    // A frame with no stated colour space counts as BT.709 when it has 720 or more lines and as
    // BT.601 otherwise, so a 1280x720 frame takes the HD set.
    if (space == QVideoFrameFormat::ColorSpace_Undefined)
        space = f.frameHeight() >= 720 ? QVideoFrameFormat::ColorSpace_BT709 : QVideoFrameFormat::ColorSpace_BT601;
    const bool full = f.colorRange() == QVideoFrameFormat::ColorRange_Full;
    const bool hd = space != QVideoFrameFormat::ColorSpace_BT601;
    // Full range keeps luma at unity (1024). Video range first subtracts 16, then stretches luma
    // by 1192/1024, about 255/219, so 16..235 spans 0..255.
    if (full)
        return hd ? Coefficients{1024, 0, 1613, 192, 479, 1900} : Coefficients{1024, 0, 1436, 352, 731, 1815};
    // Video range: luma 16..235, chroma 16..240.
    return hd ? Coefficients{1192, 16, 1836, 218, 546, 2163} : Coefficients{1192, 16, 1634, 401, 833, 2066};
}

inline int clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

} // namespace

VideoSurface::VideoSurface(QWidget *parent) : QWidget(parent), m_sink(new QVideoSink(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &VideoSurface::onFrame);
}

void VideoSurface::clear()
{
    m_frame = QVideoFrame();
    m_pictureOk = false;
    update();
}

void VideoSurface::onFrame(const QVideoFrame &frame)
{
    // An invalid frame is not counted but still replaces the stored one, so the surface then
    // paints plain black.
    if (frame.isValid())
        ++m_frames;
    m_frame = frame;
    m_pictureOk = false;
    // Converting costs time: only a surface that is on screen asks for it.
    if (isVisible())
        update();
}

QRect VideoSurface::fitted(QSize frame, QSize area)
{
    if (frame.isEmpty() || area.isEmpty())
        return {};
    frame.scale(area, Qt::KeepAspectRatio);
    // Example: a 1920x1080 frame in a 1000x1000 area scales to 1000x562 and is placed at (0, 219).
    return QRect(QPoint((area.width() - frame.width()) / 2, (area.height() - frame.height()) / 2), frame);
}

bool VideoSurface::convertYuv(const QVideoFrame &source, QImage &out)
{
    const QVideoFrameFormat::PixelFormat pf = source.pixelFormat();
    const bool planar = pf == QVideoFrameFormat::Format_YUV420P || pf == QVideoFrameFormat::Format_YV12;
    const bool semi = pf == QVideoFrameFormat::Format_NV12 || pf == QVideoFrameFormat::Format_NV21;
    if ((!planar && !semi) || out.isNull() || out.format() != QImage::Format_RGB32)
        return false;
    QVideoFrame frame = source; // mapping changes the (shared) frame's state, not its pixels
    if (!frame.map(QVideoFrame::ReadOnly))
        return false;
    const int sw = frame.width(), sh = frame.height();
    const int ow = out.width(), oh = out.height();
    // Two source rows and columns are the minimum because sampling reads column sx+1 and the row
    // below. Every early return unmaps the frame first.
    if (sw < 2 || sh < 2 || ow < 1 || oh < 1) {
        frame.unmap();
        return false;
    }
    const Coefficients c = coefficientsFor(frame.surfaceFormat());
    const uchar *yPlane = frame.bits(0);
    const int yStride = frame.bytesPerLine(0);
    const uchar *uPlane = nullptr, *vPlane = nullptr;
    int cStride = 0, cStep = 1;
    if (planar) {
        const bool yv12 = pf == QVideoFrameFormat::Format_YV12;
        uPlane = frame.bits(yv12 ? 2 : 1);
        vPlane = frame.bits(yv12 ? 1 : 2);
        cStride = frame.bytesPerLine(1);
    } else {
        const uchar *uv = frame.bits(1);
        // NV12 and NV21 interleave U and V in one plane, in opposite orders. The two pointers
        // start one byte apart, and cStep 2 walks the pairs.
        uPlane = pf == QVideoFrameFormat::Format_NV12 ? uv : uv + 1;
        vPlane = pf == QVideoFrameFormat::Format_NV12 ? uv + 1 : uv;
        cStride = frame.bytesPerLine(1);
        cStep = 2;
    }
    // Source column of every output column (luma and chroma), and whether to
    // average two neighbours (when shrinking, to keep thin lines and text).
    const bool average = sw > ow * 3 / 2;
    // average holds when the source is more than 1.5 times wider than the output: 1920 into 1000
    // columns averages, 1280 into 1000 does not.
    std::vector<int> xs(static_cast<size_t>(ow)), xc(static_cast<size_t>(ow));
    for (int x = 0; x < ow; ++x) {
        // Each output column samples the source column under its centre, (2x+1)*sw/(2*ow), capped
        // at sw-2. For sw 1920 and ow 1000, column 0 reads 0 and column 999 reads 1918 (1919
        // capped). Chroma is half width, so its offset is sx/2 times cStep.
        const int sx = std::min(sw - 2, int((qint64(x) * 2 + 1) * sw / (qint64(ow) * 2)));
        xs[size_t(x)] = sx;
        xc[size_t(x)] = (sx / 2) * cStep;
    }
    for (int y = 0; y < oh; ++y) {
        const int sy = std::min(sh - 2, int((qint64(y) * 2 + 1) * sh / (qint64(oh) * 2)));
        const uchar *row = yPlane + qsizetype(sy) * yStride;
        const uchar *next = row + yStride;
        const uchar *uRow = uPlane + qsizetype(sy / 2) * cStride;
        const uchar *vRow = vPlane + qsizetype(sy / 2) * cStride;
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < ow; ++x) {
            const int sx = xs[size_t(x)];
            // The 2x2 luma block is summed with +2 so that the shift by 2 rounds to nearest.
            // Chroma is never averaged.
            const int luma = average ? (row[sx] + row[sx + 1] + next[sx] + next[sx + 1] + 2) >> 2 : row[sx];
            // Example in video range: luma 235 gives (235-16)*1192 = 261048, and with u=v=0 this
            // yields (261048+512)>>10 = 255, full white.
            const int yy = (luma - c.yOffset) * c.yScale;
            const int u = uRow[xc[size_t(x)]] - 128;
            const int v = vRow[xc[size_t(x)]] - 128;
            const int r = clamp255((yy + c.rv * v + 512) >> 10);
            const int g = clamp255((yy - c.gu * u - c.gv * v + 512) >> 10);
            const int b = clamp255((yy + c.bu * u + 512) >> 10);
            dst[x] = qRgb(r, g, b);
        }
    }
    frame.unmap();
    return true;
}

void VideoSurface::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!m_frame.isValid())
        return;
    const QRect target = fitted(m_frame.size(), size());
    if (target.isEmpty())
        return;
    // Shrinking: converted straight at the size shown. Enlarging: converted
    // at the clip's size, then drawn smoothly scaled (no blocky pixels).
    const bool shrink = m_frame.width() >= target.width();
    // Example: a 1920x1080 clip in a 1000x562 target is converted at 1000x562. A 640x360 clip in
    // the same target is converted at 640x360 and scaled up when drawn.
    const QSize pictureSize = shrink ? target.size() : m_frame.size();
    // A repaint of an unchanged frame at an unchanged size reuses the picture without converting
    // again.
    if (!m_pictureOk || m_picture.size() != pictureSize) {
        if (m_picture.size() != pictureSize)
            m_picture = QImage(pictureSize, QImage::Format_RGB32);
        m_pictureOk = convertYuv(m_frame, m_picture);
        if (!m_pictureOk) {
            // Any other format: Qt's own conversion.
            const QImage full = m_frame.toImage();
            if (full.isNull())
                return;
            QPainter into(&m_picture);
            into.setRenderHint(QPainter::SmoothPixmapTransform);
            into.drawImage(m_picture.rect(), full);
            m_pictureOk = true;
        }
    }
    if (m_picture.size() == target.size()) {
        p.drawImage(target.topLeft(), m_picture);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, m_picture);
    }
}
