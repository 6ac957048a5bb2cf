// buzzpad, buzzpad1, buzzpad2: the network buzzer client. BUZZPAD_STATION is
// the build's station number (0: plain client; 1, 2: with the team screen).
// The program folder is the executable's folder; --folder DIR picks another.
// --trace prints one line per record received from the host (the command, its
// text and, for "ORDER", the scores then shown); --keys "ITEM,..." runs a key
// script on the window after start (see common/key_script.h).
#include "client/buzzpad_window.h"
#include "common/ui/key_script_widgets.h"

#include <QApplication>
#include <cstdio>

#ifndef BUZZPAD_STATION
#define BUZZPAD_STATION 0
#endif

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(BuzzpadWindow::kTitle);
    QString folder = QCoreApplication::applicationDirPath();
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--folder") && i + 1 < args.size())
            folder = args[++i];
        else if (args[i].startsWith(QLatin1String("--folder=")))
            folder = args[i].mid(9);
    }
    QString keyError;
    const auto script = KeyScript::parse(KeyScript::fromArguments(args), &keyError);
    if (!script) {
        std::fprintf(stderr, "buzzpad: %s\n", qPrintable(keyError));
        return 2;
    }
    BuzzpadWindow w(BUZZPAD_STATION, folder);
    if (args.contains(QStringLiteral("--trace"))) {
        // Connected after the window's own handler: the display already shows the record.
        QObject::connect(&w.link(), &ClientLink::recordReceived, &w, [&w](const NetRecord &r) {
            QString line = r.text(NetRecord::Cmd) + QLatin1Char(' ') + r.text(NetRecord::Text);
            if (r.isCommand("ORDER")) {
                QStringList shown;
                for (int i = 1; i <= w.display().shownScores(); ++i)
                    shown << w.display().score(i);
                line += QStringLiteral(" => ") + shown.join(QLatin1Char(' '));
            }
            std::printf("%s\n", line.toUtf8().constData());
            std::fflush(stdout);
        });
    }
    w.showStep();
    w.show();
    WidgetKeyScriptTarget keyTarget([&w]() -> QWidget * { return &w; });
    KeyScript keyScript(*script, &keyTarget);
    if (!script->isEmpty())
        keyScript.start();
    return app.exec();
}
