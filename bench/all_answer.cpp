// Every team answering at once, figures (prints figures; not a test):
//  - 200 joined phone sockets (the page's protocol over real WebSockets on
//    127.0.0.1) answer a choice question within one second, each at a random
//    moment, some changing their answer once: twelve of them hold the twelve
//    stations, the other 188 hold none (there are twelve stations), so their
//    answers are refused and logged. Time from the last answer sent to all
//    of them handled by the show model's round (twelve answers counted, 188
//    refusals), median and p99 over the questions;
//  - scoring the revealed question: the round's one change of the score book
//    (one fenshu.ini replacement, one "ORDER"), how long the call takes, and
//    the "ORDER" fan-out to the 200 sockets (from the scoring call to each
//    socket's receipt of the score frame), median and p99.
// Run: build-dir/bench_all_answer [questions, default 20]
#include "common/message_log.h"
#include "host/buzz/buzz_entry.h"
#include "host/buzz/buzz_gate.h"
#include "host/show/show_engine.h"
#include "host/buzz/station_registry.h"
#include "host/show/show_model.h"
#include "host/web/answer_hub.h"
#include "host/web/web_server.h"
#include "tests/support/phone_client.h"

#include "tests/support/bench_kit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {
using benchkit::nowMs;
using benchkit::percentile;
using benchkit::waitUntil;

QString answerFrame(const QString &letters)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"t", "answer"}, {"choice", letters}}).toJson(QJsonDocument::Compact));
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int questions = argc > 1 ? qMax(1, atoi(argv[1])) : 20;
    constexpr int kPhones = 200;
    constexpr int kStations = 12;
    QRandomGenerator rng(2026);

    BuzzGate gate;
    StationRegistry stations;
    MessageLog messages;
    ShowModel model;
    model.setParts(&gate, &stations, &messages);
    AnswerHub hub(model);
    WebServer web(0);
    web.setGate(&gate);
    web.setStations(&stations);
    web.setMessages(&messages);
    web.setMaxConnectionsPerAddress(1000); // every socket comes from 127.0.0.1 here
    stations.setJoiningOpen(true);
    QStringList names;
    for (int i = 1; i <= kStations; ++i)
        names << QStringLiteral("队%1").arg(i);
    web.setShowFacts(names, kStations, QList<int>(kStations, 100));
    hub.attach(web);
    if (!web.start()) {
        std::fprintf(stderr, "web server: %s\n", qPrintable(web.errorText()));
        return 1;
    }
    AllAnswerRound &round = model.allAnswer();
    round.setTeams(kStations, names);

    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("config")));
    ShowEngine engine;
    engine.loadScores(dir.filePath(QStringLiteral("config/fenshu.ini")), 100, kStations, {}, &web);

    // ---- 200 sockets; the first twelve take the stations.
    const QUrl url(QStringLiteral("ws://127.0.0.1:%1/ws?k=%2").arg(web.port()).arg(web.showToken()));
    std::vector<std::unique_ptr<PhoneClient>> phones;
    for (int i = 0; i < kPhones; ++i) {
        phones.push_back(std::make_unique<PhoneClient>(QStringLiteral("answer-phone-%1").arg(i), 0));
        phones.back()->open(url);
    }
    waitUntil([&] { return std::all_of(phones.begin(), phones.end(), [](auto &p) { return p->isConnected(); }); }, 20000);
    for (auto &p : phones)
        p->hello();
    waitUntil([&] { return std::all_of(phones.begin(), phones.end(), [](auto &p) { return p->count("stations") > 0; }); }, 20000);
    for (int s = 1; s <= kStations; ++s)
        phones[size_t(s - 1)]->claim(s);
    waitUntil([&] { return std::all_of(phones.begin(), phones.begin() + kStations, [](auto &p) { return p->count("claimed") > 0; }); },
              20000);
    const int connected = int(std::count_if(phones.begin(), phones.end(), [](auto &p) { return p->isConnected(); }));
    std::printf("every team answering at once: %d of %d sockets connected, %d stations held\n", connected, kPhones,
                int(std::count_if(phones.begin(), phones.begin() + kStations, [](auto &p) { return p->count("claimed") > 0; })));

    std::vector<double> counted, scoring, fanout;
    int incomplete = 0;
    for (int q = 1; q <= questions; ++q) {
        round.clear();
        AllAnswerQuestion question;
        question.kind = QStringLiteral("选择题");
        question.options = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁"), {}, {}};
        question.correct = QStringLiteral("B");
        question.number = q;
        round.open(question);
        waitUntil([&] { return phones[0]->last("answering").value("number").toInt() == q; }, 3000);

        // Each phone answers once at a random moment within the second; a
        // quarter of the station phones change their answer once.
        std::vector<QString> finalAnswer(kStations + 1);
        double lastSent = 0;
        int pending = 0;
        const QString letters = QStringLiteral("ABCD");
        for (int i = 0; i < kPhones; ++i) {
            const QString first = letters.at(rng.bounded(4));
            const bool station = i < kStations;
            const bool change = station && rng.bounded(4) == 0;
            const QString second = letters.at((letters.indexOf(first) + 1) % 4);
            if (station)
                finalAnswer[size_t(i + 1)] = change ? second : first;
            const int at = rng.bounded(change ? 500 : 1000);
            ++pending;
            QTimer::singleShot(at, &app, [&, i, first] {
                phones[size_t(i)]->sendRaw(answerFrame(first));
                lastSent = std::max(lastSent, nowMs());
                --pending;
            });
            if (change) {
                ++pending;
                QTimer::singleShot(at + 1 + rng.bounded(499), &app, [&, i, second] {
                    phones[size_t(i)]->sendRaw(answerFrame(second));
                    lastSent = std::max(lastSent, nowMs());
                    --pending;
                });
            }
        }
        auto allCounted = [&] {
            if (pending > 0 || round.refusedCount() < kPhones - kStations)
                return false;
            for (int s = 1; s <= kStations; ++s)
                if (round.entry(s).answer != finalAnswer[size_t(s)])
                    return false;
            return true;
        };
        double doneAt = 0;
        QElapsedTimer guard;
        guard.start();
        while (!allCounted() && guard.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        doneAt = nowMs();
        if (!allCounted()) {
            ++incomplete;
            continue;
        }
        counted.push_back(doneAt - lastSent);

        // Close, reveal, score: one write, one "ORDER" to every socket.
        round.close();
        round.reveal();
        for (auto &p : phones)
            p->clearReceived();
        const double t0 = nowMs();
        const auto s = round.score(engine, 10, true);
        const double t1 = nowMs();
        if (s.result != AllAnswerRound::Score::Result::Done) {
            std::fprintf(stderr, "scoring: %s\n", qPrintable(s.message));
            return 1;
        }
        scoring.push_back(t1 - t0);
        std::vector<bool> got(kPhones, false);
        waitUntil([&] {
            for (int i = 0; i < kPhones; ++i)
                if (!got[size_t(i)] && phones[size_t(i)]->count("score") > 0) {
                    got[size_t(i)] = true;
                    fanout.push_back(phones[size_t(i)]->lastReceiptMs() - t0);
                }
            return std::all_of(got.begin(), got.end(), [](bool b) { return b; });
        }, 5000);
    }

    std::printf("answers within one second, %d questions (%d not complete within 5 s):\n", questions, incomplete);
    std::printf("  last answer sent -> all %d handled (12 counted, %d refused): median %.2f ms, p99 %.2f ms, max %.2f ms\n",
                kPhones, kPhones - kStations, percentile(counted, 0.5), percentile(counted, 0.99),
                counted.empty() ? 0.0 : *std::max_element(counted.begin(), counted.end()));
    std::printf("scoring (one fenshu.ini replacement + one ORDER): median %.2f ms, p99 %.2f ms\n", percentile(scoring, 0.5),
                percentile(scoring, 0.99));
    std::printf("ORDER fan-out to %d sockets (%zu receipts): median %.2f ms, p99 %.2f ms, max %.2f ms\n", kPhones,
                fanout.size(), percentile(fanout, 0.5), percentile(fanout, 0.99),
                fanout.empty() ? 0.0 : *std::max_element(fanout.begin(), fanout.end()));
    phones.clear();
    web.stop();
    return 0;
}
