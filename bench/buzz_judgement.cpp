// Judgement time of a buzz-in on the round screen: from the hand-over of the
// station number (what the network server's thread hands to the screen
// thread) to the result panel on screen with the team's name, and to the
// first paint of the show window that shows it. Prints the figures.
#include "host/buzz/buzz_entry.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/recording_players.h"
#include "host/shell/program.h"
#include "host/kit/app_context.h"
#include "host/kit/dialogs.h"
#include "host/kit/screen.h"
#include "host/show/ui/buzz_desk.h"
#include "host/kit/picture_box.h"
#include "host/show/ui/round_screen.h"
#include "tests/support/fixture.h"
#include "tests/support/round_screen_ui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTextStream>
#include <algorithm>
#include <vector>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ProgramFolderFixture fx;
    fx.copyDefaultFolder();
    ScriptedDialogs dialogs;
    HostProgram program(fx.root(), &dialogs);
    program.start();
    AppContext &ctx = program.context();
    RecordingSoundClips clips;
    ctx.clips = &clips;
    BuzzRouter ownRouter;
    if (!ctx.buzzRouter)
        ctx.buzzRouter = &ownRouter;
    auto *round = qobject_cast<RoundScreen *>(program.screen(ScreenId::Round));
    if (!round || !round->findChild<BuzzDesk *>()) {
        QTextStream(stderr) << "round screen not available\n";
        return 1;
    }
    if (!ctx.settings.setBuzzMode(QStringLiteral("1"))) {
        QTextStream(stderr) << "buzz mode not stored: " << ctx.settings.lastError() << "\n";
        return 1;
    }
    ctx.state.current_round = 1;
    ctx.stack->push(round);
    BuzzDesk *desk = RoundScreenUi(round).part<BuzzDesk>();

    const int runs = 300;
    std::vector<double> shown, painted;
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        desk->toggleWindow(); // open
        const int station = 1 + i % 6;
        t.start();
        ctx.buzzRouter->buzzIn(station, BuzzSource::Network, 0);
        const qint64 a = t.nsecsElapsed();
        const QPixmap frame = round->window()->grab(); // a full paint of what is on screen
        Q_UNUSED(frame);
        const qint64 b = t.nsecsElapsed();
        if (RoundScreenUi(round).buzzResultPanel()->isHidden()) {
            QTextStream(stderr) << "result panel not shown\n";
            return 1;
        }
        shown.push_back(a / 1000.0);
        painted.push_back(b / 1000.0);
        while (desk->skipWait()) {
        }
    }
    auto report = [](const char *what, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        QTextStream(stdout) << what << ": median " << v[v.size() / 2] << " us, p95 " << v[v.size() * 95 / 100]
                            << " us, max " << v.back() << " us\n";
    };
    QTextStream(stdout) << "buzz judgement, " << runs << " buzz-ins in buzz mode 1\n";
    report("hand-over to result panel shown", shown);
    report("hand-over to result panel painted", painted);
    return 0;
}
