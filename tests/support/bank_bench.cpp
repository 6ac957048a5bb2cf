/*
 * Shared setup for the question-bank benchmarks. BankBench wires its own bank, scripted dialogs
 * and recording players into a context over a temporary program folder. open() then attaches the
 * bank to that folder's database, and fill() times one SQL script. printTimings reports a sample
 * as median, 95th percentile and maximum.
 */
#include "tests/support/bank_bench.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

void preferOffscreenPlatform()
{
    // An existing QT_QPA_PLATFORM choice is left alone.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void printTimings(const char *what, QList<double> ms, int nameWidth, int figureWidth, const char *unit)
{
    if (ms.isEmpty())
        return;
    std::sort(ms.begin(), ms.end());
    // Nearest-rank pick on the sorted copy, clamped to the last index. For 10 samples, 0.5 gives
    // index 5 and 0.95 gives int(9.5) = 9.
    const auto at = [&](double q) { return ms[qMin(int(q * ms.size()), int(ms.size()) - 1)]; };
    std::printf("%-*s median %*.2f ms   p95 %*.2f ms   max %*.2f ms   (%d %s)\n", nameWidth, what, figureWidth, at(0.5),
                figureWidth, at(0.95), figureWidth, ms.last(), int(ms.size()), unit);
}

BankBench::BankBench()
{
    // The context only points at members of this struct, so it is valid only while the BankBench
    // lives.
    ctx.bank = &bank;
    ctx.dialogs = &dialogs;
    ctx.players = &players;
}

bool BankBench::open() { return bank.open(ctx.folder.database()); }

bool BankBench::fill(const char *script)
{
    QElapsedTimer t;
    t.start();
    if (!bank.runScript(QString::fromUtf8(script))) {
        std::fprintf(stderr, "%s\n", qPrintable(bank.lastError()));
        return false;
    }
    // fillMs is left as it was when the script fails.
    fillMs = t.elapsed();
    return true;
}
