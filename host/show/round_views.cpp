/*
 * Maps a round number to its layout data: the first view, the picture file names, which rounds
 * take random order or hide question panels, extra title labels, and the round-6 value tile places
 * and caption size. Every function is a lookup on its arguments alone. Round numbers that are not
 * listed get the same first view, picture target and empty title list as rounds 1, 4, 5 and 10.
 */
#include "host/show/round_views.h"

#include "host/config/program_folder.h"

#include <QFontMetrics>
#include <QStringList>

namespace rounds {

View firstView(int round, bool riskMode)
{
    switch (round) {
    case 2:
        return View::Board2;
    case 3:
        return View::Draw3;
    case 6:
        // Round 6 in risk mode opens on the question board; otherwise it opens on the value board.
        return riskMode ? View::QuestionBoard6 : View::ValueBoard6;
    case 7:
    case 9:
        return View::Board7;
    case 8:
        return View::Board8;
    default:
        return View::Home;
    }
}

Pictures pictures(int round)
{
    Pictures p;
    // Default names for every round. The cases below replace the home or matching picture where a
    // round uses fixed ones.
    p.choice = ProgramFolder::roundChoiceName(round);
    p.qa = ProgramFolder::roundQaName(round);
    p.matching = ProgramFolder::roundMatchingName(round);
    p.home = ProgramFolder::roundOpeningName(round);
    switch (round) {
    case 2:
        p.target = HomeTarget::Board2;
        break;
    case 3:
        p.target = HomeTarget::Draw3;
        p.home = QStringLiteral("抽题背景.jpg");
        break;
    case 6:
        p.target = HomeTarget::Round6;
        p.home = QStringLiteral("第六环节选分板.jpg");
        p.round6Question = QStringLiteral("第六环节选题板.jpg");
        break;
    case 7:
        p.target = HomeTarget::Board7;
        p.matching = QStringLiteral("连线题.bmp");
        break;
    // Round 9 shares round 7's board but keeps its own matching picture.
    case 9:
        p.target = HomeTarget::Board7;
        break;
    case 8:
        p.target = HomeTarget::Board8;
        break;
    default:
        p.target = HomeTarget::HomeImage;
    }
    return p;
}

bool setsRandomOrder(int round) { return round == 1 || round == 4 || round == 5 || round == 10; }

// True for 1, 4, 5, 10 and any round number not listed, such as 0 or 11.
bool hideQuestionActs(int round) { return !(round == 2 || round == 3 || round == 6 || round == 7 || round == 8 || round == 9); }

QStringList extraTitleLabels(int round)
{
    switch (round) {
    case 2:
        return {QStringLiteral("lab_2_bt")};
    case 6:
        return {QStringLiteral("lab_6_xf"), QStringLiteral("lab_6_xt")};
    case 7:
    case 9:
        return {QStringLiteral("lab_7_bt")};
    case 8:
        return {QStringLiteral("lab_8_bt")};
    default:
        return {};
    }
}

QList<ValueTile> valueTiles(int count)
{
    // Designed places: tiles 1 and 2 as for two values, 3 and 4 off to the right.
    QList<ValueTile> t = {{true, {96, 272}, {129, 291}}, {true, {537, 272}, {575, 291}},
                          {false, {1100, 272}, {1133, 291}}, {false, {1100, 480}, {1133, 499}}};
    // Three values use tiles 1..3 at new places and leave tile 4 hidden; four values place and
    // show all four tiles.
    switch (count) {
    case 2:
        break;
    case 3:
        t[0] = {true, {40, 392}, {73, 411}};
        t[1] = {true, {321, 168}, {359, 187}};
        t[2] = {true, {592, 392}, {626, 418}};
        break;
    case 4:
        t[0] = {true, {40, 392}, {73, 411}};
        t[1] = {true, {112, 168}, {150, 187}};
        t[2] = {true, {536, 168}, {570, 187}};
        t[3] = {true, {616, 392}, {650, 411}};
        break;
    default:
        // Other counts keep the designed places; the tiles off to the right are
        // not on screen.
        t[2].visible = t[3].visible = false;
        break;
    }
    return t;
}

int valueCaptionPixelSize(QFont font, const QString &caption, int room)
{
    int size = kValueCaptionPixels;
    font.setPixelSize(size);
    // Steps through 133, 129, 125 and so on. A caption that fits at 125 gets 125; one that never
    // fits stops at 21, the first size not above 24.
    while (size > 24 && QFontMetrics(font).horizontalAdvance(caption) > room) {
        size -= 4;
        font.setPixelSize(size);
    }
    return size;
}

} // namespace rounds
