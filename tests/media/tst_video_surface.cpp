// The video surface's own YUV conversion against Qt's, and where a frame is
// placed.
#include "host/media/video_surface.h"

#include <QVideoFrameFormat>
#include <QVideoSink>
#include <QtTest>
#include <cmath>
#include <cstring>

namespace {

// A frame with a luma ramp across, chroma ramps down and across, and a block
// of saturated red in the top-left corner (text and logos live in corners).
QVideoFrame makeFrame(QVideoFrameFormat::PixelFormat pf, QSize size, QVideoFrameFormat::ColorSpace space)
{
    QVideoFrameFormat format(size, pf);
    format.setColorSpace(space);
    format.setColorRange(QVideoFrameFormat::ColorRange_Video);
    QVideoFrame f(format);
    // A frame that cannot be mapped comes back default-constructed, so callers check isValid
    // before converting it.
    if (!f.map(QVideoFrame::WriteOnly))
        return {};
    // Rows are addressed through bytesPerLine rather than the width because a plane may be padded
    // past its visible pixels.
    auto yAt = [&](int x, int y) -> uchar & { return f.bits(0)[y * f.bytesPerLine(0) + x]; };
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            yAt(x, y) = uchar(16 + 219 * x / (size.width() - 1));
    // 4:2:0 chroma has half the width and height, so 64 x 48 gives 32 x 24 chroma samples; the
    // ramps divide by cw - 1 and ch - 1, so the frame needs at least 4 pixels each way.
    const int cw = size.width() / 2, ch = size.height() / 2;
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
            // U rises down the rows and V across the columns, each from 40 to 216, so the
            // converter meets every mix of the two.
            const uchar u = uchar(40 + 176 * y / (ch - 1));
            const uchar v = uchar(40 + 176 * x / (cw - 1));
            // NV12 keeps U and V interleaved in the second plane, U first; I420 stores them in
            // planes 1 and 2.
            if (pf == QVideoFrameFormat::Format_NV12) {
                f.bits(1)[y * f.bytesPerLine(1) + 2 * x] = u;
                f.bits(1)[y * f.bytesPerLine(1) + 2 * x + 1] = v;
            } else {
                f.bits(1)[y * f.bytesPerLine(1) + x] = u;
                f.bits(2)[y * f.bytesPerLine(2) + x] = v;
            }
        }
    f.unmap();
    return f;
}

// Mean absolute difference per colour channel: 0 for identical pictures, at most 255; b must be at
// least as large as a.
double meanDifference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    // Dividing by three channels per pixel: a pair that differs by 6 in red alone at every pixel
    // scores 2.
    return sum / (3.0 * a.width() * a.height());
}

} // namespace

// QtTest runs each private slot in turn, feeding a slot the rows of its matching _data slot.
class TestVideoSurface : public QObject {
    Q_OBJECT
private slots:
    void conversionMatchesQt_data();
    void conversionMatchesQt();
    void knownColours_data();
    void knownColours();
    void otherFormatsAreLeftToQt();
    void fitted_data();
    void fitted();
    void paintsTheFrameScaled();
};

void TestVideoSurface::conversionMatchesQt_data()
{
    // Qt's own conversion (the reference here) always uses BT.601.
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("out");
    QTest::addColumn<double>("tolerance");
    // The source frame is always 64 x 48; 21 x 16 is about a third of it, and resampling
    // differences earn the shrunk row the looser 6.
    const QSize size(64, 48);
    QTest::newRow("I420 1:1") << int(QVideoFrameFormat::Format_YUV420P) << size << 2.0;
    QTest::newRow("NV12 1:1") << int(QVideoFrameFormat::Format_NV12) << size << 2.0;
    // Shrunk to a third: compared with Qt's picture smoothly scaled.
    QTest::newRow("I420 shrunk") << int(QVideoFrameFormat::Format_YUV420P) << QSize(21, 16) << 6.0;
}

void TestVideoSurface::conversionMatchesQt()
{
    QFETCH(int, format);
    QFETCH(QSize, out);
    QFETCH(double, tolerance);
    const QVideoFrame frame = makeFrame(QVideoFrameFormat::PixelFormat(format), QSize(64, 48),
                                        QVideoFrameFormat::ColorSpace_BT601);
    QVERIFY(frame.isValid());
    // Qt's picture is scaled smoothly to the output size, so the shrunk row measures convertYuv's
    // own downscaling against Qt's filtering.
    const QImage reference = frame.toImage().convertToFormat(QImage::Format_RGB32).scaled(
        out, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage mine(out, QImage::Format_RGB32);
    // The row fails outright unless convertYuv accepts this format and fills the RGB32 image
    // itself.
    QVERIFY(VideoSurface::convertYuv(frame, mine));
    const double diff = meanDifference(mine, reference);
    QVERIFY2(diff <= tolerance, qPrintable(QStringLiteral("mean difference %1").arg(diff)));
}

// HD clips are BT.709 and full-range clips use the whole byte: known colours.
void TestVideoSurface::knownColours_data()
{
    QTest::addColumn<int>("space");
    QTest::addColumn<bool>("fullRange");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("u");
    QTest::addColumn<int>("v");
    QTest::addColumn<QColor>("expected");
    const int bt709 = int(QVideoFrameFormat::ColorSpace_BT709), bt601 = int(QVideoFrameFormat::ColorSpace_BT601);
    // Limited range puts black at Y 16 and white at Y 235, with neutral chroma at 128.
    QTest::newRow("709 white") << bt709 << false << 235 << 128 << 128 << QColor(255, 255, 255);
    QTest::newRow("709 black") << bt709 << false << 16 << 128 << 128 << QColor(0, 0, 0);
    QTest::newRow("709 red") << bt709 << false << 63 << 102 << 240 << QColor(255, 0, 0);
    QTest::newRow("709 green") << bt709 << false << 173 << 42 << 26 << QColor(0, 255, 0);
    // The same red needs quite different Y and U under BT.601 than under BT.709, so using the
    // wrong matrix misses by far more than the tolerance.
    QTest::newRow("601 red") << bt601 << false << 81 << 90 << 240 << QColor(255, 0, 0);
    // Full range stretches luma over the whole byte, so Y 255 is plain white.
    QTest::newRow("601 full white") << bt601 << true << 255 << 128 << 128 << QColor(255, 255, 255);
    QTest::newRow("601 full blue") << bt601 << true << 29 << 255 << 107 << QColor(0, 0, 255);
}

void TestVideoSurface::knownColours()
{
    QFETCH(int, space);
    QFETCH(bool, fullRange);
    QFETCH(int, y);
    QFETCH(int, u);
    QFETCH(int, v);
    QFETCH(QColor, expected);
    // A uniform 4 x 4 frame: every pixel carries the same Y, U and V, so any sampled pixel shows
    // the converted colour.
    QVideoFrameFormat format(QSize(4, 4), QVideoFrameFormat::Format_YUV420P);
    format.setColorSpace(QVideoFrameFormat::ColorSpace(space));
    format.setColorRange(fullRange ? QVideoFrameFormat::ColorRange_Full : QVideoFrameFormat::ColorRange_Video);
    QVideoFrame frame(format);
    QVERIFY(frame.map(QVideoFrame::WriteOnly));
    for (int row = 0; row < 4; ++row)
        std::memset(frame.bits(0) + row * frame.bytesPerLine(0), y, 4);
    // A 4 x 4 frame has 2 x 2 chroma planes, each row written through its own stride.
    for (int row = 0; row < 2; ++row) {
        std::memset(frame.bits(1) + row * frame.bytesPerLine(1), u, 2);
        std::memset(frame.bits(2) + row * frame.bytesPerLine(2), v, 2);
    }
    frame.unmap();
    QImage out(4, 4, QImage::Format_RGB32);
    QVERIFY(VideoSurface::convertYuv(frame, out));
    const QColor got = out.pixelColor(1, 1);
    // Each channel may miss by 3 to allow for rounding in the conversion.
    QVERIFY2(std::abs(got.red() - expected.red()) <= 3 && std::abs(got.green() - expected.green()) <= 3 &&
                 std::abs(got.blue() - expected.blue()) <= 3,
             qPrintable(got.name()));
}

void TestVideoSurface::otherFormatsAreLeftToQt()
{
    // A packed RGB frame is not YUV, so convertYuv refuses it.
    QVideoFrame rgb(QVideoFrameFormat(QSize(8, 8), QVideoFrameFormat::Format_BGRA8888));
    QImage out(8, 8, QImage::Format_RGB32);
    QVERIFY(!VideoSurface::convertYuv(rgb, out));
    // A valid YUV frame is refused too when the target image is not Format_RGB32.
    QImage wrong(8, 8, QImage::Format_ARGB32);
    QVERIFY(!VideoSurface::convertYuv(makeFrame(QVideoFrameFormat::Format_YUV420P, QSize(64, 48),
                                                QVideoFrameFormat::ColorSpace_BT601),
                                      wrong));
}

void TestVideoSurface::fitted_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QRect>("expected");
    // The smaller ratio wins: 764 / 1920 gives height 1080 x 0.398 = 429.75, kept as 429, and the
    // spare 47 rows leave 23 above.
    QTest::newRow("wide clip, bars above and below") << QSize(1920, 1080) << QSize(764, 476) << QRect(0, 23, 764, 429);
    // Here the height limits: 476 / 288 gives width 581.8, kept as 581, and the spare 183 columns
    // leave 91 on the left.
    QTest::newRow("4:3-ish clip, bars left and right") << QSize(352, 288) << QSize(764, 476)
                                                       << QRect(91, 0, 581, 476);
    QTest::newRow("same shape") << QSize(320, 240) << QSize(640, 480) << QRect(0, 0, 640, 480);
    // An empty frame size or an empty area gives a null rectangle.
    QTest::newRow("no frame") << QSize() << QSize(640, 480) << QRect();
    QTest::newRow("no area") << QSize(320, 240) << QSize(0, 0) << QRect();
}

void TestVideoSurface::fitted()
{
    QFETCH(QSize, frame);
    QFETCH(QSize, area);
    QFETCH(QRect, expected);
    QCOMPARE(VideoSurface::fitted(frame, area), expected);
}

// Through the sink as a player hands frames over: black bars, the frame's
// colours in the middle, black again after clear().
void TestVideoSurface::paintsTheFrameScaled()
{
    VideoSurface s;
    s.resize(128, 128);
    s.show();
    const QVideoFrame frame = makeFrame(QVideoFrameFormat::Format_YUV420P, QSize(64, 48),
                                        QVideoFrameFormat::ColorSpace_BT601);
    // Emitting the sink's signal directly hands the frame over as a player would, with no media
    // backend involved.
    emit s.videoSink()->videoFrameChanged(frame);
    QCOMPARE(s.framesReceived(), 1);
    const QImage shown = s.grab().toImage();
    // The 64 x 48 frame doubled to 128 x 96 leaves 16 black rows above and below, so row 5 lies in
    // the bar.
    QCOMPARE(shown.pixelColor(64, 5), QColor(Qt::black)); // bar above the 128 x 96 picture
    const QImage reference = frame.toImage().convertToFormat(QImage::Format_RGB32);
    // Widget pixel (96, 64) maps back to frame pixel (96 / 2, (64 - 16) / 2) = (48, 24).
    const QColor want = reference.pixelColor(48, 24), got = shown.pixelColor(96, 64);
    // The tolerance of 24, summed over the three channels, covers scaling and the converter's
    // rounding.
    QVERIFY2(std::abs(want.red() - got.red()) + std::abs(want.green() - got.green()) +
                     std::abs(want.blue() - got.blue()) <= 24,
             qPrintable(QStringLiteral("%1 vs %2").arg(want.name(), got.name())));
    // After clear() the frame is dropped and the whole area paints black.
    s.clear();
    QCOMPARE(s.grab().toImage().pixelColor(96, 64), QColor(Qt::black));
}

QTEST_MAIN(TestVideoSurface)
#include "tst_video_surface.moc"
