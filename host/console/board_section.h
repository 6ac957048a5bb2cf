#pragma once
// The round's board while it is on the stage: a tile clicked here is the tile
// clicked there (round 6's value tiles while its value board is shown), and
// round 3's draw with the stage's two buttons and the drawn number, which
// opens its question as a click on the stage's number does.
#include "host/console/console_section.h"

class QGridLayout;

class BoardSection : public ConsoleSection {
    Q_OBJECT
public:
    explicit BoardSection(ShowModel &model, QWidget *parent = nullptr);

private:
    void showBoard();
    void showDraw();

    QWidget *m_boardBox;
    QGridLayout *m_boardGrid;
    console::NamedWidgets m_tiles;
    QWidget *m_drawBox;
    QToolButton *m_drawNumber;
    QToolButton *m_drawStart;
    QToolButton *m_drawStop;
    QLabel *m_drawLeft;
};
