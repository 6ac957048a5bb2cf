#pragma once
// Where the 1024 x 768 stage and the operator console are shown: which
// screen, at what scale factor and where on it. The stage's screen is chosen
// by the setting [系统设置] "投影屏幕": a screen name or a number from 1 in the
// system's screen order; empty or "0" picks the largest screen other than the
// primary one (the operator's), or the primary when it is the only one. A
// setting that names no screen falls back to that automatic choice.
//
// With two or more screens the operator console gets a window of its own on
// the primary screen (or, when the stage is shown there, the first other
// one). With one screen there is a console window only when it is asked for
// ([系统设置] "操作台窗口" = 1, or quizdesk --console for rehearsals); it then
// shares the stage's screen.
//
// The scale keeps the aspect: the stage fills the screen's height or width,
// up or down, and the rest is a black border (letterbox). Enlarging is Qt's
// own per-screen factor, so text and shapes are drawn at the screen's
// resolution and every widget keeps stage coordinates. Qt cannot scale a
// screen below 1 (widgets are then painted unscaled and cut off), so a screen
// smaller than the stage keeps Qt's factor 1 and the stage window draws the
// stage smaller itself (ShowWindow); widgets keep stage coordinates there too.
#include <QList>
#include <QRect>
#include <QString>

struct StageScreen {
    QString name;
    QRect geometry; // device pixels before any scaling
    bool primary = false;
};

struct StagePlan {
    int screen = -1;   // index into the list; -1 with no screen
    qreal factor = 1.0; // the stage's size on the screen against 1024 x 768
    // The part of the factor given to Qt for the screen (never below 1); the
    // rest is drawn by the stage window.
    qreal qtFactor() const { return factor > 1.0 ? factor : 1.0; }
    // The setting named a screen that does not exist; the automatic choice
    // was taken instead.
    bool fellBack = false;
};

// Both windows: the stage plan plus the console's screen.
struct WindowPlan {
    StagePlan stage;
    int console = -1; // index into the list; -1 = no console window
    bool sharedScreen() const { return console >= 0 && console == stage.screen; }
};

namespace stage_plan {
inline constexpr int kWidth = 1024;
inline constexpr int kHeight = 768;
StagePlan choose(const QList<StageScreen> &screens, const QString &setting);
// The stage and, when there is one, the console window. consoleAsked: the
// setting or the command line asks for a console window on one screen.
WindowPlan arrange(const QList<StageScreen> &screens, const QString &setting, bool consoleAsked);
// The factor that fits the stage into a screen of this size, aspect kept
// (below 1 on a screen smaller than the stage).
qreal fitFactor(const QSize &screen);
// The scale the stage window draws the stage at on a screen of this logical
// size: 1 where the stage fits (give or take the pixel a fractional Qt
// factor may round away), else the factor that fits it.
qreal drawnScale(const QSize &logicalScreen);
// The stage's rectangle inside a screen of this logical size: centred when it
// has room, else at the top left.
QRect stageRect(const QSize &logicalScreen);
// The QT_SCREEN_SCALE_FACTORS value that enlarges only the chosen screen
// ("" when Qt need not scale).
QString scaleFactorsEnv(const QList<StageScreen> &screens, const StagePlan &plan);
} // namespace stage_plan
