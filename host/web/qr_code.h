#pragma once
// QR codes of the join and scoreboard addresses (libqrencode): the module
// grid, and a picture of it with the quiet zone for the stage.
#include <QImage>
#include <QList>
#include <QString>

struct QrMatrix {
    int size = 0;        // modules per side; 0 when the text could not be encoded
    QList<bool> dark;    // size * size, row by row
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < size && y < size && dark[y * size + x]; }
    bool isNull() const { return size == 0; }
};

// Error correction level M (scans well off a projector); 8-bit mode.
QrMatrix qrEncode(const QString &text);
// Black modules on white, each module scale x scale pixels, with a quiet zone
// of 4 modules. Null image when the matrix is null.
QImage qrImage(const QrMatrix &m, int scale);
// The largest picture of the code that fits in side x side pixels.
QImage qrImageFitting(const QrMatrix &m, int side);
