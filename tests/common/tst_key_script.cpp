// The --keys script: item parsing, and the runner's order, waits, "until" and
// stop on a missing click target, against a recording target.
#include "common/key_script.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// Logs each key in PortableText form and each click by name. A click fails only for the name
// "missing", and "until" passes only for names the test puts in shown.
struct RecordingTarget : KeyScriptTarget {
    QStringList log;
    QStringList shown;
    // PortableText gives the same spelling the script uses, such as "Shift+F1", so the log
    // compares as plain strings.
    void sendKey(QKeyCombination key) override { log << QKeySequence(key).toString(QKeySequence::PortableText); }
    bool click(const QString &name) override
    {
        log << QStringLiteral("click ") + name;
        return name != QLatin1String("missing");
    }
    bool isShown(const QString &name) override { return shown.contains(name); }
    // A program with a stage window only.
    bool useWindow(const QString &window) override { return window.isEmpty() || window == QLatin1String("stage"); }
};
} // namespace

class TestKeyScript : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void runsInOrderAndWaitsUntilShown();
    void missingClickTargetStops();
    void itemForAMissingWindowStops();
};

void TestKeyScript::parse_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("items"); // kind:value per item, "" when refused
    // The blanks around " Space " are dropped before the key is read.
    QTest::newRow("keys") << "F1, Space ,=,Shift+F1" << "key:F1 key:Space key:= key:Shift+F1";
    // The empty item after the trailing comma is skipped rather than refused.
    QTest::newRow("named and waits") << "click:Label1,wait:250,until:panel_qiangda,"
                                     << "click:Label1 wait:250 until:panel_qiangda";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("unknown word") << "F1,Bogus" << "";
    // One item may name only one key; a blank between two keys is refused.
    QTest::newRow("two keys in one item") << "F1 F2" << "";
    QTest::newRow("bad wait") << "wait:soon" << "";
    QTest::newRow("negative wait") << "wait:-5" << "";
    QTest::newRow("click without name") << "click:" << "";
    // A key item takes its window as a prefix, while named items take it after their kind word.
    // Every shape is rebuilt the same way below.
    QTest::newRow("window prefixes") << "console:Space,click:stage:Label1,until:console:panel,shot:stage:out/a.png"
                                     << "key:console:Space click:stage:Label1 until:console:panel shot:stage:out/a.png";
    QTest::newRow("window prefix without name") << "click:console:" << "";
    // A valid window prefix does not save an unknown key name.
    QTest::newRow("window prefix on a bad key") << "console:Bogus" << "";
}

void TestKeyScript::parse()
{
    QFETCH(QString, script);
    QFETCH(QString, items);
    QString error;
    const auto parsed = KeyScript::parse(script, &error);
    const bool refused = items.isEmpty() && !script.isEmpty();
    QCOMPARE(!parsed, refused);
    if (refused) {
        QVERIFY(!error.isEmpty());
        return;
    }
    QStringList got;
    for (const KeyScriptItem &i : *parsed) {
        // The window is put back with its colon so that each item prints in the same form the data
        // rows use.
        const QString window = i.window.isEmpty() ? QString() : i.window + QLatin1Char(':');
        switch (i.kind) {
        case KeyScriptItem::Key:
            got << QStringLiteral("key:") + window + QKeySequence(i.key).toString(QKeySequence::PortableText);
            break;
        case KeyScriptItem::Click:
            got << QStringLiteral("click:") + window + i.name;
            break;
        case KeyScriptItem::Wait:
            got << QStringLiteral("wait:%1").arg(i.ms);
            break;
        case KeyScriptItem::Until:
            got << QStringLiteral("until:") + window + i.name;
            break;
        case KeyScriptItem::Shot:
            got << QStringLiteral("shot:") + window + i.name;
            break;
        // Any other kind prints "other", so an unexpected kind fails the comparison instead of
        // passing silently.
        default:
            got << QStringLiteral("other");
            break;
        }
    }
    QCOMPARE(got.join(QLatin1Char(' ')), items);
}

void TestKeyScript::runsInOrderAndWaitsUntilShown()
{
    RecordingTarget t;
    KeyScript s(*KeyScript::parse(QStringLiteral("click:Label1,F1,until:panel,wait:10,=")), &t);
    QSignalSpy done(&s, &KeyScript::finished);
    s.start();
    // The click and F1 run straight away, and the runner then stops at "until:panel".
    QTRY_COMPARE(t.log, (QStringList{"click Label1", "F1"}));
    // Held at "until" while the widget is not shown.
    QTest::qWait(150);
    QCOMPARE(t.log.size(), 2);
    QVERIFY(done.isEmpty());
    // Once panel counts as shown, the 10 ms wait and "=" run and finished is emitted exactly once.
    t.shown << QStringLiteral("panel");
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(t.log, (QStringList{"click Label1", "F1", "="}));
}

void TestKeyScript::missingClickTargetStops()
{
    RecordingTarget t;
    // The failed click ends the run: F1 is never sent, yet finished is still emitted.
    KeyScript s(*KeyScript::parse(QStringLiteral("click:missing,F1")), &t);
    QSignalSpy done(&s, &KeyScript::finished);
    s.start();
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(t.log, QStringList{"click missing"});
}

void TestKeyScript::itemForAMissingWindowStops()
{
    RecordingTarget t;
    // F1 goes to "stage". "console" is refused by useWindow, so the run stops there and F3 never
    // runs.
    KeyScript s(*KeyScript::parse(QStringLiteral("stage:F1,console:F2,F3")), &t);
    QSignalSpy done(&s, &KeyScript::finished);
    s.start();
    QTRY_COMPARE(done.size(), 1);
    QCOMPARE(t.log, QStringList{"F1"});
}

QTEST_GUILESS_MAIN(TestKeyScript)
#include "tst_key_script.moc"
