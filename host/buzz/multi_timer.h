#pragma once
// The multi-station timing panel's clock: one master count ticking once a
// second (up in mode 0, down in mode 1) and, per station, a running flag; every
// running station shows the master count. A station is stopped by a click on
// its panel or by the buzzer hardware. The panel paints a running station
// black; painted() is kept apart because "初始化" sets every station running
// but paints them white.
#include <QString>
#include <array>

class MultiTimer {
public:
    static constexpr int kStations = 12;
    void configure(int shown, int mode, int upStart, int downStart);
    int shown() const { return m_shown; }
    int mode() const { return m_mode; }

    // Opening the panel: panels white, time labels "0", clock captions reset.
    void open();
    // "初始化": all running, all white, clock stopped, counts to the mode's start.
    void initialise();
    // "开始计时" / "停止计时".
    void toggleClock();
    bool clockRunning() const { return m_clock; }
    // Button4's caption: it stays "停止计时" when a countdown runs out and
    // stops the clock by itself.
    QString clockCaption() const { return m_stopCaption ? QStringLiteral("停止计时") : QStringLiteral("开始计时"); }
    // Click on station k's panel.
    void toggleStation(int k);
    // Hardware stop frame for station k.
    void stopStation(int k);
    // One second of Timer1.
    void tick();

    bool running(int k) const { return m_running.at(k - 1); }
    bool painted(int k) const { return m_black.at(k - 1); }
    QString timeText(int k) const { return m_times.at(k - 1); }
    int master() const { return m_master; }

private:
    int m_shown = 0, m_mode = 0, m_upStart = 0, m_downStart = 0;
    int m_master = 0;
    bool m_clock = false;
    bool m_stopCaption = false;
    std::array<bool, kStations> m_running{};
    std::array<bool, kStations> m_black{};
    std::array<QString, kStations> m_times;
};

// The stopwatch panel's clock: whole seconds (Timer_dg1) and a sub-second
// count (Timer_dg2) that restarts every second.
class Stopwatch {
public:
    static constexpr int kSubIntervalMs = 10;
    // Opening and "初始化": "00:00:00", "00", counter 0, stopped.
    void reset();
    // "开始计时" / "停止计时".
    void toggle();
    void stop() { m_running = false; }
    bool isRunning() const { return m_running; }
    QString caption() const { return m_running ? QStringLiteral("停止计时") : QStringLiteral("开始计时"); }
    void tickSecond();
    void tickSub();
    int seconds() const { return m_seconds; }
    QString mainText() const { return m_main; }
    QString subText() const { return m_sub; }

private:
    int m_seconds = 0;
    bool m_running = false;
    QString m_main = QStringLiteral("00:00:00");
    QString m_sub = QStringLiteral("00");
};

// "h:m:t" with "00" for a zero part and no leading zeros otherwise:
// 65 -> "00:1:5", 3600 -> "1:00:00".
QString stopwatchText(int seconds);
