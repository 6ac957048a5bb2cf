// The presenter's remote pages on the show model: one page controls at a
// time, a second one watches until it takes over (the first is told), and
// presses from a watcher or garbage change nothing.
#include "common/message_log.h"
#include "host/show/show_model.h"
#include "host/web/remote_hub.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

namespace {
// The last frame each page got, as JSON.
struct Pages {
    QHash<quint64, QJsonObject> last;
    QHash<quint64, int> count;
    explicit Pages(RemoteHub &hub)
    {
        QObject::connect(&hub, &RemoteHub::send, [this](quint64 c, const QByteArray &f) {
            last[c] = QJsonDocument::fromJson(f).object();
            ++count[c];
        });
    }
    const QJsonObject frame(quint64 c) const { return last.value(c); }
    QString control(quint64 c) const { return last.value(c).value(QLatin1String("control")).toString(); }
};

// The commands that reach the model's door (the command table's runner).
struct Door {
    QList<QPair<QString, int>> ran; // id, station
    explicit Door(ShowModel &model)
    {
        model.setCommandRunner([this](const QString &id, const CommandArgs &a) {
            ran.append({id, a.station});
            return CommandRun{CommandResult::Ran, showcommands::find(id), a.station};
        });
    }
    qsizetype size() const { return ran.size(); }
};

void roundOnTop(ShowModel &model)
{
    model.setTeams(4, 100, {});
    model.setScreen(QStringLiteral("Tfrm_grbdt"), {});
    model.setActions(model.screen(), {ShowAction{QStringLiteral("but_chuti"), QStringLiteral("出题"), true},
                                      ShowAction{QStringLiteral("but_jiafen"), QStringLiteral("加分"), true}});
}

QByteArray cmd(const char *name, int id, const char *extra = "")
{
    return QStringLiteral("{\"t\":\"cmd\",\"cmd\":\"%1\",\"id\":%2%3}").arg(QLatin1String(name)).arg(id).arg(QLatin1String(extra)).toUtf8();
}
} // namespace

class TestRemoteHub : public QObject {
    Q_OBJECT
private slots:
    void oneControllerAtATime();
    void badFramesChangeNothing();
};

void TestRemoteHub::oneControllerAtATime()
{
    ShowModel model;
    MessageLog log;
    model.setParts(nullptr, nullptr, &log);
    roundOnTop(model);
    RemoteHub hub(model);
    Pages pages(hub);
    Door requests(model);

    hub.open(1);
    QCOMPARE(pages.control(1), QStringLiteral("mine"));
    hub.open(2);
    QCOMPARE(pages.control(2), QStringLiteral("other"));
    QCOMPARE(pages.frame(2)["card"]["teams"].toArray().size(), 4); // it still sees the card

    // The watcher's press: acked as refused, nothing asked of the stage.
    hub.receive(2, cmd("next", 7));
    QCOMPARE(requests.size(), 0);
    QCOMPARE(pages.frame(2)["ack"].toInt(), 7);
    QCOMPARE(pages.frame(2)["ok"].toBool(), false);

    // The controller's press runs, and every page gets the card; the ack
    // goes to the controller only.
    const int watcherFrames = pages.count[2];
    hub.receive(1, cmd("next", 1));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(pages.frame(1)["ack"].toInt(), 1);
    QCOMPARE(pages.frame(1)["ok"].toBool(), true);
    QCOMPARE(pages.count[2], watcherFrames + 1);
    QVERIFY(!pages.frame(2).contains(QLatin1String("ack")));

    // The second device takes over; the first is told.
    hub.receive(2, R"({"t":"take"})");
    QCOMPARE(hub.controller(), quint64(2));
    QCOMPARE(pages.control(2), QStringLiteral("mine"));
    QCOMPARE(pages.control(1), QStringLiteral("other"));
    QCOMPARE(pages.frame(1)["taken"].toBool(), true);
    QVERIFY(log.messages().last().text.contains(QStringLiteral("接管")));
    hub.receive(1, cmd("next", 2));
    QCOMPARE(requests.size(), 1);
    hub.receive(2, cmd("plus", 3, ",\"station\":2"));
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.ran.last(), qMakePair(QStringLiteral("plus"), 2));

    // The controller leaves: nobody controls until a page takes over or a
    // new one opens.
    hub.close(2);
    QCOMPARE(pages.control(1), QStringLiteral("none"));
    hub.open(3);
    QCOMPARE(pages.control(3), QStringLiteral("mine"));
    QCOMPARE(pages.control(1), QStringLiteral("other"));

    // A change of the show reaches every page once the event loop runs.
    const int before = pages.count[1];
    model.setRound(1, QStringLiteral("必答题"));
    model.setCountdown(20, true);
    QTRY_COMPARE(pages.count[1], before + 1);
    QCOMPARE(pages.frame(1)["card"]["round"].toInt(), 1);
    QCOMPARE(pages.frame(3)["card"]["countdown"]["seconds"].toInt(), 20);
}

void TestRemoteHub::badFramesChangeNothing()
{
    ShowModel model;
    roundOnTop(model);
    RemoteHub hub(model);
    Pages pages(hub);
    Door requests(model);
    hub.open(1);
    const QList<QByteArray> frames = {
        "", "not json", "[1,2]", R"({"t":"cmd"})", R"({"t":"cmd","cmd":"quit","id":1})",
        R"({"t":"cmd","cmd":"plus","station":5,"id":2})",    // 4 teams
        R"({"t":"cmd","cmd":"plus","station":"2","id":3})",  // not a number
        R"({"t":"cmd","cmd":"plus","station":1.5,"id":4})",
        R"({"t":"cmd","cmd":"plus","station":-1,"id":5})",
        R"({"t":"cmd","cmd":"plus","station":1e300,"id":5})",
        R"({"t":"cmd","cmd":"plus","station":2,"id":1e300})", // runs; no ack number to echo
        R"({"t":"cmd","cmd":"plus","station":2,"id":-3})",
        R"({"t":"cmd","cmd":{"x":1},"id":6})", R"({"t":"state"})",
    };
    for (const QByteArray &f : frames)
        hub.receive(1, f);
    hub.receive(9, cmd("next", 8)); // a page that never opened
    QCOMPARE(requests.size(), 2); // the two with a bad id but a good station
    QCOMPARE(pages.control(1), QStringLiteral("mine"));
    QVERIFY(!pages.count.contains(9));
    QCOMPARE(pages.frame(1)["ack"].toInt(), 6);
    QCOMPARE(pages.frame(1)["ok"].toBool(), false);
}

QTEST_MAIN(TestRemoteHub)
#include "tst_remote_hub.moc"
