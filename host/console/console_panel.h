#pragma once
// The operator console's content: a view of the show model for the
// operator's screen (designed for 1366 x 768), laid out from one widget per
// section, each following the model on its own:
//   BarSection       the screen on top, its control bar's buttons and boxes
//                    (the stage's object names) and the volume slider
//   QuestionSection  the question on the stage or loaded but hidden, its
//                    answer before the audience sees it, the next question's
//                    title, and (BoardSection) the round's board and draw
//   BuzzSection      the answer countdown, the buzz window and its log
//   StationSection   every station with its link, score, - / + and entry
//   MessageSection   the show's message list
//
// Every button asks the show model, which has the stage run the same code
// its key or button runs; no section touches the stage's widgets or keeps a
// fact of its own. A new section is a ConsoleSection placed in the grid here.
#include <QWidget>

class ShowModel;
class Volume;

class ConsolePanel : public QWidget {
    Q_OBJECT
public:
    // volume: the program's one volume, which the bar's volume slider shows
    // and sets (none: the slider is left out).
    explicit ConsolePanel(ShowModel &model, Volume *volume = nullptr, QWidget *parent = nullptr);
};
