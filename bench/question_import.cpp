// Question import and export figures: 10,000 questions from an .xlsx list
// and from legacy banks into a fresh sys_main.db, 10,000 questions written to
// .xlsx, and a 100,000-row spreadsheet read. Prints the median and the worst
// of three runs.
#include "host/bank/question_transfer.h"
#include "host/bank/source_readers.h"
#include "tests/support/fixture.h"
#include "tests/support/import_fixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <time.h>

namespace {
QList<QuestionRecord> questions(int n)
{
    QList<QuestionRecord> base;
    for (const QuestionRecord &r : importfx::expectedQuestions())
        if (isQuestionKind(r[qcol::Tmlx]))
            base << r;
    QList<QuestionRecord> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        QuestionRecord r = base[i % base.size()];
        r[qcol::Qs] = QString::number(1 + i / 1000);
        r[qcol::Ctsx] = QString::number(1 + i % 1000);
        r[qcol::Tmfz] = QString();
        r[qcol::Th] = QString();
        // Each question its own, or the import would leave out the repeats.
        r[qcol::Tmmc] = QStringLiteral("q%1_").arg(i) + r[qcol::Tmmc];
        out << r;
    }
    return out;
}

// CPU time of the process: on a shared, loaded machine the wall clock
// mostly measures the other processes.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Timer {
    QElapsedTimer wall;
    double cpu0 = 0;
    Timer() { restart(); }
    void restart()
    {
        wall.restart();
        cpu0 = cpuMs();
    }
    QPair<double, double> elapsed() const { return {wall.nsecsElapsed() / 1e6, cpuMs() - cpu0}; }
};

using Figures = QList<QPair<double, double>>; // (wall, cpu) per run

void print(const char *what, Figures f)
{
    QList<double> wall, cpu;
    for (const auto &x : f) {
        wall << x.first;
        cpu << x.second;
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%-54s wall median %7.1f worst %7.1f ms | cpu median %7.1f worst %7.1f ms\n", what,
                wall[wall.size() / 2], wall.last(), cpu[cpu.size() / 2], cpu.last());
}

QPair<double, double> importMs(const SourceBank &src, const QString &db, int *written)
{
    QFile::remove(db);
    Bank bank;
    if (!bank.open(db))
        return {-1, -1};
    Timer t;
    const TransferReport r = QuestionTransfer(bank).importWholeBank(src);
    *written = r.ok ? r.written : -1;
    return t.elapsed();
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ProgramFolderFixture fx;
    const QList<QuestionRecord> rows = questions(10000);
    Figures exportMs, readXlsx, importXlsx, readMdb, importMdb, total;
    int written = 0, sheetWritten = 0;
    for (int run = 0; run < 3; ++run) {
        Timer t;
        QString err;
        if (!writeQuestionSheet(fx.path("10k.xlsx"), rows, &err)) {
            std::fprintf(stderr, "%s\n", qPrintable(err));
            return 1;
        }
        exportMs << t.elapsed();

        t.restart();
        const auto sheet = sources::read(fx.path("10k.xlsx"), nullptr);
        readXlsx << t.elapsed();
        if (!sheet || sheet->questions.size() != 10000)
            return 1;
        importXlsx << importMs(*sheet, fx.path("a.db"), &sheetWritten);
        total << qMakePair(readXlsx.last().first + importXlsx.last().first,
                           readXlsx.last().second + importXlsx.last().second);

        // No program on Linux writes .mdb files: the legacy fixture (44
        // questions of the five kinds) is read 228 times for 10,032 questions.
        t.restart();
        SourceBank legacy;
        for (int i = 0; i < 228; ++i) {
            auto one = sources::read(importfx::fixture("legacy-bank.mdb"), nullptr);
            if (!one)
                return 1;
            for (QuestionRecord &r : one->questions) {
                r[qcol::Qs] = QString::number(1 + i);
                legacy.questions << r;
            }
        }
        readMdb << t.elapsed();
        importMdb << importMs(legacy, fx.path("b.db"), &written);
    }
    std::printf("questions written per import: spreadsheet %d, legacy %d\n", sheetWritten, written);
    print("export 10,000 questions to .xlsx", exportMs);
    print("read 10,000-question .xlsx", readXlsx);
    print("write 10,000 spreadsheet questions into sys_main.db", importXlsx);
    print("spreadsheet import total (read + write)", total);
    print("read 228 legacy banks (10,260 rows)", readMdb);
    print("write 10,032 legacy questions into sys_main.db", importMdb);

    // A 100,000-row spreadsheet: read time and peak memory.
    {
        QString err;
        const QList<QuestionRecord> big = questions(100000);
        writeQuestionSheet(fx.path("100k.xlsx"), big, &err);
    }
    Timer t;
    const auto big = sources::read(fx.path("100k.xlsx"), nullptr);
    const auto [ms, cpu] = t.elapsed();
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("read 100,000-question .xlsx: wall %.1f ms, cpu %.1f ms, %lld rows, peak RSS %ld MiB\n", ms, cpu,
                big ? static_cast<long long>(big->questions.size()) : -1LL, ru.ru_maxrss / 1024);
    return 0;
}
