/*
 * Fills the seventeen sound names the show plays. Points, countdown, time-up, race time-up,
 * question and tension cues are fixed file names. The right and wrong answer sounds, and the buzz
 * accepted and foul sounds, are names the program folder gives, the answer ones built from a key
 * letter.
 */
#include "host/kit/contest_state.h"

#include "host/config/program_folder.h"

void SoundNames::assign()
{
    pointsAdded = QStringLiteral("加分.wav");
    pointsTaken = QStringLiteral("减分.wav");
    // The right-answer sounds are keyed by U, I, O and P, and the wrong-answer sounds by Q, W, E
    // and R, one name per letter.
    rightU = ProgramFolder::rightAnswerSound(QLatin1Char('U'));
    rightI = ProgramFolder::rightAnswerSound(QLatin1Char('I'));
    rightO = ProgramFolder::rightAnswerSound(QLatin1Char('O'));
    rightP = ProgramFolder::rightAnswerSound(QLatin1Char('P'));
    wrongQ = ProgramFolder::wrongAnswerSound(QLatin1Char('Q'));
    wrongW = ProgramFolder::wrongAnswerSound(QLatin1Char('W'));
    wrongE = ProgramFolder::wrongAnswerSound(QLatin1Char('E'));
    wrongR = ProgramFolder::wrongAnswerSound(QLatin1Char('R'));
    countdownTick = QStringLiteral("倒计时.wav");
    timeUp = QStringLiteral("时间到.wav");
    buzzAccepted = ProgramFolder::buzzAcceptedSound();
    buzzFoul = ProgramFolder::buzzFoulSound();
    raceTimeUp = QStringLiteral("争分夺秒时间到.wav");
    questionShown = QStringLiteral("出题.wav");
    tension = QStringLiteral("紧张.wav");
}
