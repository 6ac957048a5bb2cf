#pragma once
#include <QString>
// Before the application object exists: chooses the screen the stage is shown
// on (stage_plan.h, setting [系统设置] "投影屏幕" of the program folder given by
// the arguments) and has Qt scale only that screen, so the 1024 x 768 stage
// fills it with its aspect kept and text is drawn at its resolution. Screen
// sizes are known only once the platform is up, so a short-lived GUI
// application reads them first. A scale factor the user has set
// (QT_SCREEN_SCALE_FACTORS, QT_SCALE_FACTOR) is left alone. Returns the chosen
// screen's name when that screen is scaled, else "".
QString prepareStage(int argc, char **argv);
