#pragma once
// What the round screen does for the command table while the rules of these
// commands still live in its desks: the stage registers one port with the
// show engine (ShowEngine::setStage) and the table runs the commands through
// it, typed, as the stage's own buttons and keys run them. Nothing here finds
// a widget or makes up a key press.
#include "host/show/show_source.h"

class StagePort {
public:
    virtual ~StagePort() = default;
    virtual void presentNext() = 0;               // "出题"
    virtual void revealAnswer() = 0;              // "显示答案"
    virtual void toggleCountdown() = 0;           // "计时开始" / "计时停止"
    virtual void toggleBuzzWindow() = 0;          // Space
    virtual void hideBuzzResult() = 0;            // Home
    virtual void playCue(bool right, int n) = 0;  // "正确n" / "错误n" (n 1..4): the sound and its animation
    virtual void stopMusic() = 0;                 // "音乐停止"
    virtual void openLeaderboard() = 0;           // "排行榜"
    virtual void toggleAllAnswer() = 0;           // "全员作答"
    virtual void scoreAllAnswer() = 0;            // the all-teams round's "记分"
    virtual void markAllAnswer(int station, int mark) = 0; // 1 right, 0 wrong, -1 not yet
    virtual void selectStation(int station) = 0;  // F1..F12
    // The step points (sign +1 / -1) to station, as = and - give them.
    virtual void addPoints(int station, int sign, ShowSource source) = 0;
};
