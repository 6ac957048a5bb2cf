#pragma once
// The simple show screens around the rounds:
// - TitleScreen: a round's title animation with the title music (digit keys
//   on the control screen); F1..F10 pick the round, close it and enter the
//   round screen. The music plays on into the round.
// - AwardScreen ("颁奖界面"): the award animation; End and "播放" toggle the
//   award music; the slider on the right sets the program's volume.
// - PublicityScreen: the slogan picture; A, S, D, F toggle background music.
// - RulesScreen: one rules page from the bank (text over its background); a
//   page that does not exist leaves the screen empty.
// Each closes on Esc; a missing picture or animation leaves a painted stage.
#include "host/screens/ui/backdrop_screen.h"


struct AppContext;
class AnimationPlayer;
class MediaPlayer;
class ShadowLabel;
class StageBackdrop;
class QPushButton;
class QSlider;

class TitleScreen : public BackdropScreen {
    Q_OBJECT
public:
    explicit TitleScreen(AppContext &context, QWidget *parent = nullptr);
    bool onShow() override;
    void onClose() override;
    AnimationPlayer *animation() const { return m_animation; }
    MediaPlayer *music() const { return m_music; }
    ShadowLabel *fallbackTitle() const { return m_fallback; }

protected:
    bool handleKey(QKeyEvent *e) override;

private:
    void ensurePlayers();

    ShadowLabel *m_fallback = nullptr;
    ShadowLabel *m_fallbackName = nullptr;
    AnimationPlayer *m_animation = nullptr;
    MediaPlayer *m_music = nullptr;
};

class AwardScreen : public BackdropScreen {
    Q_OBJECT
public:
    explicit AwardScreen(AppContext &context, QWidget *parent = nullptr);
    bool onShow() override;
    void onClose() override;
    void toggleMusic();
    AnimationPlayer *animation() const { return m_animation; }
    QPushButton *playButton() const { return m_play; }
    QSlider *volumeSlider() const { return m_volume; }

protected:
    bool handleKey(QKeyEvent *e) override;

private:
    void updateCaption();

    AnimationPlayer *m_animation = nullptr;
    QPushButton *m_play = nullptr;
    QSlider *m_volume = nullptr;
};

class PublicityScreen : public BackdropScreen {
    Q_OBJECT
public:
    explicit PublicityScreen(AppContext &context, QWidget *parent = nullptr);
    bool onShow() override;
    void onClose() override;
    StageBackdrop *picture() const { return backdrop(); }

protected:
    bool handleKey(QKeyEvent *e) override;

private:

};

class RulesScreen : public BackdropScreen {
    Q_OBJECT
public:
    explicit RulesScreen(AppContext &context, QWidget *parent = nullptr);
    bool onShow() override;
    ShadowLabel *text() const { return m_text; }
    StageBackdrop *background() const { return backdrop(); }

protected:
    bool handleKey(QKeyEvent *e) override;

private:

    ShadowLabel *m_text = nullptr;
};
