#pragma once
// What the presentation of a buzz result does, as a list of steps: sounds,
// animation frames, waits, the selection of the station and hiding the panel.
// The screen runs the list with single-shot timers, so every wait keeps the
// screen responsive. Pure functions of the buzz mode, the result sound mode
// ([抢答设置] "抢答结果音效模式": 0 effect, 1 voice, 2 both) and the station.
#include <QList>
#include <QString>

struct ResultStep {
    enum Kind {
        Clip,       // built-in sound clip by name
        File,       // sound file of the sound folder (ProgramFolder), on the sound-effect player
        Animation,  // result animation: go to frame value and play
        Wait,       // wait value milliseconds
        Select,     // highlight station value and make it the selected station
        PauseMedia, // pause the question's media
        Hide,       // stop the blink, hide the result and start-countdown panels
        AnimRest,   // result animation to frame 0 and stopped
    };
    Kind kind;
    QString name;
    int value = 0;
    bool operator==(const ResultStep &o) const { return kind == o.kind && name == o.name && value == o.value; }
};

namespace buzzresult {
inline constexpr int kSuccessFrame = 5;
inline constexpr int kFoulFrame = 20;
inline constexpr int kPauseMs = 200;
inline constexpr int kVoiceDelayMs = 1000;

QString numberClip(int station);  // "3h"
QString successClip(int station); // "3qdcg"
QString foulClip(int station);    // "3qdsb"

// A judged success or foul of station 1..12.
QList<ResultStep> judgedPlan(bool foul, int buzzMode, int soundMode, int station, int resultSeconds);
// Shift+Fn (foul false, station 1..12) or Ctrl+F1/F2 (foul true, station 1 or 2).
QList<ResultStep> manualPlan(bool foul, int buzzMode, int soundMode, int station, int resultSeconds);
} // namespace buzzresult
