#pragma once
// The team display (Page Up on the control and round screens, "显示得分"):
// every team's name and total (stored score + base score) on a card, in
// station order, four rows of three. A click on a name highlights it until the
// next show; Shift + click on station 1's name or total picks the font of all
// names or all totals and stores it in the settings. Page Down passes on to
// the leaderboard; Esc closes.
#include "host/screens/ui/backdrop_screen.h"

#include <array>

struct AppContext;
class ShadowLabel;
class StageBackdrop;
class TeamCard;
class QLabel;

class TeamDisplayScreen : public BackdropScreen {
    Q_OBJECT
public:
    static constexpr int kCards = 12;
    explicit TeamDisplayScreen(AppContext &context, QWidget *parent = nullptr);
    // Where Page Down goes (the leaderboard).

    bool onShow() override;

    ShadowLabel *nameLabel(int station) const { return m_names.at(station - 1); }
    ShadowLabel *totalLabel(int station) const { return m_totals.at(station - 1); }
    TeamCard *card(int station) const { return m_cards.at(station - 1); }
    bool highlighted(int station) const { return m_highlight.at(station - 1); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

protected:
    bool handleKey(QKeyEvent *e) override;

private:
    void highlight(int station);
    void chooseFont(bool names);
    void applyFonts();

    QLabel *m_empty = nullptr;
    std::array<TeamCard *, kCards> m_cards{};
    std::array<ShadowLabel *, kCards> m_names{};
    std::array<ShadowLabel *, kCards> m_totals{};
    std::array<bool, kCards> m_highlight{};
    int m_teams = 0;
};
