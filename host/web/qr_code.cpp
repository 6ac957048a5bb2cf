/*
 * Turns text into a QR module grid with libqrencode and draws that grid as black modules on white.
 * qrEncode fills the row-by-row dark flags from the low bit of each libqrencode byte. qrImage
 * scales each module to whole pixels inside a four-module quiet zone, and qrImageFitting picks
 * that scale from a target side.
 */
#include "host/web/qr_code.h"

#include <qrencode.h>

QrMatrix qrEncode(const QString &text)
{
    QrMatrix m;
    const QByteArray utf8 = text.toUtf8();
    QRcode *code = QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M);
    if (!code)
        return m;
    m.size = code->width;
    m.dark.resize(qsizetype(m.size) * m.size);
    for (int i = 0; i < m.size * m.size; ++i)
        m.dark[i] = (code->data[i] & 1) != 0;
    QRcode_free(code);
    return m;
}

QImage qrImage(const QrMatrix &m, int scale)
{
    if (m.isNull() || scale < 1)
        return {};
    constexpr int kQuiet = 4;
    const int side = (m.size + 2 * kQuiet) * scale;
    QImage img(side, side, QImage::Format_RGB32);
    img.fill(Qt::white);
    const QRgb black = qRgb(0, 0, 0);
    for (int y = 0; y < side; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        const int my = y / scale - kQuiet;
        for (int x = 0; x < side; ++x)
            if (m.at(x / scale - kQuiet, my))
                line[x] = black;
    }
    return img;
}

QImage qrImageFitting(const QrMatrix &m, int side)
{
    if (m.isNull())
        return {};
    // The 8 is the quiet zone on both sides. For example, 25 modules in 330 pixels give scale 10;
    // a side too small still draws at scale 1, larger than side.
    const int scale = side / (m.size + 8);
    return qrImage(m, qMax(1, scale));
}
