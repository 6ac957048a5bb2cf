// Frames of the wired buzzer box: bytes of every frame, the stream matcher
// over cut and dirty streams, the round screen's frame rules.
#include "host/buzz/buzzer_frame.h"
#include "host/buzz/device_test.h"
#include "host/buzz/hardware_buzzer.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace buzzer;

namespace {
// Parses a hex string into a Frame. Invalid frames are built on purpose, so they can be checked
// with isValid.
Frame hex(const char *h) { return fromBytes(QByteArray::fromHex(h)); }
QByteArray bytesOf(const char *h) { return QByteArray::fromHex(h); }
} // namespace

class TestBuzzerFrames : public QObject {
    Q_OBJECT
private slots:
    void framesToBytes_data()
    {
        QTest::addColumn<QByteArray>("built");
        QTest::addColumn<QString>("expected");
        QTest::newRow("scan start") << toBytes(scanStartFrame()) << "5103000000000000000003";
        QTest::newRow("scan stop") << toBytes(scanStopFrame()) << "5105000000000000000005";
        QTest::newRow("board 1 shows 7") << toBytes(scoreBoardFrame(1, "7")) << "5106011414070000000000";
        QTest::newRow("board 1 shows 45") << toBytes(scoreBoardFrame(1, "45")) << "5106011404050000000012";
        QTest::newRow("board 12 shows 305") << toBytes(scoreBoardFrame(12, "305")) << "51060C030005000000000C";
        // Board text that is not one to three digits is sent as the all-zero digit frame. This
        // covers four digits, empty text, a sign and a letter.
        QTest::newRow("board: four digits -> 000") << toBytes(scoreBoardFrame(2, "1000")) << "5106020000000000000004";
        QTest::newRow("board: empty -> 000") << toBytes(scoreBoardFrame(2, "")) << "5106020000000000000004";
        QTest::newRow("board: sign -> 000") << toBytes(scoreBoardFrame(2, "-5")) << "5106020000000000000004";
        QTest::newRow("board: letter -> 000") << toBytes(scoreBoardFrame(2, "1a")) << "5106020000000000000004";
        QTest::newRow("score 120") << toBytes(scoreBoardScoreFrame(3, 120)) << "5106030102000000000006";
        // A score outside the three-digit range, negative or 1000 and above, gives the blank board
        // frame.
        QTest::newRow("score -10 blank") << toBytes(scoreBoardScoreFrame(3, -10)) << "5106031414140000000011";
        QTest::newRow("score 1000 blank") << toBytes(scoreBoardScoreFrame(3, 1000)) << "5106031414140000000011";
        QTest::newRow("press station 3") << toBytes(pressFrame(kPress, 1 << 2)) << "5101040000000000000005";
        QTest::newRow("press 1 and 3") << toBytes(pressFrame(kPress, 0x05)) << "5101050000000000000004";
        // The station mask spans two bytes: station 9 (bit 8) lands in the byte after stations 1
        // to 8.
        QTest::newRow("press2 station 9") << toBytes(pressFrame(kPressOrCount, 1 << 8)) << "5102000100000000000003";
        QTest::newRow("countdown 3") << toBytes(countdownFrame(3)) << "5102000000000003000002";
        QTest::newRow("stop 12") << toBytes(stopReportFrame(1 << 11)) << "510300F8000000000000FB";
        QTest::newRow("port 2") << toBytes(portReportFrame(2)) << "510302F0000000000000F1";
    }
    void framesToBytes()
    {
        QFETCH(QByteArray, built);
        QFETCH(QString, expected);
        const QString e = expected;
        // The built frame is compared with the expected bytes, then read back through fromBytes.
        // The round trip must be valid and print the same uppercase hex.
        QCOMPARE(QString::fromLatin1(built.toHex().toUpper()), e.toUpper());
        const Frame back = fromBytes(built);
        QVERIFY(isValid(back));
        QCOMPARE(hexText(back), e.toUpper());
    }

    void checkAndMask()
    {
        // The Part's example: a press of station 3.
        const Frame f = hex("5101040000000000000005");
        QVERIFY(isValid(f));
        QCOMPARE(stationsOf(stationMask(f)), QList<int>{3});
        QCOMPARE(stationsOf(stationMask(hex("5101050000000000000004"))), (QList<int>{1, 3}));
        // Upper bits of byte 3 and bits above station 12 are ignored.
        QCOMPARE(stationsOf(stationMask(hex("510100F8000000000000F9"))), QList<int>{12});
        // Bit 12 would be a 13th station. The mask drops it, so no station results.
        QCOMPARE(stationsOf(stationMask(pressFrame(kPress, 1 << 12))), QList<int>{}); // "port 13"
        QVERIFY(!isValid(hex("5101040000000000000006"))); // wrong check
        QVERIFY(!isValid(hex("5201040000000000000005"))); // wrong start byte
        // Bytes 7..9 are outside the check, 4..6 inside.
        QVERIFY(isValid(hex("5101040000000007070705")));
        QVERIFY(!isValid(hex("5101040001000000000005")));
    }

    void testScreenPorts_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QList<int>>("ports");
        QTest::newRow("port 1") << toBytes(portReportFrame(1)) << QList<int>{1};
        QTest::newRow("port 8") << toBytes(portReportFrame(8)) << QList<int>{8};
        QTest::newRow("port 9") << toBytes(portReportFrame(9)) << QList<int>{9};
        QTest::newRow("port 12") << toBytes(portReportFrame(12)) << QList<int>{12};
        // A report names a port only when exactly one bit in a byte is set, so 0x03 names none.
        QTest::newRow("ports 1+2 name nothing") << toBytes(stopReportFrame(0x03)) << QList<int>{};
        QTest::newRow("port 0 names nothing") << toBytes(portReportFrame(0)) << QList<int>{};
        QTest::newRow("byte 3 without upper bits") << toBytes(pressFrame(kStopReport, 1 << 8)) << QList<int>{};
        // Each mask byte can name its own port: 0x101 gives port 1 and port 9.
        QTest::newRow("both bytes name a port") << toBytes(stopReportFrame(0x101)) << QList<int>{1, 9};
        QTest::newRow("type 1 is no report") << toBytes(pressFrame(kPress, 1)) << QList<int>{};
        QTest::newRow("bad check") << bytesOf("510301F0000000000000FF") << QList<int>{};
    }
    void testScreenPorts()
    {
        QFETCH(QByteArray, frame);
        QFETCH(QList<int>, ports);
        QCOMPARE(buzzer::testScreenPorts(fromBytes(frame)), ports);
    }

    // The same frames come out wherever the stream is cut, with garbage (also
    // stray start bytes and a bad frame) between them.
    void matcherSplitsAndGarbage()
    {
        QByteArray stream;
        // The garbage ends in a start byte, so the matcher must drop that false start when the
        // real frame's bytes fail to fit.
        stream += bytesOf("00FF51");                          // garbage ending in a start byte
        stream += toBytes(pressFrame(kPress, 1 << 2));        // station 3
        stream += bytesOf("5151AA");                          // stray starts
        stream += toBytes(countdownFrame(2));
        stream += bytesOf("5101040000000000000099");          // bad check: logged, skipped
        stream += toBytes(stopReportFrame(1 << 11));
        stream += toBytes(scanStopFrame());                   // type 5: not a round-screen frame
        stream += toBytes(pressFrame(kPressOrCount, 1 << 11));

        const auto hexes = [](const QList<MatchedFrame> &fs) {
            QStringList out;
            for (const auto &m : fs)
                if (isValid(m.bytes))
                    out << hexText(m.bytes);
            return out;
        };
        FrameMatcher whole = FrameMatcher::roundScreen();
        const QStringList expected = hexes(whole.feed(stream));
        QCOMPARE(expected, (QStringList{hexText(pressFrame(kPress, 4)), hexText(countdownFrame(2)),
                                        hexText(stopReportFrame(1 << 11)), hexText(pressFrame(kPressOrCount, 1 << 11))}));
        // Splits the stream at every position into two feeds. The matcher must carry partial bytes
        // across feed() calls and produce the same frames wherever the cut falls.
        for (int cut = 1; cut < stream.size(); ++cut) {
            FrameMatcher m = FrameMatcher::roundScreen();
            QList<MatchedFrame> got = m.feed(stream.left(cut));
            got += m.feed(stream.mid(cut));
            QCOMPARE(hexes(got), expected);
        }
        // Byte by byte.
        FrameMatcher m = FrameMatcher::roundScreen();
        QList<MatchedFrame> got;
        for (char c : stream)
            got += m.feed(QByteArray(1, c));
        QCOMPARE(hexes(got), expected);
        // After byte-by-byte feeding, the matcher never holds a whole frame's worth of bytes.
        QVERIFY(m.pending() < kFrameSize);
    }

    void matcherKeepsBadFramesForTheLogAndStamps()
    {
        FrameMatcher m = FrameMatcher::roundScreen();
        const auto out = m.feed(bytesOf("5101040000000000000099"), 77);
        QCOMPARE(out.size(), 1);
        QVERIFY(!isValid(out[0].bytes));
        // The second argument to feed() is the arrival stamp, and it is copied onto each frame
        // completed by that call.
        QCOMPARE(out[0].arrivalNs, qint64(77));
        // The stamp is the one of the read that completed the frame.
        const QByteArray f = toBytes(pressFrame(kPress, 1));
        // Four bytes are not a frame, so nothing is emitted until the rest arrives with stamp 200.
        QVERIFY(m.feed(f.left(4), 100).isEmpty());
        const auto done = m.feed(f.mid(4), 200);
        QCOMPARE(done.size(), 1);
        QCOMPARE(done[0].arrivalNs, qint64(200));
    }

    void matcherFloodAndNoise()
    {
        FrameMatcher m = FrameMatcher::roundScreen();
        QByteArray noise(1 << 16, '\0');
        QRandomGenerator gen(7);
        for (auto &c : noise) {
            const int b = int(gen.bounded(256));
            // Every 0x51 is replaced, leaving the matcher no start byte to hold on to, so
            // pending() must be 0 after 64 KiB of noise.
            c = char(b == 0x51 ? 0 : b); // no start bytes
        }
        QVERIFY(m.feed(noise).isEmpty());
        QCOMPARE(m.pending(), 0);
        QByteArray flood;
        for (int i = 0; i < 5000; ++i)
            flood += toBytes(pressFrame(kPress, 1 << (i % 12)));
        const auto out = m.feed(flood);
        QCOMPARE(out.size(), 5000);
        // The last frame is i = 4999, and 4999 % 12 = 7 is bit 7, station 8. The expression gives
        // the same: 5000 % 12 = 8.
        QCOMPARE(stationsOf(stationMask(out.last().bytes)), QList<int>{5000 % 12 == 0 ? 12 : 5000 % 12});
    }

    void testScreenMatcherTakesAnyType()
    {
        FrameMatcher m = FrameMatcher::testScreen();
        // The test-screen matcher keeps frames of every type, including scanStart, which the
        // round-screen matcher drops.
        const auto out = m.feed(toBytes(portReportFrame(4)) + toBytes(scanStartFrame()));
        QCOMPARE(out.size(), 2);
        QCOMPARE(buzzer::testScreenPorts(out[0].bytes), QList<int>{4});
    }

    // ---- round screen rules

    void pressesAndRandomPick()
    {
        HardwareBuzzer hw;
        QList<int> asked;
        // The pick receives the number of stations pressed together and returns an index into
        // them. Returning 1 from {1, 3} gives station 3.
        hw.setPick([&](int count) {
            asked << count;
            return 1;
        });
        auto o = hw.frame(pressFrame(kPress, 1 << 2), false);
        QCOMPARE(o.kind, HardwareBuzzer::Outcome::Press);
        QCOMPARE(o.station, 3);
        QCOMPARE(o.hex, QStringLiteral("5101040000000000000005"));
        // A single station needs no pick.
        QVERIFY(asked.isEmpty());
        // Stations 1 and 3 together: one of them, by the generator.
        o = hw.frame(pressFrame(kPress, 0x05), false);
        QCOMPARE(asked, QList<int>{2});
        QCOMPARE(o.station, 3);
        // Type 2 without the countdown phase is a press as well.
        QCOMPARE(hw.frame(pressFrame(kPressOrCount, 1 << 8), false).station, 9);
        // Locked window, bad check, empty mask, port 13, other types: ignored, still logged.
        const Frame ignored[] = {pressFrame(kPress, 1), hex("5101040000000000000099"), pressFrame(kPress, 0),
                                 pressFrame(kPress, 1 << 12), scanStopFrame(), scoreBoardFrame(1, "7")};
        for (int i = 0; i < 6; ++i) {
            // The first frame is judged with the window locked. The rest are ignored for their own
            // reasons, yet each still carries its 22-character hex for the log.
            const auto r = hw.frame(ignored[i], i == 0);
            QCOMPARE(r.kind, HardwareBuzzer::Outcome::Ignored);
            QCOMPARE(r.hex.size(), 22);
        }
    }

    void defaultPickIsFair()
    {
        HardwareBuzzer hw;
        std::array<int, 3> seen{};
        for (int i = 0; i < 600; ++i) {
            // Mask 0b1011 names stations 1, 2 and 4. With 600 tries each station expects about 200
            // wins, and the check asks only for more than 100.
            const int s = hw.frame(pressFrame(kPress, 0b1011), false).station; // 1, 2, 4
            QVERIFY(s == 1 || s == 2 || s == 4);
            // Maps station 4 to the third slot and stations 1 and 2 to slots 0 and 1.
            ++seen[s == 4 ? 2 : s - 1];
        }
        for (int n : seen)
            QVERIFY2(n > 100, "each station of a simultaneous press wins sometimes");
    }

    void hardwareCountdown()
    {
        HardwareBuzzer hw;
        hw.startCountdownPhase();
        const struct {
            int v;
            const char *text;
            const char *clip;
        } steps[] = {{3, "3", "djs3"}, {2, "2", "djs2"}, {1, "1", "djs1"}};
        // A value outside 0..3 does nothing and keeps the phase.
        QCOMPARE(hw.frame(countdownFrame(7), false).kind, HardwareBuzzer::Outcome::Ignored);
        for (const auto &s : steps) {
            const auto o = hw.frame(countdownFrame(s.v), false);
            QCOMPARE(o.kind, HardwareBuzzer::Outcome::Countdown);
            QCOMPARE(o.text, QString::fromLatin1(s.text));
            QCOMPARE(o.clip, QString::fromLatin1(s.clip));
            QVERIFY(o.bigDigits);
        }
        // Type 1 presses are presses during the phase too.
        QCOMPARE(hw.frame(pressFrame(kPress, 2), false).station, 2);
        const auto go = hw.frame(countdownFrame(0), false);
        QCOMPARE(go.text, QStringLiteral("开始"));
        QCOMPARE(go.clip, QStringLiteral("djs0"));
        QVERIFY(!go.bigDigits);
        // Value 0 shows 开始 and ends the phase, so the next type 2 frame is read as a press again.
        QVERIFY(go.phaseEnded);
        QVERIFY(!hw.countdownPhase());
        // The next type 2 frame is a press report.
        const auto next = hw.frame(pressFrame(kPressOrCount, 1 << 4), false);
        QCOMPARE(next.kind, HardwareBuzzer::Outcome::Press);
        QCOMPARE(next.station, 5);
        // A locked window ignores the countdown and keeps the phase.
        hw.startCountdownPhase();
        // A locked window ignores even the 0 value, so the phase stays open.
        QCOMPARE(hw.frame(countdownFrame(0), true).kind, HardwareBuzzer::Outcome::Ignored);
        QVERIFY(hw.countdownPhase());
    }

    void stopFlags()
    {
        HardwareBuzzer hw;
        // Stop reports are handled even when the window is locked. Stations 3 and 12 are flagged.
        auto o = hw.frame(stopReportFrame((1 << 11) | (1 << 2)), true); // processed whatever the lock
        QCOMPARE(o.kind, HardwareBuzzer::Outcome::Stops);
        QCOMPARE(hw.flaggedStations(), (QList<int>{3, 12}));
        // Flags accumulate across reports until clearStop or clearStops removes them.
        hw.frame(stopReportFrame(1 << 4), false);
        QCOMPARE(hw.flaggedStations(), (QList<int>{3, 5, 12}));
        hw.clearStop(5);
        QCOMPARE(hw.flaggedStations(), (QList<int>{3, 12}));
        hw.clearStops();
        QVERIFY(hw.flaggedStations().isEmpty());
        // A stop report with a bad check changes no flags.
        QCOMPARE(hw.frame(hex("510300F8000000000000FF"), false).kind, HardwareBuzzer::Outcome::Ignored);
        QVERIFY(hw.flaggedStations().isEmpty());
    }

    // ---- device test screen rules

    void deviceTestLamps()
    {
        QStringList map;
        for (int p = 1; p <= 12; ++p)
            map << QString::number(p);
        // Entry p - 1 is the station for port p. Spaces are trimmed, so port 3 gives "7". Port 5
        // (0) and port 6 (x) map to no station.
        map[2] = QStringLiteral(" 7 "); // port 3 wired to station 7
        map[4] = QStringLiteral("0");   // port 5: no station
        map[5] = QStringLiteral("x");   // port 6: not a number
        DeviceTest t;
        t.show(map);
        QCOMPARE(t.portLabel(3), QStringLiteral("7"));
        // Network presses count only while the test runs; khd0 never.
        QVERIFY(!t.networkPress(4));
        QVERIFY(!t.lit(4));
        t.start(map);
        QVERIFY(t.running());
        QVERIFY(t.networkPress(4));
        // Station 0 (khd0) and 13 are out of range and never count.
        QVERIFY(!t.networkPress(0));
        QVERIFY(!t.networkPress(13));
        QVERIFY(t.lit(4));
        // Wired reports light the station of the port, whatever the test.
        t.stop();
        // Wired reports light lamps even after stop(). Lamps lit earlier, such as station 4, stay
        // lit.
        QCOMPARE(t.wiredFrame(portReportFrame(3)), QList<int>{7});
        QCOMPARE(t.wiredFrame(portReportFrame(5)), QList<int>{});
        QCOMPARE(t.wiredFrame(portReportFrame(6)), QList<int>{});
        QCOMPARE(t.wiredFrame(stopReportFrame(0x03)), QList<int>{}); // ports 1 and 2 together
        QCOMPARE(t.wiredFrame(portReportFrame(12)), QList<int>{12});
        QVERIFY(t.lit(7) && t.lit(12) && t.lit(4) && !t.lit(3));
        // The next start puts every lamp out.
        t.start(map);
        for (int k = 1; k <= 12; ++k)
            QVERIFY(!t.lit(k));
    }

    void baseScoreOrder()
    {
        // Blank text gives no order.
        QCOMPARE(DeviceTest::baseScoreOrder(QStringLiteral("  "), 8), std::nullopt);
        // The count 8 leads, followed by the trimmed score repeated twelve times, not eight.
        QCOMPARE(DeviceTest::baseScoreOrder(QStringLiteral(" 100 "), 8),
                 std::optional<QString>(QStringLiteral("8|100|100|100|100|100|100|100|100|100|100|100|100")));
    }
};

QTEST_GUILESS_MAIN(TestBuzzerFrames)
#include "tst_buzzer_frames.moc"
