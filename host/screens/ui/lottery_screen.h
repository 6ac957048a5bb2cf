#pragma once
// The prize draw ("抽奖"; F12 and "进入抽奖" on the control screen). The
// operator picks a prize level (1: one winner, 2: two, 3: ten), starts the
// names rolling and stops them; the stop draws the real winners at random from
// the names left, shows them under the prize title, appends them to
// the draw results file (ProgramFolder::lotteryResult()) and writes the name list back without them. The rules
// live in LotteryDraw and LotteryFiles; this screen owns the timers, the pages
// and the control bar.
#include "host/screens/lottery_draw.h"
#include "host/screens/ui/backdrop_screen.h"

#include <array>

struct AppContext;
class MediaPlayer;
class ShadowLabel;
class StageBackdrop;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class LotteryScreen : public BackdropScreen {
    Q_OBJECT
public:
    explicit LotteryScreen(AppContext &context, QWidget *parent = nullptr);

    bool onShow() override;
    void onClose() override;
    void onConsoleChanged() override;

    LotteryDraw &draw() { return m_draw; }
    LotteryFiles &files() { return m_files; }

    // The control bar's actions (buttons and tests).
    void chooseLevel(int level);
    void startRolling();
    void stopRolling();
    void clearWinners();
    void exitScreen();
    // The title editor: edit prize title 1..3, then save or cancel.
    void editTitle(int level);
    void saveTitle();
    void cancelTitle();

    int level() const { return m_level; }
    QString title(int level) const;
    // The winner labels of a level, in label order.
    QList<ShadowLabel *> winnerLabels(int level) const;
    QWidget *page(int level) const { return m_pages.at(level - 1); }
    QLabel *remainingLabel() const { return m_remaining; }
    QLabel *statusLabel() const { return m_status; }
    QLabel *noticeLabel() const { return m_notice; }
    QTimer *rollTimer() const { return m_rollTimer; }
    QTimer *soundTimer() const { return m_soundTimer; }
    void rollTick();
    void soundTick();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

protected:
    bool handleKey(QKeyEvent *e) override;

private:
    void buildPages();
    void buildControlBar();
    void showRemaining();
    void setStatus(const QString &text);
    // Shows what is still unwritten (result lines, the name list) in the
    // notice strip, or hides it; with log, also posts it to the show's log.
    void showWriteState(bool log);
    QString resultsPendingText() const;
    QString listUnsavedText() const;
    void playSound(const QString &name);

    LotteryDraw m_draw;
    LotteryFiles m_files;
    int m_level = 0;
    int m_editing = 0;
    std::array<QWidget *, 3> m_pages{};
    std::array<StageBackdrop *, 3> m_pagePictures{};
    std::array<ShadowLabel *, 3> m_titles{};
    QList<ShadowLabel *> m_winners1, m_winners2, m_winners3;
    QWidget *m_bar = nullptr;
    QComboBox *m_levelBox = nullptr;
    QLabel *m_remaining = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_notice = nullptr;
    QCheckBox *m_sound = nullptr;
    QCheckBox *m_showTitle = nullptr;
    QPushButton *m_start = nullptr, *m_stop = nullptr, *m_clear = nullptr, *m_exit = nullptr;
    QWidget *m_editor = nullptr;
    QLineEdit *m_titleEdit = nullptr;
    QTimer *m_rollTimer = nullptr;
    QTimer *m_soundTimer = nullptr;
};
