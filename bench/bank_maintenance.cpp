// The maintenance screen on a bank of 50,000 questions, 5,000 of them in one
// round of one issue: opening that round to a painted grid, scrolling to the end
// of the group, moving a question up, finding a word (in the listed round, and
// in all 50,000 questions, the first time and right after a change) and
// moving a question from position 5,000 to 1.
// Prints median, p95 and maximum (and p99 for the find and the move).
#include "host/bank/bank.h"
#include "host/bank/question_list_model.h"
#include "host/bank/question_store.h"
#include "host/bank/ui/question_maintenance_screen.h"
#include "tests/support/bank_bench.h"
#include "host/kit/app_context.h"
#include "host/kit/dialogs.h"
#include "host/kit/fonts.h"
#include "host/kit/screen.h"
#include "tests/support/fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <ctime>

static const char *kFill =
    "insert into tiku (qs,bshj,ctsx,tmlx,tmmc,tmfont,tmsize,tmcolor,tmbjs,danr,dafont,dasize,dacolor,dabjs,tmyes) "
    "with recursive n(i) as (select 1 union all select i+1 from n where i<50000) "
    "select case when i<=5000 then 1 else 2+i%5 end,"
    "case when i<=5000 then '必答题' else case i%4 when 0 then '必答题' when 1 then '抢答题' when 2 then '风险题' else '终极' end end,"
    "i,'问答题','第'||i||'题：下列说法中哪一项是正确的？请仔细阅读题目后作答。'||char(13,10),'黑体','28','16777215','0',"
    "'答案是长江。','黑体','24','65535','0',i%7=0 from n;\n";

static void report(const char *what, const QList<double> &ms) { printTimings(what, ms, 44, 7, "runs"); }

static double elapsedMs(QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

// Process CPU time in ms: on a machine shared with other work the wall time
// also holds the waits for a core; the CPU time is the program's own work.
static double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static void reportP99(const char *what, QList<double> ms, QList<double> cpu, double target)
{
    std::sort(ms.begin(), ms.end());
    std::sort(cpu.begin(), cpu.end());
    const auto at = [](const QList<double> &v, double p) { return v[std::min<qsizetype>(v.size() - 1, qsizetype(p * (v.size() - 1) + 0.5))]; };
    std::printf("%-44s median %7.2f ms, p99 %7.2f ms (cpu: median %6.2f, p99 %6.2f) %lld runs; target <= %.0f ms\n", what,
                at(ms, 0.5), at(ms, 0.99), at(cpu, 0.5), at(cpu, 0.99), qint64(ms.size()), target);
}

int main(int argc, char **argv)
{
    preferOffscreenPlatform();
    QApplication app(argc, argv);
    installFontSubstitutions();
    BankBench bench;
    if (!bench.open())
        return 1;
    bench.bank.setRoundName(QStringLiteral("第一环节"), QStringLiteral("必答题"));
    if (!bench.fill(kFill))
        return 1;
    std::printf("bank of 50000 questions (5000 in issue 1, 必答题) filled in %lld ms\n", bench.fillMs);
    AppContext &ctx = bench.ctx;
    ScriptedDialogs &dialogs = bench.dialogs;
    ctx.bankOpen = true;
    QElapsedTimer t;
    t.start();
    ShowWindow window;
    window.setGeometry(0, 0, 1024, 768);
    ctx.stack = window.stack();
    auto *screen = new MaintenanceScreen(ctx);
    window.stack()->adopt(screen);
    window.show();
    QApplication::processEvents();

    // Opening: the show step, issue 1 and the round slot, to a painted grid.
    QList<double> open, scroll, up;
    for (int i = 0; i < 30; ++i) {
        if (window.stack()->top() == screen)
            screen->closeScreen();
        QApplication::processEvents();
        t.restart();
        window.stack()->push(screen);
        screen->issueBox->setValue(1);
        screen->chooseSlot(QStringLiteral("第一环节"));
        window.repaint();
        open << elapsedMs(t);
    }
    QuestionListModel *model = screen->model();
    if (model->rowCount() != 5000) {
        std::fprintf(stderr, "unexpected list of %d rows\n", model->rowCount());
        return 1;
    }
    report("open round (5000 rows) to painted grid", open);

    // Scrolling to the end of the group with nothing fetched yet.
    for (int i = 0; i < 30; ++i) {
        model->refresh();
        screen->grid->scrollToTop();
        window.repaint();
        t.restart();
        screen->grid->scrollToBottom();
        window.repaint();
        scroll << elapsedMs(t);
    }
    report("scroll to the end of 5000 rows, painted", scroll);
    // Scrolling page by page through the whole group.
    model->refresh();
    screen->grid->scrollToTop();
    t.restart();
    int pages = 0;
    QScrollBar *bar = screen->grid->verticalScrollBar();
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + bar->pageStep());
        window.repaint();
        ++pages;
    }
    std::printf("%-44s %7.2f ms for %d screens (%.2f ms each), %d pages fetched\n", "page through all 5000 rows, painted",
                elapsedMs(t), pages, elapsedMs(t) / std::max(pages, 1), model->pagesFetched());

    // Moving a question up, from the click to the list read again and painted.
    const int row = 2500;
    for (int i = 0; i < 60; ++i) {
        const int at = row - i % 2; // up, then up again from where it went
        screen->grid->selectionModel()->setCurrentIndex(model->index(i % 2 ? row - 1 : row, 1),
                                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Q_UNUSED(at);
        t.restart();
        screen->moveCurrent(true);
        window.repaint();
        up << elapsedMs(t);
    }
    report("move a question up (row 2500), painted", up);

    // Find: a word of one question in the listed round, hits selected and
    // painted; then the same kind of word looked for in every issue, all
    // 50,000 questions.
    QList<double> find, findAll, moveTo, findCpu, findAllCpu, moveToCpu;
    QuestionStore &store = screen->store();
    // The first search reads the texts of all 50,000 questions; later ones
    // read only the questions written since.
    {
        t.restart();
        const double c = cpuMs();
        const auto first = store.findInIssue(1, QStringLiteral("第1题"));
        std::printf("%-44s %7.2f ms (cpu %6.2f)\n", "first search (texts of 50000 read)", elapsedMs(t), cpuMs() - c);
        if (first.isEmpty()) {
            std::fprintf(stderr, "first search: no hit\n");
            return 1;
        }
    }
    for (int i = 0; i < 100; ++i) {
        const QString word = QStringLiteral("第%1题").arg(4000 + i);
        t.restart();
        const double c = cpuMs();
        const int hits = screen->findText(word);
        window.repaint();
        find << elapsedMs(t);
        findCpu << cpuMs() - c;
        if (hits != 1) {
            std::fprintf(stderr, "find %s: %d hits\n", qPrintable(word), hits);
            return 1;
        }
    }
    reportP99("find a word in the listed 5000, selected", find, findCpu, 30);
    for (int i = 0; i < 30; ++i) {
        const QString word = QStringLiteral("第%1题").arg(40000 + i);
        t.restart();
        const double c = cpuMs();
        int hits = 0;
        for (int qs = 1; qs <= 6; ++qs)
            for (const auto &[name, n] : store.findInIssue(qs, word))
                hits += n;
        findAll << elapsedMs(t);
        findAllCpu << cpuMs() - c;
        if (hits < 1) {
            std::fprintf(stderr, "search %s: no hit\n", qPrintable(word));
            return 1;
        }
    }
    reportP99("search all 50000 questions for a word", findAll, findAllCpu, 30);
    // A question changed, then looked for by its new word.
    {
        QList<double> ms, cpu;
        for (int i = 0; i < 30; ++i) {
            auto q = bench.bank.byRowid(model->rowidAt(100 + i));
            q->tmmc = QStringLiteral("改过的第%1题").arg(i);
            if (!store.change(*q))
                return 1;
            t.restart();
            const double c = cpuMs();
            const auto hits = store.findInIssue(1, q->tmmc);
            ms << elapsedMs(t);
            cpu << cpuMs() - c;
            if (hits.size() != 1) {
                std::fprintf(stderr, "search after a change: %lld rounds\n", qint64(hits.size()));
                return 1;
            }
        }
        reportP99("search right after a question changed", ms, cpu, 30);
    }

    // Move to a position: the last of 5000 to the front (and back again),
    // one transaction, list read again and painted.
    for (int i = 0; i < 40; ++i) {
        const bool toFront = i % 2 == 0;
        const int from = toFront ? 4999 : 0;
        screen->grid->selectionModel()->setCurrentIndex(model->index(from, 1),
                                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        t.restart();
        const double c = cpuMs();
        screen->moveSelectionTo(toFront ? 1 : 5000);
        window.repaint();
        moveTo << elapsedMs(t);
        moveToCpu << cpuMs() - c;
    }
    reportP99("move one question from 5000 to 1, painted", moveTo, moveToCpu, 50);
    // The bank's part of the same move, without reading the list again.
    {
        QList<double> ms, cpu;
        for (int i = 0; i < 40; ++i) {
            const bool toFront = i % 2 == 0;
            const qint64 id = model->rowidAt(toFront ? 4999 : 0);
            t.restart();
            const double c = cpuMs();
            if (!store.moveTo({id}, toFront ? 1 : 5000)) {
                std::fprintf(stderr, "move: %s\n", qPrintable(store.lastError()));
                return 1;
            }
            ms << elapsedMs(t);
            cpu << cpuMs() - c;
            model->refresh();
        }
        reportP99("  of which the bank's transaction", ms, cpu, 50);
    }
    if (!dialogs.all().isEmpty())
        std::printf("messages: %s\n", qPrintable(dialogs.all().join(QStringLiteral(" | "))));
    return 0;
}
