// The allowance of a phone's claimed touch time and the settle time, from the
// host-measured links of the joined phones only, capped.
#include "host/web/settle_policy.h"

#include <QTest>

Q_DECLARE_METATYPE(QList<settle::PhoneLink>)

class SettlePolicyTest : public QObject {
    Q_OBJECT
private slots:
    void settleTime_data()
    {
        QTest::addColumn<QList<settle::PhoneLink>>("links");
        QTest::addColumn<double>("settleMs");
        using L = settle::PhoneLink;
        const double k = settle::kSlackMs;
        QTest::newRow("no phone joined") << QList<L>{} << 0.0;
        QTest::newRow("joined, not measured yet: judged at arrival") << QList<L>{{-1, -1}} << 0.0;
        QTest::newRow("one steady phone: half its round trip") << QList<L>{{40, 40}} << 20 + k;
        QTest::newRow("queueing counts in full") << QList<L>{{20, 44}} << 10 + 24 + k;
        QTest::newRow("the slowest phone counts") << QList<L>{{5, 8}, {30, 90}, {12, 20}} << 15 + 60 + k;
        QTest::newRow("capped") << QList<L>{{100, 400}} << 150.0;
        QTest::newRow("a figure that is not a number is ignored") << QList<L>{{qQNaN(), qInf()}, {4, 6}} << 2 + 2 + k;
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
        QCOMPARE(settle::allowanceMs(L{}), -1.0);
        QCOMPARE(settle::allowanceMs(L{10, 10}), 5 + settle::kSlackMs);
        QCOMPARE(settle::allowanceMs(L{10, 16}), 5 + 6 + settle::kSlackMs);
        // A phone that answers pings slowly widens its own allowance, but
        // never beyond the cap.
        QCOMPARE(settle::allowanceMs(L{10, 9000}), settle::kCapMs);
    }
};

QTEST_GUILESS_MAIN(SettlePolicyTest)
#include "tst_settle_policy.moc"
