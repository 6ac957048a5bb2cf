#include "host/shell/stage_setup.h"

#include "host/config/program_folder.h"
#include "host/config/settings.h"
#include "host/kit/stage_plan.h"
#include "host/shell/program.h"

#include <QGuiApplication>
#include <QScreen>

QString prepareStage(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS") || qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        return {};
    QList<StageScreen> screens;
    QString setting;
    {
        int probeArgc = argc;
        QGuiApplication probe(probeArgc, argv);
        for (QScreen *s : QGuiApplication::screens())
            screens.append({s->name(), s->geometry(), s == QGuiApplication::primaryScreen()});
        const QString folder = HostProgram::folderFromArguments(probe.arguments(), QCoreApplication::applicationDirPath());
        setting = Settings(ProgramFolder(folder).configIni()).stageScreen();
    }
    // Qt applies these factors by screen name; two X screens of one display
    // may carry the same name, and then the factor would scale both. The
    // program start sets them screen by screen instead (screen_arrangement.h).
    QStringList names;
    for (const StageScreen &s : screens)
        if (names.contains(s.name))
            return {};
        else
            names << s.name;
    const StagePlan plan = stage_plan::choose(screens, setting);
    const QString env = stage_plan::scaleFactorsEnv(screens, plan);
    if (env.isEmpty())
        return {};
    qputenv("QT_SCREEN_SCALE_FACTORS", env.toUtf8());
    return screens[plan.screen].name;
}
