/*
 * Builds a RoundSettings for one round from the Settings store: the general contest, buzz and
 * multi-timer keys first, then the round's own section. Round 6 differs: it carries pointStep and
 * countdownFixed over from prev, and reads either per-value or per-kind countdowns. Round-only
 * keys that are not read for this round keep the struct's defaults.
 */
#include "host/show/round_settings.h"

#include "host/config/settings.h"
#include "host/show/round_views.h"

namespace {
// Kind names in the order of countdowns: choice, question-and-answer, matching, picture,
// multimedia.
const QString kKinds[5] = {cfg::kChoice, cfg::kQA, cfg::kMatching, cfg::kPicture, cfg::kMultimedia};
}

RoundSettings RoundSettings::load(const Settings &s, int round, const RoundSettings &prev, bool &randomOrder)
{
    RoundSettings r;
    // General settings first.
    r.baseScoreText = s.baseScoreText();
    r.baseScore = s.baseScore();
    r.teamCount = s.teamCount();
    r.showScoreBar = s.showScoreBar();
    r.scoringModeText = s.text(cfg::kContest, QStringLiteral("显示单个分数屏"));
    r.scoringMode = s.scoringMode();
    r.controlBarManual = s.controlBarManual();
    r.buzzResultSeconds = s.buzzResultSeconds();
    r.buzzModeText = s.text(cfg::kBuzz, QStringLiteral("抢答模式"));
    r.buzzMode = s.buzzMode();
    r.buzzHidesQuestion = s.buzzHidesQuestion();
    r.buzzSoundMode = s.buzzSoundMode();
    r.multiTimerCount = s.multiTimerCount();
    r.multiTimerMode = s.multiTimerMode();
    r.multiTimerUpStart = s.multiTimerUpStart();
    r.multiTimerDownStart = s.multiTimerDownStart();

    // Then the round's section.
    r.round = round;
    const QString sec = cfg::roundSection(round);
    if (round == 6) {
        r.pointStep = prev.pointStep;
        r.countdownFixed = prev.countdownFixed;
        r.useValueCountdown = s.useValueCountdown();
        // With value countdowns, countdowns stays all zero, and values 1..4 fill indexes 0..3.
        if (r.useValueCountdown) {
            for (int i = 0; i < 4; ++i)
                r.valueCountdowns[i] = s.valueCountdown(i + 1);
        } else {
            for (int i = 0; i < 5; ++i)
                r.countdowns[i] = s.questionCountdown(6, kKinds[i]);
        }
    } else {
        r.pointStep = s.pointStep(round);
        // Only an integer 1 sets the flag; 0 or any other number clears it.
        r.countdownFixed = s.integer(sec, QStringLiteral("倒计时固定")) == 1;
        for (int i = 0; i < 5; ++i)
            r.countdowns[i] = s.questionCountdown(round, kKinds[i]);
    }
    r.countdownSoundFrom = s.countdownSoundFrom(round);
    for (int i = 0; i < 5; ++i)
        r.presets[i] = s.presetCountdown(round, i + 1);
    // Any other text, such as an empty one or 2, leaves randomOrder as the caller had it. The
    // choice therefore lasts from the last round that set it.
    if (rounds::setsRandomOrder(round)) {
        const QString v = s.text(sec, QStringLiteral("随机出题")).trimmed();
        if (v == QLatin1String("1"))
            randomOrder = true;
        else if (v == QLatin1String("0"))
            randomOrder = false;
    }
    r.title.text = s.titleText(round);
    r.title.fontName = s.titleFontName(round);
    r.title.fontSize = s.titleFontSize(round);
    r.title.color = s.titleColor(round);
    r.title.shadowColor = s.titleShadowColor(round);
    r.title.x = s.titleX(round);
    r.title.y = s.titleY(round);
    r.title.shown = s.titleShown(round);
    // Outside round 3, rollingSoundOn keeps its default true.
    if (round == 3)
        r.rollingSoundOn = s.rollingSoundOn();
    // The round-6 question board is prepared in every round; the other round-6
    // keys are read in round 6 only.
    r.round6TileCount = s.round6TileCount();
    // Outside round 6 these keep their defaults: riskMode 0, valueCount 2 and no value caption.
    if (round == 6) {
        r.riskMode = s.riskMode();
        r.valueCount = s.valueTypeCount();
        r.showValueCaption = s.round6ScoreBox();
    }
    return r;
}
