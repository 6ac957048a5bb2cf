// Cost of showing one video frame on the question panel's video surface:
// converting the decoder's frame (planar YUV, as the decoder hands it over)
// to an image and painting it scaled into the 1024 x 768 stage area.
//
// Prints per-frame figures for common question-video sizes; a frame of a
// 25-frames-a-second clip must cost well under 40 ms of the GUI thread.
#include "host/media/video_surface.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

QVideoFrame makeFrame(QSize size, int shade)
{
    QVideoFrame f(QVideoFrameFormat(size, QVideoFrameFormat::Format_YUV420P));
    if (!f.map(QVideoFrame::WriteOnly))
        return {};
    for (int plane = 0; plane < f.planeCount(); ++plane) {
        const int rows = plane == 0 ? size.height() : size.height() / 2;
        std::memset(f.bits(plane), plane == 0 ? shade : 128, size_t(f.bytesPerLine(plane)) * size_t(rows));
    }
    f.unmap();
    return f;
}

struct Stats {
    double median, p99, max;
};

Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)], v.back()};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    VideoSurface surface;
    surface.resize(764, 476); // the multimedia question's video area
    surface.show();
    QImage target(surface.size(), QImage::Format_ARGB32_Premultiplied);

    std::printf("video surface: frame in, converted and painted at %dx%d\n", surface.width(), surface.height());
    for (const QSize size : {QSize(352, 288), QSize(1280, 720), QSize(1920, 1080)}) {
        // As from a decoder: every frame new (a frame keeps its converted
        // image once made), made just before it is handed over, released once
        // the next one is shown.
        const int count = 100;
        std::vector<double> ms;
        for (int i = 0; i < count; ++i) {
            const QVideoFrame frame = makeFrame(size, 40 + (i % 8) * 20);
            QElapsedTimer t;
            t.start();
            emit surface.videoSink()->videoFrameChanged(frame);
            surface.render(&target);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        const Stats s = stats(ms);
        std::printf("  %4dx%-4d  median %.2f ms, p99 %.2f ms, max %.2f ms per frame (%d frames)\n", size.width(),
                    size.height(), s.median, s.p99, s.max, count);
    }
    return 0;
}
