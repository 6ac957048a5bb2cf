/*
 * Computes where the score bar, help bar, control bar and panels go for a team count. Up to eight
 * teams fit one row of a 45-high bar, and nine to twelve take two rows of a 78-high bar. Gaps
 * across the 1024-wide bar are equal.
 */
#include "host/show/score_bar_layout.h"

#include <algorithm>

ScoreBarLayout ScoreBarLayout::compute(int teams)
{
    const int n = std::clamp(teams, 0, 12);
    const int w = kPanelWidth;
    ScoreBarLayout l;
    l.controlTop = 702;
    if (n < 9) {
        l.barTop = 720;
        l.barHeight = 45;
        l.helpTop = 705;
        l.rows = 1;
        if (n > 0) {
            // Four teams: g = (1024 - 420) / 5 = 120, so panels start at x 120, 345, 570, 795.
            const int g = (kBarWidth - n * w) / (n + 1);
            for (int k = 0; k < n; ++k)
                l.places << QPoint(g * (k + 1) + k * w, 3);
        }
        return l;
    }
    l.barTop = 690;
    l.barHeight = 78;
    l.helpTop = 670;
    l.rows = 2;
    // The first row takes the smaller half; with an odd count the second row gets the extra panel,
    // e.g. 9 teams give rows of 4 and 5.
    const int a = n / 2;
    const int g1 = (kBarWidth - a * w) / (a + 1);
    for (int k = 0; k < a; ++k)
        l.places << QPoint(g1 * (k + 1) + k * w, 0);
    const int g2 = (n % 2) ? (kBarWidth - (a + 1) * w) / (a + 2) : (kBarWidth - a * w) / (a + 1);
    for (int j = 0; j < n - a; ++j)
        l.places << QPoint(w * j + (j + 1) * g2, 42);
    return l;
}
