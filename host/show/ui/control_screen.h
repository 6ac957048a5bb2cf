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
struct ShowCommand;

class ControlScreen : public ShowScreen {
    Q_OBJECT
public:
    explicit ControlScreen(AppContext &ctx, QWidget *parent = nullptr);

    bool onShow() override;
    void onClose() override;
    // Back on top (a round closed): the scores as the score file holds them.
    void onActivate() override { publishScores(); }
    void onConsoleChanged() override;

    // State filled by the show step.
    QStringList roundHotkeys;   // 10 entries
    QString baseScore;           // [竞赛设置] "基础分", as text
    int teamCount = 0;           // N
    QStringList teamNames;      // 12 entries; above N they keep earlier values

    // Layout.
    PictureBox *backgroundPicture = nullptr;
    QWidget *helpBar = nullptr;
    QLabel *helpLine = nullptr;
    QLabel *secondHelpLine = nullptr; // second, hidden help line
    QWidget *controlBar = nullptr;
    QSpinBox *roundEntry = nullptr;
    QLineEdit *keyFocus = nullptr;
    QAbstractButton *enterButton = nullptr;  // 进 入
    QAbstractButton *rulesButton = nullptr;  // 总体规则
    QAbstractButton *teamDisplayButton = nullptr;     // 显示得分
    QAbstractButton *leaderboardButton = nullptr; // 排行榜
    QAbstractButton *lotteryButton = nullptr;  // 进入抽奖
    QAbstractButton *restoreScoresButton = nullptr;  // 恢复分数
    QAbstractButton *awardButton = nullptr;  // 进入颁奖
    QAbstractButton *publicityButton = nullptr;  // 进入宣传
    QAbstractButton *sendTeamNamesButton = nullptr; // 刷新队伍名称
    QAbstractButton *sendBaseScoreButton = nullptr;  // 刷新基础分数
    QAbstractButton *entranceMusicButton = nullptr;      // 上场音乐
    QAbstractButton *music1Button = nullptr;     // 背景音乐1
    QAbstractButton *music2Button = nullptr;     // 背景音乐2
    QAbstractButton *music3Button = nullptr;     // 背景音乐3
    QAbstractButton *stopMusicButton = nullptr;  // 停止播放
    QAbstractButton *joinButton = nullptr;       // 手机加入
    QAbstractButton *stationCheckButton = nullptr; // 设备检测
    QAbstractButton *exportScoresButton = nullptr; // 导出成绩
    QSlider *volumeSlider = nullptr;
    // The control bar's buttons from left to right.
    QList<QAbstractButton *> controlButtons() const;
    // The presenter's address card (made by the program, a child of this
    // screen; null while the pages are off): Shift+J shows and hides it while
    // no operator console holds the controls, since the audience sees it.
    void setPresenterCard(QWidget *card);
    QWidget *presenterCard() const { return m_presenterCard; }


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
    void togglePresenterCard();
    QWidget *m_presenterCard = nullptr;
    void buildControlBar();
    // The teams and their scores (the score file) to the show model.
    void publishScores();
    // The round box and the volume of the control bar to the show model.
    void publishBar(int typedRound);
    void runCommand(const ShowCommand &c);
    void enterRounds(QList<int> rounds);

    AppContext &m_ctx;
    bool m_playerWatched = false;
};
