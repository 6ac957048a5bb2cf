#pragma once
// Where the 1024 x 768 stage is shown: which screen, at what scale factor and
// where on it. Screens are chosen by the setting [系统设置] "投影屏幕": a
// screen name or a number from 1 in the system's screen order; empty or "0"
// picks the largest screen other than the primary one (the operator's), or
// the primary when it is the only one. The scale keeps the aspect: the stage
// fills the screen's height or width, and the rest is a black border
// (letterbox). Scaling is Qt's own per-screen factor, so text and shapes are
// drawn at the projector's resolution and every widget keeps stage
// coordinates.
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
    qreal factor = 1.0;
};

namespace stage_plan {
inline constexpr int kWidth = 1024;
inline constexpr int kHeight = 768;
StagePlan choose(const QList<StageScreen> &screens, const QString &setting);
// The factor that fits the stage into a screen of this size, aspect kept.
qreal fitFactor(const QSize &screen);
// The stage's rectangle inside a screen of this logical size: centred when it
// has room, else at the top left.
QRect stageRect(const QSize &logicalScreen);
// The QT_SCREEN_SCALE_FACTORS value that scales only the chosen screen
// ("" when no scaling is needed).
QString scaleFactorsEnv(const QList<StageScreen> &screens, const StagePlan &plan);
} // namespace stage_plan
