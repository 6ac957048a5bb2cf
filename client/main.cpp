// buzzpad, buzzpad1, buzzpad2: the network buzzer client. BUZZPAD_STATION is
// the build's station number (0: plain client; 1, 2: with the team screen).
// The program folder is the executable's folder; --folder DIR picks another.
#include "client/buzzpad_window.h"

#include <QApplication>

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
    BuzzpadWindow w(BUZZPAD_STATION, folder);
    w.showStep();
    w.show();
    return app.exec();
}
