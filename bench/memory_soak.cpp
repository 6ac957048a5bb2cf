// Memory over a long simulated show: the real host program (real players on
// Qt Multimedia, real bank, real INI files) on a copy of the default program
// folder with the demo bank. Rounds 1, 4, 5 and 10 are played one after the
// other, each question of every kind (choice, question-and-answer, matching,
// picture, audio, video, animation) with a right-answer animation, the answer,
// a buzz window with a buzz-in and its result animation, points, and now and
// then the team display and the leaderboard. When a round runs out its
// questions are made unused again, so the show never ends before the time.
//
//   bench_memory_soak [--seconds N] [--report S] [--warmup S] [--multimedia]
//
// --multimedia plays round 1 only, with multimedia questions only (audio,
// video and animation, one after another).
//
// Prints the resident set size (RSS) every S seconds, then the RSS after the
// warm-up and at the end. Needs an audio device (run under scripts/with_audio).
#include "host/bank/bank.h"
#include "host/buzz/buzz_entry.h"
#include "host/shell/program.h"
#include "host/kit/dialogs.h"
#include "tests/support/scripted_dialogs.h"
#include "host/kit/screen.h"
#include "host/show/ui/round_screen.h"
#include "host/show/ui/control_screen.h"
#include "tests/support/fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QtTest>
#include <cstdio>

namespace {
double rssMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

int argValue(const QStringList &args, const QString &name, int def)
{
    const int i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : def;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int seconds = argValue(args, QStringLiteral("--seconds"), 120);
    const int reportEvery = qMax(1, argValue(args, QStringLiteral("--report"), 10));
    const int warmup = argValue(args, QStringLiteral("--warmup"), qMin(120, seconds / 5));

    ProgramFolderFixture fx;
    fx.copyDefaultFolder();
    {
        Bank seed;
        QFile sql(ProgramFolderFixture::sourceDir() + QStringLiteral("/assets/demo_bank.sql"));
        if (!seed.open(fx.path(QStringLiteral("database/sys_main.db"))) || !sql.open(QIODevice::ReadOnly) ||
            !seed.runScript(QString::fromUtf8(sql.readAll()))) {
            std::fprintf(stderr, "cannot make the demo bank: %s\n", qPrintable(seed.lastError()));
            return 1;
        }
    }
    const bool multimediaOnly = args.contains(QStringLiteral("--multimedia"));
    if (multimediaOnly) {
        Bank bank;
        bank.open(fx.path(QStringLiteral("database/sys_main.db")));
        bank.deleteRound(0, QStringLiteral("必答题"));
        const QStringList files = {QStringLiteral("音频1.mp3"), QStringLiteral("视频1.mpg"), QStringLiteral("动画1.swf"),
                                   QStringLiteral("音频2.wav")};
        for (int i = 1; i <= 40; ++i) {
            Question q;
            q.bshj = QStringLiteral("必答题");
            q.ctsx = i;
            q.tmlx = QStringLiteral("多媒体题");
            q.tmmc = files[i % files.size()];
            bank.append(q);
        }
    }
    {
        IniFile ini(fx.path(QStringLiteral("config/config.ini")));
        ini.writeSections({{QStringLiteral("抢答设置"), {{QStringLiteral("抢答模式"), QStringLiteral("1")},
                                                        {QStringLiteral("抢答窗口显示时间"), QStringLiteral("1")}}},
                           {QStringLiteral("竞赛设置"), {{QStringLiteral("参赛队伍个数"), QStringLiteral("6")},
                                                        {QStringLiteral("显示单个分数屏"), QStringLiteral("1")}}}});
    }

    ScriptedDialogs dialogs;
    HostProgram program(fx.root(), &dialogs);
    program.setNetworkPort(0);
    program.start();
    AppContext &ctx = program.context();
    auto *control = program.screen(ScreenId::Control);
    auto *round = qobject_cast<RoundScreen *>(program.screen(ScreenId::Round));
    if (!control || !round || !ctx.bank) {
        std::fprintf(stderr, "host program incomplete\n");
        return 1;
    }
    ctx.stack->push(control);

    QElapsedTimer clock;
    clock.start();
    const auto elapsedS = [&] { return clock.elapsed() / 1000.0; };
    const auto key = [&](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        if (QWidget *w = QApplication::focusWidget())
            QTest::keyClick(w, Qt::Key(k), m);
        else
            QTest::keyClick(round->focusHolder(), Qt::Key(k), m);
    };
    const auto wait = [](int ms) { QTest::qWait(ms); };

    std::printf("soak of %d s, RSS every %d s, warm-up %d s\n", seconds, reportEvery, warmup);
    std::printf("%8s %10s %10s\n", "time s", "questions", "RSS MB");
    const double start = rssMb();
    std::printf("%8.0f %10d %10.1f\n", 0.0, 0, start);
    double warm = -1, peak = start;
    double nextReport = reportEvery;
    int questions = 0, rounds = 0;
    const int cycle[] = {1, 4, 5, 10};
    int station = 1;
    while (elapsedS() < seconds) {
        const int r = multimediaOnly ? 1 : cycle[rounds % 4];
        ++rounds;
        ctx.state.current_round = r;
        if (!ctx.stack->push(round)) {
            std::fprintf(stderr, "round %d did not open: %s\n", r, qPrintable(dialogs.errors.join(" | ")));
            return 1;
        }
        const QString name = ctx.state.current_round_name;
        for (int q = 0; q < 200 && elapsedS() < seconds; ++q) {
            key(Qt::Key_Up);
            wait(multimediaOnly ? 1500 : 250); // media questions play a while
            if (round->session().questionKind().isEmpty())
                break; // the round is used up
            ++questions;
            key(Qt::Key_U, Qt::ShiftModifier); // right sound and animation
            wait(150);
            key(Qt::Key_Return);
            wait(100);
            key(Qt::Key_Space); // buzz window open
            wait(50);
            ctx.buzzRouter->buzzIn(station, BuzzSource::Network, 0);
            wait(250);
            key(Qt::Key_Home); // result hidden
            key(Qt::Key_F1 + station - 1);
            key(Qt::Key_Equal);
            station = station % 6 + 1;
            if (questions % 10 == 0) {
                key(Qt::Key_PageDown); // leaderboard
                wait(150);
                key(Qt::Key_Escape);
                key(Qt::Key_PageUp); // team display
                wait(150);
                key(Qt::Key_Escape);
            }
            const double t = elapsedS();
            const double now = rssMb();
            peak = qMax(peak, now);
            if (warm < 0 && t >= warmup)
                warm = now;
            if (t >= nextReport) {
                std::printf("%8.0f %10d %10.1f\n", t, questions, now);
                std::fflush(stdout);
                nextReport += reportEvery;
            }
        }
        // Out of the round (and whatever a key left open above it), and its
        // questions made unused again.
        while (ctx.stack->contains(round)) {
            if (ctx.stack->top() != round)
                std::fprintf(stderr, "left open above the round: %s\n", qPrintable(ctx.stack->top()->objectName()));
            ctx.stack->top()->closeScreen();
        }
        for (const Question &q : ctx.bank->listGroup(GroupKey{0, name, QString(), QString()}))
            ctx.bank->markUsed(q.rowid, false);
        wait(50);
    }
    const double end = rssMb();
    if (warm < 0)
        warm = end;
    std::printf("RSS at start %.1f MB, after warm-up (%d s) %.1f MB, at the end (%.0f s) %.1f MB, peak %.1f MB\n", start,
                warmup, warm, elapsedS(), end, peak);
    std::printf("growth after warm-up: %+.1f MB over %d questions in %d rounds; messages: %d\n", end - warm, questions,
                rounds, int(dialogs.all().size()));
    for (const QString &m : dialogs.all().mid(0, 5))
        std::printf("  message: %s\n", qPrintable(m.left(200)));
    return 0;
}
