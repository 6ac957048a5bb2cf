// The settle time from the host-measured links of the joined phones: the
// longest round trip any of them may need, capped; never from a page's word.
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
        QTest::newRow("no phone joined") << QList<L>{} << 0.0;
        QTest::newRow("joined, not measured yet: judged at arrival") << QList<L>{{-1, -1}} << 0.0;
        QTest::newRow("one phone") << QList<L>{{20, 43}} << 43.0;
        QTest::newRow("the slowest phone counts") << QList<L>{{5, 8}, {30, 90}, {12, 20}} << 90.0;
        QTest::newRow("capped") << QList<L>{{200, 400}} << 150.0;
        QTest::newRow("a figure that is not a number is ignored") << QList<L>{{qQNaN(), qInf()}, {4, 6}} << 6.0;
    }
    void settleTime()
    {
        QFETCH(QList<settle::PhoneLink>, links);
        QFETCH(double, settleMs);
        QCOMPARE(settle::settleNs(links), qint64(settleMs * 1e6));
    }
};

QTEST_GUILESS_MAIN(SettlePolicyTest)
#include "tst_settle_policy.moc"
