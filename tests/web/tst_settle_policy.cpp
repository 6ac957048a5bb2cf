// The credit and allowance of a phone's claimed touch time and the settle time, from the
// host-measured links of the joined phones only, capped.
#include "host/web/settle_policy.h"

#include <QTest>

Q_DECLARE_METATYPE(settle::PhoneLink)
Q_DECLARE_METATYPE(QList<settle::PhoneLink>)

class SettlePolicyTest : public QObject {
    Q_OBJECT
private slots:
    void settleTime_data()
    {
        QTest::addColumn<QList<settle::PhoneLink>>("links");
        QTest::addColumn<double>("settleMs");
        using L = settle::PhoneLink;
        QTest::newRow("no phone joined") << QList<L>{} << 0.0;
        QTest::newRow("joined, not measured yet: judged at arrival") << QList<L>{{-1, -1}} << 0.0;
        QTest::newRow("one steady phone: half its round trip") << QList<L>{{40, 40}} << 20.0;
        QTest::newRow("queueing counts in full") << QList<L>{{20, 44}} << 10.0 + 24;
        QTest::newRow("the slowest phone counts") << QList<L>{{5, 8}, {30, 90}, {12, 20}} << 15.0 + 60;
        QTest::newRow("capped") << QList<L>{{100, 400}} << 150.0;
        QTest::newRow("a figure that is not a number is ignored") << QList<L>{{qQNaN(), qInf()}, {4, 6}} << 2.0 + 2;
    }
    void settleTime()
    {
        QFETCH(QList<settle::PhoneLink>, links);
        QFETCH(double, settleMs);
        QCOMPARE(settle::settleNs(links), qint64(settleMs * 1e6));
    }

    void allowance()
    {
        using L = settle::PhoneLink;
        QCOMPARE(settle::creditMs(L{}), -1.0);
        QCOMPARE(settle::allowanceMs(L{}), -1.0);
        QCOMPARE(settle::creditMs(L{10, 16}), 5.0 + 6);
        QCOMPARE(settle::allowanceMs(L{10, 10}), 5 + settle::kSlackMs);
        QCOMPARE(settle::allowanceMs(L{10, 16}), 5 + 6 + settle::kSlackMs);
        // A phone that answers pings slowly widens its own allowance, but
        // never beyond the cap.
        QCOMPARE(settle::allowanceMs(L{10, 9000}), settle::kCapMs);
        QCOMPARE(settle::creditMs(L{10, 9000}), settle::kCapMs);
    }

    // What a claimed touch is credited with on a steady 40 ms link with 6 ms
    // of queueing (credit 26 ms before the arrival, allowance 36 ms), the
    // press arriving at 1000.
    void credit_data()
    {
        QTest::addColumn<settle::PhoneLink>("link");
        QTest::addColumn<double>("claimed");
        QTest::addColumn<double>("atMs");
        QTest::addColumn<bool>("untrusted");
        const settle::PhoneLink l{40, 46};
        QTest::newRow("honest claim within the way up") << l << 985.0 << 985.0 << false;
        QTest::newRow("at the earliest credit") << l << 974.0 << 974.0 << false;
        QTest::newRow("earlier by the page's handling: moved up") << l << 968.0 << 974.0 << false;
        QTest::newRow("earlier than the slack: judged at arrival") << l << 960.0 << 1000.0 << true;
        QTest::newRow("a liar's claim of the opening long before") << l << 700.0 << 1000.0 << true;
        QTest::newRow("after its own arrival: the arrival") << l << 1001.0 << 1000.0 << false;
        QTest::newRow("link not measured yet: the arrival") << settle::PhoneLink{} << 990.0 << 1000.0 << false;
        QTest::newRow("claim not a number: the arrival") << l << qQNaN() << 1000.0 << false;
    }
    void credit()
    {
        QFETCH(settle::PhoneLink, link);
        QFETCH(double, claimed);
        QFETCH(double, atMs);
        QFETCH(bool, untrusted);
        const settle::Credit c = settle::credit(claimed, 1000.0, link);
        QCOMPARE(c.atMs, atMs);
        QCOMPARE(c.untrusted, untrusted);
    }
};

QTEST_GUILESS_MAIN(SettlePolicyTest)
#include "tst_settle_policy.moc"
