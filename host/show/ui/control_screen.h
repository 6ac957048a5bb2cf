#pragma once
// The contest control screen: the home screen of a running contest. The host
// enters rounds (directly or through the round title screen), opens the score,
// lottery, award, publicity and rules screens, plays music, restores scores and
// pushes team names and the base score to the buzzer clients.
#include "host/kit/show_screen.h"

#include <QStringList>
#include <array>
#include <functional>

struct AppContext;
class PictureBox;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;

class ControlScreen : public ShowScreen {
    Q_OBJECT
public:
    explicit ControlScreen(AppContext &ctx, QWidget *parent = nullptr);

    bool onShow() override;
    void onClose() override;

    // State filled by the show step.
    QStringList round_hotkeys;   // 10 entries
    QString baseScore;           // [竞赛设置] "基础分", as text
    int teamCount = 0;           // N
    QStringList team_names;      // 12 entries; above N they keep earlier values

    // Layout.
    PictureBox *Image1 = nullptr;
    QWidget *Panel_help = nullptr;
    QLabel *lab_help = nullptr;
    QLabel *lab_help2 = nullptr; // second, hidden help line
    QWidget *Panel_kongzhitai = nullptr;
    QSpinBox *ed_qs1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QAbstractButton *SpeedButton8 = nullptr;  // 进 入
    QAbstractButton *SpeedButton3 = nullptr;  // 总体规则
    QAbstractButton *but_defen = nullptr;     // 显示得分
    QAbstractButton *but_paihangbang = nullptr; // 排行榜
    QAbstractButton *SpeedButton4 = nullptr;  // 进入抽奖
    QAbstractButton *SpeedButton1 = nullptr;  // 恢复分数
    QAbstractButton *SpeedButton2 = nullptr;  // 进入颁奖
    QAbstractButton *SpeedButton5 = nullptr;  // 进入宣传
    QAbstractButton *SpeedButton20 = nullptr; // 刷新队伍名称
    QAbstractButton *SpeedButton7 = nullptr;  // 刷新基础分数
    QAbstractButton *but_scyx = nullptr;      // 上场音乐
    QAbstractButton *but_bjyy1 = nullptr;     // 背景音乐1
    QAbstractButton *but_bjyy2 = nullptr;     // 背景音乐2
    QAbstractButton *but_bjyy3 = nullptr;     // 背景音乐3
    QAbstractButton *SpeedButton6 = nullptr;  // 停止播放
    QSlider *Track1 = nullptr;
    // The control bar's buttons from left to right.
    QList<QAbstractButton *> controlButtons() const;


    // Actions (also reachable by keys and buttons).
    void enterRoundsForKey(const QString &functionKey); // "F1".."F10"
    void enterTypedRound();                              // "进 入"
    void enterThroughTitle(int round);                   // digit keys
    void restoreScores();
    void sendTeamNames();
    void sendBaseScore();
    void toggleMusic(const QString &fileName);
    void toggleAwardMusic();
    void stopMusic();
    void startPublicity();
    void openOverallRules();

protected:
    bool handleKey(QKeyEvent *e) override;
    void paintBackground(QPainter &p) override;

private:
    void buildControlBar();
    void enterRounds(QList<int> rounds);

    AppContext &m_ctx;
    bool m_playerWatched = false;
};
