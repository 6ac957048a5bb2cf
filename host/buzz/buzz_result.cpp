/*
 * Builds the step lists the screen plays for a buzz result: judgedPlan for a press the gate
 * decided, manualPlan for a result given by hand. Each plan begins with sound and animation steps
 * chosen by sound mode and by success or foul. A fixed tail follows: a 200 ms pause, a selection
 * or media pause, the result time and Hide. These functions only build lists; nothing is played or
 * timed here.
 */
#include "host/buzz/buzz_result.h"

#include "host/config/clip_names.h"
#include "host/config/program_folder.h"

namespace buzzresult {

QString numberClip(int station) { return clip_names::stationNumber(station); }
QString successClip(int station) { return clip_names::stationSuccess(station); }
QString foulClip(int station) { return clip_names::stationFoul(station); }

namespace {
// Builds a ResultStep in member order (kind, name, value); value carries a frame or milliseconds,
// depending on the kind.
ResultStep clip(const QString &n) { return {ResultStep::Clip, n, 0}; }
ResultStep file(const QString &n) { return {ResultStep::File, n, 0}; }
ResultStep anim(int frame) { return {ResultStep::Animation, {}, frame}; }
ResultStep wait(int ms) { return {ResultStep::Wait, {}, ms}; }
ResultStep step(ResultStep::Kind k, int v = 0) { return {k, {}, v}; }
// A result time of zero or less becomes a zero-length wait, so Hide follows straight after the
// pause.
int resultMs(int seconds) { return seconds > 0 ? seconds * 1000 : 0; }
} // namespace

QList<ResultStep> judgedPlan(bool foul, int buzzMode, int soundMode, int station, int resultSeconds)
{
    QList<ResultStep> plan;
    const QString effect = foul ? clip_names::buzzFoul() : clip_names::buzzSuccess();
    // A mode 1 success only announces the station's number and shows no animation. Every other
    // case, any foul included, plays the animation at its frame with the station's success or foul
    // voice. A sound mode outside 0..2 adds no sound steps and leaves only the tail.
    if (buzzMode == 1 && !foul) {
        if (soundMode == 0) {
            plan << clip(effect);
        } else if (soundMode == 1) {
            plan << clip(numberClip(station));
        } else if (soundMode == 2) {
            plan << clip(effect) << wait(kVoiceDelayMs) << clip(numberClip(station));
        }
    } else {
        const int frame = foul ? kFoulFrame : kSuccessFrame;
        const QString voice = foul ? foulClip(station) : successClip(station);
        if (soundMode == 0) {
            plan << clip(effect);
        } else if (soundMode == 1) {
            plan << anim(frame) << clip(voice);
        } else if (soundMode == 2) {
            plan << clip(effect) << anim(frame) << wait(kVoiceDelayMs) << clip(voice);
        }
    }
    // Worked case: a foul in mode 2, sound mode 2, station 3, 5 seconds gives foul effect, frame
    // 20, wait 1000, foul voice of 3, wait 200, Select 3, wait 5000, Hide, then AnimRest, which is
    // added only for modes 2 to 4.
    plan << wait(kPauseMs) << step(ResultStep::Select, station) << wait(resultMs(resultSeconds))
         << step(ResultStep::Hide);
    if (buzzMode >= 2 && buzzMode <= 4)
        plan << step(ResultStep::AnimRest);
    return plan;
}

QList<ResultStep> manualPlan(bool foul, int buzzMode, int soundMode, int station, int resultSeconds)
{
    // The key's own action, the selection of the station, is done at once
    // rather than after the result has gone, so that hiding the result early
    // (Home) or a second result never loses the selection.
    QList<ResultStep> plan{step(ResultStep::Select, station)};
    // Hand results play sound files from the program folder in place of the built-in effect clips;
    // the voices stay clips.
    if (foul) {
        const QString f = ProgramFolder::buzzFoulSound();
        if (soundMode == 0) {
            plan << file(f);
        } else if (soundMode == 1) {
            plan << clip(foulClip(station));
        } else if (soundMode == 2) {
            plan << file(f);
            if (station == 1)
                plan << anim(kFoulFrame);
            plan << wait(kVoiceDelayMs) << clip(foulClip(station));
        }
    } else {
        const QString f = ProgramFolder::buzzAcceptedSound();
        const bool numbers = buzzMode == 1;
        const QString voice = numbers ? numberClip(station) : successClip(station);
        if (soundMode == 0) {
            plan << file(f);
        } else if (soundMode == 1) {
            plan << clip(voice);
        } else if (soundMode == 2) {
            plan << file(f);
            if (!numbers)
                plan << anim(kSuccessFrame);
            plan << wait(kVoiceDelayMs) << clip(voice);
        }
    }
    // The tail pauses the question's media instead of selecting, because the selection was already
    // made as the first step.
    plan << wait(kPauseMs) << step(ResultStep::PauseMedia) << wait(resultMs(resultSeconds))
         << step(ResultStep::Hide);
    if (station == 1)
        plan << step(ResultStep::AnimRest);
    return plan;
}

} // namespace buzzresult
