#pragma once
// Process-wide contest state shared by the show screens; one instance owned by
// the shell for the whole run and never saved.
#include <QString>

struct SoundNames {
    QString pointsAdded, pointsTaken;
    QString rightU, rightI, rightO, rightP;
    QString wrongQ, wrongW, wrongE, wrongR;
    QString countdownTick, timeUp, buzzAccepted, buzzFoul, raceTimeUp, questionShown, tension;
    // Assigns the seventeen names, in their order (done on every round show).
    void assign();
};

struct ContestState {
    int current_round = 0;
    QString current_round_name;
    QString current_issue;
    QString rules_round;
    QString rules_page;
    SoundNames sounds;
};
