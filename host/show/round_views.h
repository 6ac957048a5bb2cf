#pragma once
// How the round screen's look depends on the round number: the first view, the
// pictures loaded at show, the title labels a round carries, and the round-6
// value tile places and caption size. Pure data, no widgets.
#include <QFont>
#include <QList>
#include <QPoint>
#include <QString>

namespace rounds {

enum class View {
    Home,          // image_sy (rounds 1, 4, 5, 10)
    Board2,        // Panel_xztm2
    Draw3,         // panel_chouti
    ValueBoard6,   // Panel_zhyb_xzfz
    QuestionBoard6,// Panel_zhyb_xztm (round 6 in risk mode)
    Board7,        // Panel_xztm7 (rounds 7 and 9)
    Board8,        // Panel_xztm8
};
View firstView(int round, bool riskMode);

// Where the first picture of a round goes.
enum class HomeTarget { HomeImage, Board2, Draw3, Board7, Board8, Round6 };

// Pictures of a round, as file names in the program's picture folder
// (ProgramFolder::picture).
struct Pictures {
    HomeTarget target = HomeTarget::HomeImage;
    QString home;          // image_sy or the board / draw background
    QString round6Question;// round 6: the question board background
    QString choice;        // choice question background
    QString qa;            // question-and-answer background
    QString matching;      // matching background
};
Pictures pictures(int round);

// Rounds whose "随机出题" sets randomOrder.
bool setsRandomOrder(int round);
// Rounds in which "隐藏题目" hides the question panels.
bool hideQuestionActs(int round);

// Object names of the title labels a round carries besides the three panel
// titles lab_xzt, lab_wdt, lab_lxt.
QStringList extraTitleLabels(int round);

// Round-6 value tiles for a count of point values: picture and label corners
// of tiles 1..4, and which are shown.
struct ValueTile {
    bool visible = false;
    QPoint picture;
    QPoint label;
};
QList<ValueTile> valueTiles(int count);

// The pixel size a value-tile caption is shown in: 133-pixel digits fit the
// tile; a longer caption is shrunk in 4-pixel steps until its width fits room
// pixels, stopping at the first size of 24 or below. font gives the family and
// weight.
inline constexpr int kValueCaptionPixels = 133;
int valueCaptionPixelSize(QFont font, const QString &caption, int room);

} // namespace rounds
