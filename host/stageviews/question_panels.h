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
    QWidget *choicePanel = nullptr;
    ShadowLabel *choiceQuestion = nullptr;
    std::array<ShadowLabel *, 6> optionLabels{};     // lab_a .. lab_f
    std::array<PictureBox *, 6> optionPictures{};   // Image_a .. Image_f
    ShadowLabel *choiceCountdown = nullptr;
    // Question and answer.
    QWidget *qaPanel = nullptr;
    ShadowLabel *qaQuestion = nullptr;
    ShadowLabel *qaAnswer = nullptr;
    ShadowLabel *qaCountdown = nullptr;
    // Matching.
    QWidget *matchingPanel = nullptr;
    MatchingBoard *matchingBoard = nullptr;
    ShadowLabel *matchingQuestion = nullptr;
    std::array<ShadowLabel *, 5> matchingLeftItems{};  // lab_lianxianti_daz1 .. daz5
    std::array<ShadowLabel *, 5> matchingRightItems{}; // lab_lianxianti_day1 .. day5
    ShadowLabel *matchingCountdown = nullptr;
    // Picture.
    QWidget *picturePanel = nullptr;
    PictureBox *questionPicture = nullptr;
    ShadowLabel *pictureCountdown = nullptr;
    // Audio and video.
    QWidget *mediaPanel = nullptr;
    EmbeddedPlayer *embeddedMedia = nullptr;
    QAbstractButton *mediaPlayButton = nullptr, *mediaPauseButton = nullptr, *mediaStopButton = nullptr;
    ShadowLabel *mediaCountdown = nullptr;
    // Animation.
    QWidget *animationPanel = nullptr;
    AnimationPlayer *animation = nullptr;

    // Creates every missing panel (as a child of host) and control; the
    // countdown labels get the round screen's look.
    void populate(QWidget *host, PlayerFactory *players);
    QList<QWidget *> panels() const;
    std::array<ShadowLabel *, 5> countdownLabels() const;
    // The panel of a question kind ("" for none; multimedia: the one shown).
    QWidget *panelOf(const QString &kind) const;
    bool anyShown() const;
};
