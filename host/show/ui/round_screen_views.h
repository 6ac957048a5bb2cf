#pragma once
// The round screen's widgets in the groups its desks drive. The layout
// (round_screen_layout.cpp) fills them, the screen keeps them private and
// hands each desk the group it works on when the desk is made: the boards to
// the board desk, the question panels to the question desk, the buzz, timer
// and score shells with the score bar and the control-bar controls of those
// features to the buzz desk. Object names (comments) are what tests and key
// scripts address the widgets by.
#include <QColor>
#include <QList>
#include <QWidget>
#include <array>

class AnimationPlayer;
class EmbeddedPlayer;
class MediaPlayer;
class PictureBox;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSlider;
class QSpinBox;
class ShadowLabel;
class ShowPanel;

// The buzz indicator: a small filled circle (red = window closed, lime = open).
class ShapeDot : public QWidget {
    Q_OBJECT
public:
    explicit ShapeDot(QWidget *parent = nullptr);
    void setColor(const QColor &c);
    QColor color() const { return m_color; }
signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QColor m_color = Qt::red;
};

// A board tile: its frame picture and the label with the tile's name.
struct BoardTile {
    PictureBox *frame = nullptr;
    ShadowLabel *label = nullptr;
};

// The players of the round screen; null while the context has no player
// factory (they are made at creation or at the first show).
struct RoundPlayers {
    MediaPlayer *sound = nullptr;          // sound effects, A/S/D/F/Z ("soundPlayer")
    MediaPlayer *music = nullptr;          // control-bar background music ("musicPlayer")
    EmbeddedPlayer *embedded = nullptr;    // multimedia question panel (media)
    AnimationPlayer *animation = nullptr;  // animation question panel (Flash1)
    AnimationPlayer *buzzResult = nullptr; // buzz result animation (flash_qd)
};

// The question selection boards and the round-3 draw.
struct BoardViews {
    ShowPanel *board2 = nullptr;      // Panel_xztm2
    ShowPanel *board7 = nullptr;      // Panel_xztm7 (rounds 7 and 9)
    ShowPanel *board8 = nullptr;      // Panel_xztm8
    ShowPanel *valueBoard = nullptr;  // Panel_zhyb_xzfz (round 6, point values)
    ShowPanel *round6Board = nullptr; // Panel_zhyb_xztm (round 6, questions)
    ShowPanel *drawPanel = nullptr;   // panel_chouti (round 3)
    // Titles: lab_2_bt, lab_7_bt, lab_8_bt, lab_6_xf, lab_6_xt.
    ShadowLabel *board2Title = nullptr, *board7Title = nullptr, *board8Title = nullptr;
    ShadowLabel *valueBoardTitle = nullptr, *round6BoardTitle = nullptr;
    QList<BoardTile> tiles2;     // lab_2_tm1..25, Image_2_tm1..25
    QList<BoardTile> tiles7;     // lab_tm1..25, Image_tm1..25
    QList<BoardTile> tiles8;     // lab_8_tm1..56, Image_8_tm1..56
    QList<BoardTile> valueTiles; // lab_zhyb_1..4 on image_fz1, Image_fz2..4
    QList<BoardTile> tiles6;     // lab_xztm_1..25, Image_tk1..25
    QWidget *valueCaptionBox = nullptr;  // Shape1
    ShadowLabel *valueCaption = nullptr; // lab_zhyb_tmfzlx
    ShadowLabel *drawNumber = nullptr;   // lab_ctnum
    QListWidget *drawList = nullptr;     // listbox_ct
    QLabel *drawCount = nullptr;         // Label9
    QAbstractButton *drawStartButton = nullptr; // but_ctks "开始"
    QAbstractButton *drawStopButton = nullptr;  // but_cttz "停止"

    // Every board and the draw panel.
    QList<QWidget *> all() const;
};

// The full-screen shells of the buzz, timing and score features; their
// owners fill them.
struct BuzzShells {
    ShowPanel *result = nullptr;        // panel_qiangda
    QWidget *startCountdown = nullptr;  // panel_qddjs
    ShowPanel *multiTimer = nullptr;    // Panel_jishi
    ShowPanel *stopwatch = nullptr;     // Panel_dgjishi
    ShowPanel *score = nullptr;         // Panel_jifen

    QList<QWidget *> all() const;
};

// The score bar along the bottom of the stage.
struct ScoreBarViews {
    QWidget *bar = nullptr;                       // Panel1
    std::array<QWidget *, 12> stationPanels{};    // Panel_dw1..12
    std::array<ShadowLabel *, 12> scoreLabels{};  // lab_fz1..12
    QLabel *buzzModeDigit = nullptr;              // lab_qdms_bz
    ShapeDot *buzzIndicator = nullptr;            // Shape_qdxs
};

// The control bar (Panel_kongzhitai), controls from left to right.
struct ControlBarViews {
    QWidget *bar = nullptr;
    QSpinBox *stationSelector = nullptr;            // ed_th
    QAbstractButton *nextQuestionButton = nullptr;  // but_chuti "出题"
    QAbstractButton *countdownButton = nullptr;     // but_time "计时开始"
    QAbstractButton *revealAnswerButton = nullptr;  // SpeedButton7 "显示答案"
    QAbstractButton *hideQuestionButton = nullptr;  // SpeedButton5 "隐藏题目"
    QAbstractButton *addPointsButton = nullptr;     // but_jiafen "加分"
    QAbstractButton *takePointsButton = nullptr;    // but_jianfen "减分"
    QAbstractButton *teamDisplayButton = nullptr;   // but_defen "显示得分"
    QAbstractButton *leaderboardButton = nullptr;   // but_paihangbang "排行榜"
    std::array<QAbstractButton *, 3> rulesButtons{}; // SpeedButton3, 6, 8: "规则1".."规则3"
    QAbstractButton *countdownScreenButton = nullptr; // but_mjs "进入倒计时"
    QComboBox *buzzModeBox = nullptr;               // combo_qdms
    QComboBox *scoringModeBox = nullptr;            // combo_jfms
    QSlider *volumeSlider = nullptr;                // Track1
    std::array<QAbstractButton *, 4> rightButtons{}; // SpeedButton9..12: "正确1".."正确4"
    std::array<QAbstractButton *, 4> wrongButtons{}; // SpeedButton17, 14, 18, 19: "错误1".."错误4"
    QAbstractButton *sendScoresButton = nullptr;    // SpeedButton4 "刷新记分屏分数"
    QAbstractButton *sendTeamNamesButton = nullptr; // SpeedButton20 "刷新队伍名称"
    QAbstractButton *music1Button = nullptr;        // SpeedButton13 "背景音乐1"
    QAbstractButton *music2Button = nullptr;        // SpeedButton15 "背景音乐2"
    QAbstractButton *stopMusicButton = nullptr;     // SpeedButton16 "音乐停止"
    QAbstractButton *hostButton = nullptr;          // but_zcr "主持人键"
    QAbstractButton *allAnswerButton = nullptr;     // AllAnswerButton "全员作答"
};

// What the buzz desk drives: its shells, the score bar, the control-bar
// controls of buzz-in, countdown and scores, the two countdown labels that
// take preset clicks, and the question media it pauses while a result shows.
struct BuzzDeskViews {
    BuzzShells shells;
    ScoreBarViews scoreBar;
    QSpinBox *stationSelector = nullptr;
    QAbstractButton *countdownButton = nullptr;
    QAbstractButton *hostButton = nullptr;
    QAbstractButton *addPointsButton = nullptr;
    QAbstractButton *takePointsButton = nullptr;
    QAbstractButton *sendScoresButton = nullptr;
    QComboBox *buzzModeBox = nullptr;
    QComboBox *scoringModeBox = nullptr;
    ShadowLabel *choiceCountdown = nullptr; // lab_time
    ShadowLabel *qaCountdown = nullptr;     // lab_wdttime
    QWidget *mediaPanel = nullptr;          // Panel_duomeiti
    QWidget *animationPanel = nullptr;      // Panel_flash
    QLineEdit *keyFocus = nullptr;          // Edit1
    const RoundPlayers *players = nullptr;  // the screen's, kept up to date
};
