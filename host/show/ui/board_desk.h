#pragma once
#include <functional>
// The question selection boards on the round screen: fills the board of the
// round at the show step (tile names, tile font, frame picture, the first
// "选择题目个数" tiles, colours from the bank), takes tile clicks (left button
// pressed on a tile; Shift chooses the tile font instead), runs the blink of
// rounds 7/9, the round-6 value and tile choice in both orders and the round-3
// draw, and hands the choice to the question desk.
#include "host/show/board_engine.h"
#include "host/show/round_views.h"
#include "host/show/ui/round_screen_views.h"

#include <QHash>
#include <QObject>

class QTimer;
class QuestionDesk;
class RoundScreen;

class BoardDesk : public QObject {
    Q_OBJECT
public:
    BoardDesk(RoundScreen &screen, const BoardViews &boards, QuestionDesk &questions);
    ~BoardDesk() override;

    // ---- Engines.
    TileBoard board2{25};
    TileBoard board7{25}; // rounds 7 and 9
    TileBoard board8{56};
    TileBoard board6{25}; // round-6 question board
    ValueChoice value6;
    DrawRoll draw;

    // ---- Timers (screen thread).
    QTimer *blinkTimer = nullptr;  // 200 ms, rounds 7/9
    QTimer *valueWait = nullptr;   // 1 s before a round-6 question opens
    QTimer *rollTimer = nullptr;   // 50 ms, round 3
    QTimer *rollSound = nullptr;   // 150 ms, round 3

    // ---- Operations behind clicks and buttons (tests call them directly).
    // A press on tile place (1-based) of the current round's board.
    void pressTile(int place, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // A press on round-6 value tile k (1..4).
    void pressValue(int k);
    // Keys 1..3 while the round-6 value board is shown: the point level.
    void chooseLevel(int k);
    void startDraw();       // "开始"
    void stopDraw();        // "停止"
    void pressDrawNumber(); // click on the big number
    void blinkTick();
    void rollTick();
    // Ends the round-6 wait at once (tests); false when none is pending.
    bool finishWait();


protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct Place {
        int board = 0; // 0: a tile of the round's board, 1: a value tile, 2: the draw number
        int index = 0; // 1-based
    };
    TileBoard *boardOfRound();
    QList<BoardTile> *tilesOfRound();
    void watch(QList<BoardTile> &tiles, int board);
    void onShowStep();
    void fillNamedBoard();
    void fillRound6Question();
    void placeRiskValueTiles();
    void fillDraw();
    void paintTiles();
    void paintValues();
    void chooseFont(int place);
    void openValue();
    void stopAll();
    void registerKeys();
    void syncPoint(); // the point value and level into the round session
    // The round's tile board (captions, colours, whether a click acts, whether
    // it is on the stage) to the show model.
    void publishBoard();
    rounds::View boardView() const;
    int issue() const;
    std::function<int(int)> unusedCounter(bool underValue, const QString &value) const;

    RoundScreen &m_screen;
    BoardViews m_boards;
    QuestionDesk &m_questions;
    QHash<QObject *, Place> m_places;
    QStringList m_captions; // of the round's tile board, as filled from the settings
    bool m_waiting = false;
};
