// Time from the Up arrow (nextQuestion) to the question painted, on a bank of
// 50,000 unused questions of one round, in stored and in random order.
// Prints the median, 95th percentile and maximum over 300 steps each.
#include "host/bank/bank.h"
#include "tests/support/recording_broadcaster.h"
#include "tests/support/bank_bench.h"
#include "host/kit/app_context.h"
#include "common/broadcaster.h"
#include "host/kit/dialogs.h"
#include "host/kit/fonts.h"
#include "host/show/ui/answer_presenter.h"
#include "host/stageviews/question_presenter.h"
#include "tests/support/fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include "tests/support/bank_test_access.h"

#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

// SQL that fills tiku with 50,000 rows through a recursive count i = 1..50000, all in round qs 0
// of 必答题 with ctsx = i and tmyes 0; the kind cycles with i % 3 (0 choice, 1 question-and-answer, 2
// matching), and only matching rows get the pair answers '12', '23', '31'.
static const char *kFill =
    "insert into tiku (qs,bshj,ctsx,tmlx,tmmc,tmfont,tmsize,tmcolor,tmbjs,da1,da2,da3,da4,zqda,danr,"
    "lxz1,lxz2,lxz3,lxz4,lxz5,lxy1,lxy2,lxy3,lxy4,lxy5,da5,dafont,dasize,dacolor,dabjs,tmyes) "
    "with recursive n(i) as (select 1 union all select i+1 from n where i<50000) "
    "select 0,'必答题',i,case i%3 when 0 then '选择题' when 1 then '问答题' else '连线题' end,"
    "'第'||i||'题：下列说法中哪一项是正确的？请仔细阅读每个选项后作答。','黑体','28','16777215','0',"
    "case i%3 when 2 then '12' else '选项甲' end,case i%3 when 2 then '23' else '选项乙' end,"
    "case i%3 when 2 then '31' else '选项丙' end,'选项丁','B','答案是长江。',"
    "'左一','左二','左三','左四','左五','右一','右二','右三','右四','右五',null,'黑体','24','65535','0',0 from n;\n";

static void report(const char *what, const QList<double> &ms) { printTimings(what, ms, 28, 6, "steps"); }

int main(int argc, char **argv)
{
    preferOffscreenPlatform();
    QApplication app(argc, argv);
    installFontSubstitutions();
    BankBench bench;
    // Exit code 1 marks setup failures; 2 is kept for a failed step below.
    if (!bench.open() || !bench.fill(kFill))
        return 1;
    Bank &bank = bench.bank;
    AppContext &ctx = bench.ctx;
    // The key's round 0 and 必答题 match the filled rows, so this should print 50000.
    std::printf("bank of %d questions filled in %lld ms\n", bank.countUnused(GroupKey{0, QStringLiteral("必答题"), {}, {}}),
                bench.fillMs);

    // Setting this variable adds an index on (qs, bshj, tmyes, ctsx), so runs with and without it
    // can be compared.
    if (qEnvironmentVariableIsSet("QD_BENCH_UNUSED_INDEX")) {
        QSqlQuery q(BankTestAccess::database(bank));
        q.exec(QStringLiteral("create index if not exists tiku_unused on tiku (qs, bshj, tmyes, ctsx)"));
        std::printf("with an index on (qs, bshj, tmyes, ctsx)\n");
    }
    RecordingPlayerFactory &players = bench.players;
    ScriptedDialogs &dialogs = bench.dialogs;
    RecordingBroadcaster net;
    ctx.broadcaster = &net;
    ctx.state.current_round = 1;
    ctx.state.current_round_name = QStringLiteral("必答题");
    ctx.state.current_issue = QStringLiteral("0");
    QWidget screen;
    screen.setGeometry(0, 0, 1024, 768);
    QuestionPanels panels;
    panels.populate(&screen, &players);
    QuestionPresenter pres(ctx, panels);
    AnswerPresenter ans(pres, nullptr);
    QuestionRoundSettings s;
    s.round = 1;
    s.countdown = {20, 30, 40, 20, 30};
    pres.setRoundSettings(s);
    screen.show();
    // Lets the first show and layout finish before any step is timed.
    QApplication::processEvents();

    // Both passes draw from the same bank: the random-order pass starts after the 300 questions
    // the stored-order pass has already taken.
    for (bool random : {false, true}) {
        pres.randomOrder = random;
        QList<double> ms;
        for (int i = 0; i < 300; ++i) {
            QElapsedTimer step;
            step.start();
            // Exit code 2 means the presenter found no next question partway through the run.
            if (!pres.nextQuestion())
                return 2;
            // Grabbing forces the whole screen to render, so the step includes painting.
            screen.grab(); // painted: the whole screen rendered
            ms << step.nsecsElapsed() / 1e6;
        }
        report(random ? "Up arrow, random order" : "Up arrow, stored order", ms);
    }
    // Where the time goes.
    {
        // Times the parts of one step separately, on the same bank. Each iteration marks only the
        // stored-order pick as used and discards the random pick, so it uses up one question.
        QuestionSelector sel(&bank);
        const GroupKey key{0, QStringLiteral("必答题"), {}, {}};
        QList<double> pickStored, pickRandom, mark, paint;
        for (int i = 0; i < 100; ++i) {
            QElapsedTimer e;
            e.start();
            auto q = sel.nextInRound(0, key.bshj, false).question;
            pickStored << e.nsecsElapsed() / 1e6;
            e.restart();
            sel.nextInRound(0, key.bshj, true);
            pickRandom << e.nsecsElapsed() / 1e6;
            e.restart();
            // q comes from the stored-order pick above.
            bank.markUsed(q->rowid);
            mark << e.nsecsElapsed() / 1e6;
            e.restart();
            screen.grab();
            paint << e.nsecsElapsed() / 1e6;
        }
        report("  pick, stored order", pickStored);
        report("  pick, random order", pickRandom);
        report("  mark used", mark);
        report("  paint", paint);
    }
    // Counts the records sent and the error dialogs shown over the whole run, as a check on the
    // timed steps.
    std::printf("records sent: %d, errors: %d\n", int(net.sent.size()), int(dialogs.errors.size()));
    return 0;
}
