#include "host/shell/program.h"
#include "host/shell/ui/fonts.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quizdesk"));
    QApplication::setApplicationDisplayName(QStringLiteral("Brevanto控制台-Korvane"));
    installFontSubstitutions();
    HostProgram program(HostProgram::folderFromArguments(app.arguments(), QApplication::applicationDirPath()));
    program.start();
    return app.exec();
}
