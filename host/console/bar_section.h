#pragma once
// The console's head: the screen on top and its round, the buttons of its
// control bar and the boxes of that bar (the same object names as on the
// stage), and the program's volume slider.
#include "host/console/console_section.h"

class QGridLayout;
class QHBoxLayout;
class Volume;
struct ShowAction;

class BarSection : public ConsoleSection {
    Q_OBJECT
public:
    // volume: the program's one volume, which the bar's volume slider shows
    // and sets (none: the slider is left out).
    BarSection(ShowModel &model, Volume *volume, QWidget *parent = nullptr);

private:
    void showScreen();
    void showActions();
    void showChoices();
    QWidget *makeChoice(const ShowAction &c);

    Volume *m_volume;
    QLabel *m_screen;
    QLabel *m_round;
    QWidget *m_actionsBox;
    QGridLayout *m_actionsGrid;
    console::NamedWidgets m_actions;
    QWidget *m_choicesBox;
    QHBoxLayout *m_choicesRow;
    console::NamedWidgets m_choices; // captions and controls, in the bar's order
};
