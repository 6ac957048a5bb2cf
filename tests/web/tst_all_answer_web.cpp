// Every team answering at once through the web server on real sockets
// (127.0.0.1): phones hand in answers, change them while answering is open,
// are refused for another station, an option the question lacks, without a
// station or after the close, and each phone hears only of its own station's
// answer; a page that reloads gets its station's answer back.
#include "common/message_log.h"
#include "host/buzz/buzz_gate.h"
#include "host/buzz/station_registry.h"
#include "host/show/show_model.h"
#include "host/web/answer_frames.h"
#include "host/web/answer_hub.h"
#include "host/web/web_server.h"
#include "tests/support/phone_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {
struct Show {
    BuzzGate gate;
    StationRegistry stations;
    MessageLog messages;
    ShowModel model;
    AnswerHub hub{model};
    // The server is built with 0, and the URL reads the real port back from web.port(), so it is
    // only valid after web.start().
    WebServer web{0};
    // The round's model and the web server get the same gate, station registry and message log, so
    // a station a phone claims through the web is the station the round stores its answer under.
    Show()
    {
        model.setParts(&gate, &stations, &messages);
        web.setGate(&gate);
        web.setStations(&stations);
        web.setMessages(&messages);
        // New phones take stations only while joining is open, so this has to be set before
        // joined() makes its claims.
        stations.setJoiningOpen(true);
        QStringList names;
        for (int i = 1; i <= 12; ++i)
            names << QStringLiteral("队%1").arg(i);
        // The server and the round both get the same twelve names and the same 6, so the pages and
        // the round agree on the teams.
        web.setShowFacts(names, 6, QList<int>(12, 100));
        model.allAnswer().setTeams(6, names);
        // The hub is what carries the round's state to the phones as answering frames and their
        // answer frames back to the round; every answering check below depends on it.
        hub.attach(web);
    }
    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?k=%2").arg(web.port()).arg(web.showToken())); }
};

// Station 2 answers right and station 4 wrong against this one-letter key. The two empty option
// slots are not offered: the open frame is expected to list four options, and E is refused.
AllAnswerQuestion choiceB()
{
    AllAnswerQuestion q;
    q.kind = QStringLiteral("选择题");
    q.options = {QStringLiteral("昆仑山"), QStringLiteral("唐古拉山"), QStringLiteral("天山"), QStringLiteral("祁连山"), {}, {}};
    q.correct = QStringLiteral("B");
    q.number = 5;
    return q;
}

// One-line JSON text, the form sendRaw puts on the socket.
QString compact(const QJsonObject &o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// Returns false if either wait passes 5 s. A phone without a station only gets as far as the
// station list, so that frame shows it is in; a claiming phone waits for its claimed reply
// instead.
bool joined(PhoneClient &p, Show &show, int station)
{
    p.open(show.url());
    if (!QTest::qWaitFor([&] { return p.isConnected(); }, 5000))
        return false;
    p.hello();
    if (station > 0)
        p.claim(station);
    return QTest::qWaitFor([&] { return station == 0 ? p.count(QStringLiteral("stations")) > 0 : p.count(QStringLiteral("claimed")) > 0; },
                           5000);
}
} // namespace

class TestAllAnswerWeb : public QObject {
    Q_OBJECT
private slots:
    void phonesAnswerTheirOwnStationOnly()
    {
        Show show;
        QVERIFY(show.web.start());
        PhoneClient two(QStringLiteral("device-two-0001"), 0), four(QStringLiteral("device-four-0001"), 0),
            none(QStringLiteral("device-none-0001"), 0);
        QVERIFY(joined(two, show, 2));
        QVERIFY(joined(four, show, 4));
        QVERIFY(joined(none, show, 0));
        AllAnswerRound &round = show.model.allAnswer();

        QVERIFY(round.open(choiceB()));
        QTRY_COMPARE(two.last(QStringLiteral("answering")).value("phase").toString(), QStringLiteral("open"));
        QTRY_COMPARE(four.last(QStringLiteral("answering")).value("phase").toString(), QStringLiteral("open"));
        const QJsonObject open = two.last(QStringLiteral("answering"));
        QCOMPARE(open.value("kind").toString(), QStringLiteral("choice"));
        QCOMPARE(open.value("multi").toBool(), false);
        const QJsonArray options = open.value("options").toArray();
        QCOMPARE(options.size(), 4);
        QCOMPARE(options[1].toObject().value("k").toString(), QStringLiteral("B"));
        QCOMPARE(options[1].toObject().value("text").toString(), QStringLiteral("唐古拉山"));
        QCOMPARE(none.count(QStringLiteral("answering")), 0); // no station, no answer view

        // A changed answer: the latest counts, and only station 2 hears of it.
        const int fourFrames = four.count(QStringLiteral("answering"));
        // This frame carries no station, so the phone's claimed station is used; the next one
        // names station 2 outright. Both are accepted, and B, sent last, replaces A.
        two.sendRaw(compact({{"t", "answer"}, {"choice", "A"}}));
        two.sendRaw(compact({{"t", "answer"}, {"choice", "B"}, {"station", 2}}));
        QTRY_COMPARE(round.entry(2).answer, QStringLiteral("B"));
        QTRY_COMPARE(two.last(QStringLiteral("answering")).value("sent").toString(), QStringLiteral("B"));
        QCOMPARE(four.count(QStringLiteral("answering")), fourFrames);

        // Refused: for another station, an option the question lacks, from a
        // phone without a station; nothing stored.
        four.sendRaw(compact({{"t", "answer"}, {"choice", "C"}, {"station", 2}}));
        QTRY_COMPARE(four.count(QStringLiteral("answerRefused")), 1);
        QCOMPARE(four.last(QStringLiteral("answerRefused")).value("reason").toString(), QStringLiteral("不是本机占用的台号"));
        four.sendRaw(compact({{"t", "answer"}, {"choice", "E"}}));
        QTRY_COMPARE(four.count(QStringLiteral("answerRefused")), 2);
        QCOMPARE(four.last(QStringLiteral("answerRefused")).value("reason").toString(), QStringLiteral("本题没有这个选项"));
        // Also refused: naming station 3 does not give a station to a phone that holds none, and
        // entry 3 stays empty below.
        none.sendRaw(compact({{"t", "answer"}, {"choice", "B"}, {"station", 3}}));
        four.sendRaw(compact({{"t", "answer"}, {"choice", "C"}}));
        QTRY_COMPARE(round.entry(4).answer, QStringLiteral("C"));
        QCOMPARE(round.entry(2).answer, QStringLiteral("B"));
        QCOMPARE(round.entry(3).answer, QString());
        // Only stations 2 and 4 hold answers; none of the three refused frames stored one.
        QCOMPARE(round.answered(), 2);
        // A page without a station naming number after number is counted,
        // one row (within the socket's frame rate).
        for (int s = 1; s <= 40; ++s)
            none.sendRaw(compact({{"t", "answer"}, {"choice", "A"}, {"station", s}}));
        // Three refusals so far (four naming station 2, four's E, none naming 3) plus the forty
        // from the loop make 43. The message log still gets a single line about the phone without
        // a station, so a flood of such frames costs one row.
        QTRY_COMPARE(round.refusedCount(), 43);
        QCOMPARE(std::count_if(show.messages.messages().begin(), show.messages.messages().end(),
                               [](const ShowMessage &m) { return m.text.contains(QStringLiteral("没有占用台号")); }),
                 1);

        // Closed: the phones say so; a late answer is refused.
        QVERIFY(round.close());
        QTRY_COMPARE(four.last(QStringLiteral("answering")).value("phase").toString(), QStringLiteral("closed"));
        // After the close, the round keeps the last answer given while it was open. This late B is
        // refused with the closed reason, and entry 4 stays C.
        four.sendRaw(compact({{"t", "answer"}, {"choice", "B"}}));
        QTRY_COMPARE(four.last(QStringLiteral("answerRefused")).value("reason").toString(), QStringLiteral("作答已结束"));
        QCOMPARE(round.entry(4).answer, QStringLiteral("C"));

        // Revealed: each phone learns its own mark.
        round.reveal();
        // With B as the key, station 2's B is marked 对 and station 4's C is marked 错.
        QTRY_COMPARE(two.last(QStringLiteral("answering")).value("mark").toString(), QStringLiteral("对"));
        QTRY_COMPARE(four.last(QStringLiteral("answering")).value("mark").toString(), QStringLiteral("错"));

        // A reload of station 2's page: its answer comes back on request.
        two.socket().close();
        PhoneClient again(QStringLiteral("device-two-0001"), 0);
        QVERIFY(joined(again, show, 2));
        again.sendRaw(compact({{"t", "answerState"}}));
        QTRY_COMPARE(again.last(QStringLiteral("answering")).value("sent").toString(), QStringLiteral("B"));
    }

    // Each row is one raw frame and whether parse() must read it as an answer: exactly one of
    // choice or text, as a string, and a station, if given, must be a whole number.
    void answerFramesAreStrict_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("valid");
        QTest::newRow("choice") << R"({"t":"answer","choice":"AC"})" << true;
        QTest::newRow("text with station") << R"({"t":"answer","text":"长江","station":3})" << true;
        QTest::newRow("both") << R"({"t":"answer","choice":"A","text":"x"})" << false;
        QTest::newRow("neither") << R"({"t":"answer"})" << false;
        QTest::newRow("choice a number") << R"({"t":"answer","choice":1})" << false;
        QTest::newRow("station a text") << R"({"t":"answer","choice":"A","station":"2"})" << false;
        QTest::newRow("station fraction") << R"({"t":"answer","choice":"A","station":2.5})" << false;
        // 1e300 is a whole number as a double but far outside int, so it is refused like the
        // fraction.
        QTest::newRow("station huge") << R"({"t":"answer","choice":"A","station":1e300})" << false;
    }
    void answerFramesAreStrict()
    {
        QFETCH(QString, frame);
        QFETCH(bool, valid);
        const phone::Incoming in = phone::parse(frame.toUtf8());
        // Only the kind is checked, so an invalid frame may parse as any other kind.
        QCOMPARE(in.kind == phone::Incoming::Kind::Answer, valid);
    }
};

QTEST_MAIN(TestAllAnswerWeb)
#include "tst_all_answer_web.moc"
