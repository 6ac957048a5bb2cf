#pragma once
// The leaderboard ("排行榜"; Page Down on the control and round screens and on
// the team display): the teams sorted by total, highest first, with dense
// ranks, one bar per team over "排行榜.jpg". End toggles the award music; Esc
// closes (and closes the player); every other key is swallowed.
#include "host/screens/ui/backdrop_screen.h"

#include <array>

struct AppContext;
class MediaPlayer;
class RankBar;
class ShadowLabel;
class StageBackdrop;
class QLabel;

class LeaderboardScreen : public BackdropScreen {
    Q_OBJECT
public:
    static constexpr int kRows = 12;
    explicit LeaderboardScreen(AppContext &context, QWidget *parent = nullptr);

    bool onShow() override;
    void onClose() override;

    RankBar *row(int k) const { return m_rows.at(k - 1); }
    ShadowLabel *rankLabel(int k) const { return m_ranks.at(k - 1); }
    ShadowLabel *nameLabel(int k) const { return m_names.at(k - 1); }
    ShadowLabel *totalLabel(int k) const { return m_totals.at(k - 1); }
    void toggleAwardMusic();

protected:
    bool handleKey(QKeyEvent *e) override;

private:

    QLabel *m_empty = nullptr;
    std::array<RankBar *, kRows> m_rows{};
    std::array<ShadowLabel *, kRows> m_ranks{};
    std::array<ShadowLabel *, kRows> m_names{};
    std::array<ShadowLabel *, kRows> m_totals{};
};
