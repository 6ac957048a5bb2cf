// A press on the wired buzzer box to its judgement on the round screen, over a
// real pseudo-terminal: buzzbox-sim writes a press frame and prints the
// monotonic time right after the write; the host reads the line on its link
// thread (arrival stamp), matches the frame and has the buzz gate judge it
// there; the round screen then shows the result. Prints median, p99 and max
// over 1,000 presses of write -> read stamp, write -> judged and write ->
// result shown.
#include "host/buzz/buzz_entry.h"
#include "host/buzz/buzz_gate.h"
#include "tests/support/recording_players.h"
#include "host/shell/program.h"
#include "host/kit/app_context.h"
#include "host/kit/dialogs.h"
#include "tests/support/scripted_dialogs.h"
#include "host/kit/screen.h"
#include "host/show/ui/buzz_desk.h"
#include "host/show/ui/round_screen.h"
#include "host/show/ui/serial_desk.h"
#include "tests/support/buzzbox_sim.h"
#include "tests/support/fixture.h"
#include "tests/support/round_screen_ui.h"

#include <QApplication>
#include <QTest>
#include <QTextStream>
#include <algorithm>
#include <atomic>
#include <vector>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(10, atoi(argv[1])) : 1000;
    ProgramFolderFixture fx;
    fx.copyDefaultFolder();
    const QString link = fx.path("buzzbox");
    BuzzboxSim sim(link);
    if (!sim.start({QStringLiteral("--stamp")})) {
        QTextStream(stderr) << "buzzbox-sim did not start (" << BuzzboxSim::program() << ")\n";
        return 1;
    }
    ScriptedDialogs dialogs;
    HostProgram program(fx.root(), &dialogs);
    program.setNetworkPort(0);
    program.start();
    AppContext &ctx = program.context();
    RecordingSoundClips clips;
    ctx.clips = &clips;
    if (!ctx.settings.setBuzzMode(QStringLiteral("1"))) {
        QTextStream(stderr) << "buzz mode not stored: " << ctx.settings.lastError() << "\n";
        return 1;
    }
    ctx.settings.setSerialDeviceOverride(link);
    auto *round = qobject_cast<RoundScreen *>(program.screen(ScreenId::Round));
    ctx.state.current_round = 1;
    ctx.stack->push(round);
    BuzzDesk *desk = RoundScreenUi(round).part<BuzzDesk>();
    if (!QTest::qWaitFor([&] { return RoundScreenUi(round).part<SerialDesk>()->link->isOpen(); }, 5000)) {
        QTextStream(stderr) << "serial link did not open\n";
        return 1;
    }
    // The gate's report, taken on the thread that judged (the link's).
    std::atomic<qint64> arrival{0}, judged{0};
    QObject::connect(
        &desk->gate(), &BuzzGate::judged, &desk->gate(),
        [&](const BuzzPress &p) {
            arrival = p.stampNs;
            judged = p.judgedNs;
        },
        Qt::DirectConnection);
    qint64 shownAt = 0;
    QObject::connect(&desk->window(), &BuzzWindowDesk::resultShown, [&] { shownAt = monotonicNs(); });

    std::vector<double> toRead, toJudged, toShown;
    for (int i = 0; i < runs; ++i) {
        desk->toggleWindow(); // open
        shownAt = 0;
        const int station = 1 + i % 6;
        sim.send(QStringLiteral("press %1").arg(station));
        const QString sent = sim.waitLine(QStringLiteral("SENT"));
        if (sent.isEmpty() || !QTest::qWaitFor([&] { return shownAt != 0; }, 5000)) {
            QTextStream(stderr) << "press " << i << " was not judged\n";
            return 1;
        }
        const qint64 sentNs = sent.section(QLatin1Char(' '), 1, 1).toLongLong();
        toRead.push_back((arrival - sentNs) / 1000.0);
        toJudged.push_back((judged - sentNs) / 1000.0);
        toShown.push_back((shownAt - sentNs) / 1000.0);
        while (desk->skipWait()) {
        }
    }
    auto report = [](const char *what, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        QTextStream(stdout) << what << ": median " << v[v.size() / 2] << " us, p99 " << v[v.size() * 99 / 100]
                            << " us, max " << v.back() << " us\n";
    };
    QTextStream(stdout) << "serial buzz, " << runs << " presses on buzzbox-sim over a pseudo-terminal, buzz mode 1\n";
    report("box write to read stamp", toRead);
    report("box write to judged (link thread)", toJudged);
    report("box write to result shown", toShown);
    return 0;
}
