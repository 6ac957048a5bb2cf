#include "host/shell/program.h"
#include "host/shell/ui/fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quizdesk"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brevanto控制台-Korvane"));
    installFontSubstitutions();
    HostProgram program(HostProgram::folderFromArguments(app.arguments(), QApplication::applicationDirPath()));
    if (const auto port = HostProgram::portFromArguments(app.arguments()))
        program.setNetworkPort(*port);
    program.start();
    // --startup-check: report the time until the launcher is up and painted, then quit.
    if (app.arguments().contains(QStringLiteral("--startup-check"))) {
        QTimer::singleShot(0, &app, [&] {
            std::printf("launcher shown after %lld ms\n", static_cast<long long>(clock.elapsed()));
            std::fflush(stdout);
            app.quit();
        });
    }
    return app.exec();
}
