#pragma once
// Where the round screen's score bar, help bar, control bar and the station
// panels go for a given team count. Pure arithmetic, no widgets.
#include <QList>
#include <QPoint>

struct ScoreBarLayout {
    static constexpr int kPanelWidth = 105; // one station panel
    static constexpr int kBarWidth = 1024;

    int controlTop = 702;
    int barTop = 720;
    int barHeight = 45;
    int helpTop = 705;
    int rows = 1;
    // Top-left corner of station panel k (0-based) inside the bar; one entry per
    // shown station (teams clamped to 0..12).
    QList<QPoint> places;

    static ScoreBarLayout compute(int teams);
};
