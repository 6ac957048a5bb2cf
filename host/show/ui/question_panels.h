#pragma once
// The six question panels of the round screen and the controls on them that
// the presenter fills. populate() creates whatever is still missing at the
// designed places: the round screen hands in the panels it built and gets the
// matching board added; tests build a complete set on a bare widget.
#include <QAbstractButton>
#include <QWidget>
#include <array>

class PictureBox;
class ShadowLabel;
class MatchingBoard;
class EmbeddedPlayer;
class AnimationPlayer;
class PlayerFactory;

struct QuestionPanels {
    // Choice.
    QWidget *Panel_xzt = nullptr;
    ShadowLabel *lab_xzttm = nullptr;
    std::array<ShadowLabel *, 6> lab_option{};     // lab_a .. lab_f
    std::array<PictureBox *, 6> Image_option{};   // Image_a .. Image_f
    ShadowLabel *lab_time = nullptr;
    // Question and answer.
    QWidget *panel_wendati = nullptr;
    ShadowLabel *ed_wendati = nullptr;
    ShadowLabel *ed_wendatida = nullptr;
    ShadowLabel *lab_wdttime = nullptr;
    // Matching.
    QWidget *Panel_lianxianti = nullptr;
    MatchingBoard *Image_lianxianti = nullptr;
    ShadowLabel *lab_lianxianti_tm = nullptr;
    std::array<ShadowLabel *, 5> lab_left{};  // lab_lianxianti_daz1 .. daz5
    std::array<ShadowLabel *, 5> lab_right{}; // lab_lianxianti_day1 .. day5
    ShadowLabel *lab_lxttime = nullptr;
    // Picture.
    QWidget *Panel_tupianti = nullptr;
    PictureBox *image_tupianti = nullptr;
    ShadowLabel *lab_tpttime = nullptr;
    // Audio and video.
    QWidget *Panel_duomeiti = nullptr;
    EmbeddedPlayer *media = nullptr;
    QAbstractButton *but_play = nullptr, *but_pause = nullptr, *but_stop = nullptr;
    ShadowLabel *lab_mediatime = nullptr;
    // Animation.
    QWidget *Panel_flash = nullptr;
    AnimationPlayer *Flash1 = nullptr;

    // Creates every missing panel (as a child of host) and control; the
    // countdown labels get the round screen's look.
    void populate(QWidget *host, PlayerFactory *players);
    QList<QWidget *> panels() const;
    std::array<ShadowLabel *, 5> countdownLabels() const;
    // The panel of a question kind ("" for none; multimedia: the one shown).
    QWidget *panelOf(const QString &kind) const;
    bool anyShown() const;
};
