#pragma once
// The settings a round screen holds while it is open: general contest settings
// and the current round's section of config.ini, converted strictly (a value
// that is not an integer throws ConversionError quoting it). Rounds 1, 4, 5, 10
// decide randomOrder; round 6 keeps the step and the fixed-countdown flag of
// the round before it.
#include <QColor>
#include <QString>
#include <array>

class Settings;

struct RoundTitle {
    QString text;
    QString fontName;
    int fontSize = 0;
    QColor color;
    QColor shadowColor;
    int x = 0;
    int y = 0;
    bool shown = false;
};

struct RoundSettings {
    // General, [竞赛设置].
    int baseScore = 0;
    QString baseScoreText;
    int teamCount = 0; // 0..12
    bool showScoreBar = false;
    int scoringMode = 0;
    QString scoringModeText;
    bool controlBarManual = false;
    // [抢答设置].
    int buzzResultSeconds = 0;
    int buzzMode = 0;
    QString buzzModeText;
    bool buzzHidesQuestion = false;
    int buzzSoundMode = 0;
    // [多路计时设置].
    int multiTimerCount = 0;
    int multiTimerMode = 0;
    int multiTimerUpStart = 0;
    int multiTimerDownStart = 0;

    // The round's section.
    int round = 0;
    int pointStep = 0;        // "加减分值" (not read in round 6)
    bool countdownFixed = false; // "倒计时固定" = 1 (not read in round 6)
    // Per kind: choice, question-and-answer, matching, picture, multimedia.
    std::array<int, 5> countdowns{};
    int countdownSoundFrom = 0;
    std::array<int, 5> presets{};
    RoundTitle title;
    bool rollingSoundOn = true; // round 3
    // Round 6.
    bool useValueCountdown = false;
    std::array<int, 4> valueCountdowns{};
    int riskMode = 0;
    int valueCount = 2;
    int round6TileCount = 0;
    bool showValueCaption = false;

    // Loads everything for round; prev supplies what round 6 keeps. randomOrder
    // is updated only by rounds 1, 4, 5 and 10 (trimmed "1" sets, "0" clears).
    static RoundSettings load(const Settings &s, int round, const RoundSettings &prev, bool &randomOrder);

    // Index of a question kind in countdowns (-1 for an unknown kind).
};
