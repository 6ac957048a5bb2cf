#include "common/ui/key_script_widgets.h"
#include "host/bank/question_transfer.h"
#include "host/shell/program.h"
#include "host/shell/stage_setup.h"
#include "host/kit/fonts.h"
#include "host/kit/screen.h"
#include "host/console/console_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    QElapsedTimer clock;
    clock.start();
    // --import-bank FILE [--keep-duplicates]: take a bank or spreadsheet into
    // the folder's bank and exit, without a window (works with no display).
    // Questions their group already holds are left out unless kept.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--import-bank") == 0) {
            QCoreApplication app(argc, argv);
            const QStringList args = app.arguments();
            const int at = int(args.indexOf(QStringLiteral("--import-bank")));
            if (at + 1 >= args.size()) {
                std::fprintf(stderr, "quizdesk: --import-bank needs a file\n");
                return 2;
            }
            return runImportBankCommand(HostProgram::folderFromArguments(args, QCoreApplication::applicationDirPath()),
                                        args[at + 1], stdout, stderr,
                                        args.contains(QStringLiteral("--keep-duplicates")));
        }
    // The projector's scale factor must be known before the application
    // starts; later changes of the screens are followed by the program. A
    // factor the user has set for Qt is left as it is.
    const bool userScaling = qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS") || qEnvironmentVariableIsSet("QT_SCALE_FACTOR");
    const QString stageScreen = prepareStage(argc, argv);
    QApplication app(argc, argv);
    // Programs started from the show (the presentation) keep their own scaling.
    if (!stageScreen.isEmpty())
        qunsetenv("QT_SCREEN_SCALE_FACTORS");
    QApplication::setApplicationName(QStringLiteral("quizdesk"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brevanto控制台-Korvane"));
    installFontSubstitutions();
    // --keys "ITEM,...": keys and clicks on the current screen after start
    // (rehearsals and end-to-end tests; see common/key_script.h).
    const QString keys = KeyScript::fromArguments(app.arguments());
    QString keyError;
    const auto script = KeyScript::parse(keys, &keyError);
    if (!script) {
        std::fprintf(stderr, "quizdesk: %s\n", qPrintable(keyError));
        return 2;
    }
    HostProgram program(HostProgram::folderFromArguments(app.arguments(), QApplication::applicationDirPath()));
    if (const auto port = HostProgram::portFromArguments(app.arguments()))
        program.setNetworkPort(*port);
    program.setScalesScreens(!userScaling);
    // --console: the operator console as a second window even on one screen
    // (rehearsals).
    program.setConsoleForced(HostProgram::consoleFromArguments(app.arguments()));
    // --serial DEVICE: the wired buzzer box for this run (e.g. buzzbox-sim's link).
    if (const qsizetype i = app.arguments().indexOf(QStringLiteral("--serial")); i > 0 && i + 1 < app.arguments().size())
        program.context().settings.setSerialDeviceOverride(app.arguments().at(i + 1));
    program.start();
    WidgetKeyScriptTarget keyTarget([&program]() -> QWidget * {
        ScreenStack *stack = program.context().stack;
        return stack ? stack->top() : nullptr;
    });
    // "stage:" and "console:" items act on those windows.
    keyTarget.addWindow(QStringLiteral("stage"), [&program]() -> QWidget * { return program.window(); });
    keyTarget.addWindow(QStringLiteral("console"), [&program]() -> QWidget * {
        QWidget *console = program.consoleWindow();
        return console && console->isVisible() ? console : nullptr;
    });
    KeyScript keyScript(*script, &keyTarget);
    if (!script->isEmpty())
        keyScript.start();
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
