#include "host/kit/contest_state.h"

void SoundNames::assign()
{
    pointsAdded = QStringLiteral("加分.wav");
    pointsTaken = QStringLiteral("减分.wav");
    rightU = QStringLiteral("回答正确_U.wav");
    rightI = QStringLiteral("回答正确_I.wav");
    rightO = QStringLiteral("回答正确_O.wav");
    rightP = QStringLiteral("回答正确_P.wav");
    wrongQ = QStringLiteral("回答错误_Q.wav");
    wrongW = QStringLiteral("回答错误_W.wav");
    wrongE = QStringLiteral("回答错误_E.wav");
    wrongR = QStringLiteral("回答错误_R.wav");
    countdownTick = QStringLiteral("倒计时.wav");
    timeUp = QStringLiteral("时间到.wav");
    buzzAccepted = QStringLiteral("抢答.wav");
    buzzFoul = QStringLiteral("抢答犯规.wav");
    raceTimeUp = QStringLiteral("争分夺秒时间到.wav");
    questionShown = QStringLiteral("出题.wav");
    tension = QStringLiteral("紧张.wav");
}
