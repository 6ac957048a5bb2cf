#pragma once
// The widgets of the buzz-in and the two timing panels, placed into the round
// screen's panel shells (or into their own widget when standalone): the start
// countdown, the result panel with the blinking team name, the multi-station
// timing panel and the stopwatch. Thin views: the engines decide, these show.
#include <QObject>
#include <QString>
#include <array>

class AnimationPlayer;
class MultiTimer;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QWidget;
class ShadowLabel;
class Stopwatch;

// panel_qddjs: 785 x 569 at (120, 80) with the big centred lab_qddjs.
class BuzzStartView {
public:
    explicit BuzzStartView(QWidget *panel);
    QWidget *panel() const { return m_panel; }
    ShadowLabel *countdownLabel = nullptr;
    // "3"/"2"/"1" in "times new roman" 350, "开始" in "黑体" 200 (points).
    void showStep(const QString &text, bool bigDigits);
    void setVisible(bool on);

private:
    QWidget *m_panel;
};

// panel_qiangda: the result panel. The name label blinks red / navy every
// 400 ms (red first) while the result is shown.
class BuzzResultView : public QObject {
    Q_OBJECT
public:
    static constexpr int kBlinkMs = 400;
    BuzzResultView(QWidget *panel, AnimationPlayer *flash, QObject *parent = nullptr);
    QWidget *panel() const { return m_panel; }
    AnimationPlayer *flash() const { return m_flash; }
    QWidget *box = nullptr;
    ShadowLabel *nameLabel = nullptr;
    // By how much the buzz-in won ("+0.012 秒"), under the name; hidden until
    // the lead is known and when the setting is off.
    ShadowLabel *leadLabel = nullptr;
    QTimer *blinkTimer = nullptr;

    void showResult(const QString &teamName);
    void showLead(const QString &text);
    // Stop the blink and hide the panel.
    void hideResult();
    bool isShown() const;
    bool blinking() const;

private:
    void blink();
    QWidget *m_panel;
    AnimationPlayer *m_flash;
    bool m_red = false;
};

// Panel_qdjl: the buzz log of the current window (Shift+V), one line per
// press with its time relative to "开始" or to the opening, in pressLog.
class BuzzLogView {
public:
    explicit BuzzLogView(QWidget *parent);
    QWidget *panel() const { return m_panel; }
    QLabel *heading = nullptr; // heading: the window and, if any, a file problem
    QPlainTextEdit *pressLog = nullptr;
    void setLines(int window, const QStringList &lines, const QString &problem);
    // One more line at the end (the count-th of the window), without
    // rebuilding the ones before.
    void appendLine(int window, int count, const QString &line, const QString &problem);

private:
    void setHeading(int window, int count, const QString &problem);
    QWidget *m_panel;
};

// Panel_jishi: twelve station slots (name panel, picture, time label), the
// master count and the three buttons.
class MultiTimerView {
public:
    explicit MultiTimerView(QWidget *panel);
    QWidget *panel() const { return m_panel; }
    std::array<QLabel *, 12> stationPanels{};
    std::array<QWidget *, 12> stationPictures{};
    std::array<QLabel *, 12> timeLabels{};
    QLabel *masterCount = nullptr;
    QPushButton *resetButton = nullptr; // "初始化"
    QPushButton *scanButton = nullptr; // "开始扫描"
    QPushButton *clockButton = nullptr; // "开始计时"
    // Captions of the stations ([多路计时设置] "1号".."12号", trimmed).
    void setCaptions(const QStringList &captions);
    void render(const MultiTimer &t);

private:
    QWidget *m_panel;
};

// Panel_dgjishi: the stopwatch labels and its three buttons.
class StopwatchView {
public:
    explicit StopwatchView(QWidget *panel);
    QWidget *panel() const { return m_panel; }
    QLabel *timeLabel = nullptr;
    QLabel *subSecondLabel = nullptr;
    QLabel *secondsCounter = nullptr; // hidden seconds counter
    QPushButton *resetButton = nullptr;  // "初始化"
    QPushButton *scanButton = nullptr; // "开始扫描"
    QPushButton *clockButton = nullptr; // "开始计时"
    void render(const Stopwatch &w);

private:
    QWidget *m_panel;
};
