// What the join screen shows: the venue address (the interface of the default
// route) and the QR code of the join link.
#include "host/web/join_address.h"
#include "host/web/qr_code.h"

#include <QTest>

class JoinCodeTest : public QObject {
    Q_OBJECT
private slots:
    void defaultRoute_data()
    {
        // Rows follow the Linux /proc/net/route layout: a Destination of 00000000 marks a default
        // route, its Flags must have the up bit (1) set, and among several defaults the lowest
        // Metric wins. Anything else, unparsable text included, gives an empty name.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("interface");
        const QString head = QStringLiteral("Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n");
        QTest::newRow("one default") << head + "docker0\t000011AC\t00000000\t0001\t0\t0\t0\t0000FFFF\t0\t0\t0\n"
                                              "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                                     << "wlan0";
        QTest::newRow("lowest metric wins")
            << head + "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                      "eth0\t00000000\t0100000A\t0003\t0\t0\t100\t00000000\t0\t0\t0\n"
            << "eth0";
        // Flags 0002 lacks the up bit, so the only default route here is ignored.
        QTest::newRow("down route skipped")
            << head + "eth0\t00000000\t0100000A\t0002\t0\t0\t100\t00000000\t0\t0\t0\n" << "";
        QTest::newRow("no default") << head + "eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n" << "";
        QTest::newRow("garbage") << "x\ny\tz\n" << "";
    }
    void defaultRoute()
    {
        QFETCH(QString, table);
        QFETCH(QString, interface);
        QCOMPARE(defaultRouteInterface(table), interface);
    }

    void venueAddressIsNeverLoopback()
    {
        // Holds even with no network: an empty primary does not start with 127., and the others
        // list never repeats the primary.
        const JoinAddresses a = venueAddresses();
        QVERIFY(!a.primary.startsWith(QLatin1String("127.")));
        QVERIFY(!a.others.contains(a.primary));
    }

    void qrCodeOfAJoinLink()
    {
        const QString url = QStringLiteral("http://192.168.1.20:47780/?k=AbCdEfGhIjKlMnOpQrStUv");
        // qrEncode picks the version itself; a version-v symbol is 17 + 4v modules a side, 21 for
        // version 1.
        const QrMatrix m = qrEncode(url);
        QVERIFY(m.size >= 21 && (m.size - 17) % 4 == 0); // a QR version's side
        // The three finder patterns: dark 7x7 rings with a dark 3x3 centre.
        for (auto [ox, oy] : {std::pair{0, 0}, std::pair{m.size - 7, 0}, std::pair{0, m.size - 7}}) {
            for (int i = 0; i < 7; ++i) {
                QVERIFY(m.at(ox + i, oy) && m.at(ox + i, oy + 6) && m.at(ox, oy + i) && m.at(ox + 6, oy + i));
            }
            // (1,1) lies in the light ring between the dark border and the dark centre, and (3,3)
            // is the middle of that centre.
            QVERIFY(!m.at(ox + 1, oy + 1) && m.at(ox + 3, oy + 3));
        }
        // A picture that fits a quarter of the stage height, quiet zone included.
        const QImage img = qrImageFitting(m, 192);
        // The picture is m.size + 8 modules a side, with four quiet modules on each edge, scaled
        // by a whole number of pixels. Rounding the scale down loses less than one pixel per
        // module: for example, a side of 29 gives 37 modules, scale 5 and a 185-pixel image.
        QVERIFY(img.width() <= 192 && img.width() >= 192 - (m.size + 8));
        const int scale = img.width() / (m.size + 8);
        // Pixel (0,0) lies in the quiet zone, and (4*scale, 4*scale) is the first module of the
        // top-left finder, which is dark.
        QCOMPARE(img.pixelColor(0, 0), QColor(Qt::white));
        QCOMPARE(img.pixelColor(4 * scale, 4 * scale), QColor(Qt::black));
        // An empty matrix gives a null image, not one made only of quiet zone.
        QVERIFY(qrImage(QrMatrix(), 4).isNull());
    }
};

QTEST_GUILESS_MAIN(JoinCodeTest)
#include "tst_join_code.moc"
