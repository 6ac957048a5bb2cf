// The crew's score record, figures (prints figures; not a test):
//  - 1,000 score changes of a 12-team show, each as the show makes it: the
//    score book's checked change (fenshu.ini replaced, one "ORDER"), then the
//    history entry appended to the day's record file. Time from the command
//    to both files written, median and p99;
//  - an undo after every fourth change (the latest entry reversed: fenshu.ini
//    once, one "ORDER", the undo's own row), median and p99;
//  - the standings export of a 12-team, 10-round, 500-change show (the
//    workbook with its history sheet and the CSV file), median and p99 of
//    20 exports.
// Run: build-dir/bench_score_history [changes, default 1000]
#include "common/broadcaster.h"
#include "host/config/program_folder.h"
#include "host/show/show_engine.h"
#include "host/screens/standings_export.h"
#include "tests/support/bench_kit.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {
using benchkit::nowMs;
using benchkit::percentile;

struct CountingBroadcaster : Broadcaster {
    int orders = 0;
    void broadcast(const NetRecord &) override { ++orders; }
};

void print(const char *what, const std::vector<double> &ms)
{
    std::printf("%-44s n=%5zu  median %7.3f ms  p99 %7.3f ms  max %7.3f ms\n", what, ms.size(), percentile(ms, 0.5),
                percentile(ms, 0.99), percentile(ms, 1.0));
}

void writeTeams(const QString &path)
{
    QByteArray ini = "[参赛队伍]\r\n";
    for (int s = 1; s <= 12; ++s)
        ini += QStringLiteral("%1号=第%1队\r\n").arg(s).toUtf8();
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("\xEF\xBB\xBF" + ini);
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int changes = argc > 1 ? qMax(1, atoi(argv[1])) : 1000;
    QTemporaryDir dir;
    ProgramFolder folder(dir.path());
    QDir().mkpath(dir.filePath(QStringLiteral("config")));
    writeTeams(folder.scoresIni());
    CountingBroadcaster net;
    ShowEngine engine;
    QStringList names;
    for (int st = 1; st <= 12; ++st)
        names << QStringLiteral("第%1队").arg(st);
    engine.loadScores(folder.scoresIni(), 100, 12, names, &net);
    engine.setHistoryFile([&](const QDate &d) { return folder.scoreHistoryFile(d); });
    QRandomGenerator rng(37);

    std::vector<double> change, undo;
    for (int i = 0; i < changes; ++i) {
        const int station = 1 + int(rng.bounded(12));
        const qint64 amount = (rng.bounded(2) ? 10 : -10);
        const double t0 = nowMs();
        ScoreChange c;
        if (i % 25 == 0) { // an all-teams scoring now and then
            QList<QPair<int, qint64>> all;
            for (int s = 1; s <= 12; ++s)
                all.append({s, s == station ? amount : 5});
            c = engine.addTogether(ShowSource::AllTeams, QStringLiteral("allscore"), all);
        } else {
            c = engine.add(ShowSource::StageKey, QStringLiteral("plus"), station, amount);
        }
        change.push_back(nowMs() - t0);
        if (!c.saved || !engine.historyError().isEmpty()) {
            std::fprintf(stderr, "change failed: %s %s\n", qPrintable(c.error), qPrintable(engine.historyError()));
            return 1;
        }
        if (i % 4 == 3) {
            const double u0 = nowMs();
            const ScoreChange u = engine.undo(ShowSource::Console);
            undo.push_back(nowMs() - u0);
            if (!u.saved)
                return 1;
        }
    }
    std::printf("score history: %d changes, %zu undos, %d ORDERs, record %lld bytes\n", changes, undo.size(), net.orders,
                QFileInfo(folder.scoreHistoryFile(QDate::currentDate())).size());
    print("change -> fenshu.ini + history row written", change);
    print("undo -> fenshu.ini + undo row written", undo);

    // A 12-team, 10-round, 500-change show.
    Standings s;
    s.baseScore = 100;
    QList<HistoryEntry> history;
    std::array<int, 12> score;
    score.fill(100);
    for (int i = 0; i < 500; ++i) {
        HistoryEntry c;
        c.id = i + 1;
        c.time = QDateTime::currentDateTime();
        c.source = ShowSource(i % 6);
        c.command = QStringLiteral("add");
        c.round = 1 + i / 50;
        c.roundName = QStringLiteral("第%1环节").arg(c.round);
        c.question = QStringLiteral("第%1题").arg(i % 50 + 1);
        const int st = 1 + int(rng.bounded(12));
        c.lines.append({st, QStringLiteral("第%1队").arg(st), score[st - 1], score[st - 1] + 10});
        score[st - 1] += 10;
        history << c;
    }
    s.history = history;
    for (int st = 1; st <= 12; ++st)
        s.teams.append({st, QStringLiteral("第%1队").arg(st), score[st - 1]});
    std::vector<double> exports;
    for (int i = 0; i < 20; ++i) {
        StandingsExport ex;
        const double t0 = nowMs();
        if (!ex.write(folder.standingsStem(QDateTime::currentDateTime()), s)) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(ex.lastError()));
            return 1;
        }
        exports.push_back(nowMs() - t0);
    }
    print("export 12 teams, 10 rounds, 500 changes", exports);
    return 0;
}
