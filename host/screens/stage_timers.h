#pragma once
// The clocks of the stand-alone countdown and count-up screens, in whole
// seconds, driven by explicit ticks (the screens own the one-second timers).
#include <QString>
#include <QStringList>
#include <optional>

// The big countdown: a start value chosen from the presets, a display that is
// blank or a number, and running / paused.
class StageCountdown {
public:
    // The presets as offered: whole numbers of seconds (0 or more) only, in the
    // order given; anything else is left out.
    static QStringList wholePresets(const QStringList &stored);

    // The show step: start value 0, display blank, stopped.
    void reset();
    void setSoundFrom(int seconds) { m_soundFrom = seconds; }
    int soundFrom() const { return m_soundFrom; }

    // A preset clicked: stop, make it the start value and show it.
    void choose(int seconds);
    int startValue() const { return m_start; }
    // Key ";": show the start value again; a running countdown goes on from it.
    void restore() { m_display = m_start; }
    // Key "'": pause when running, otherwise start (or resume) when a value is
    // shown. Returns whether it now runs.
    bool toggle();
    void stop() { m_running = false; }
    bool running() const { return m_running; }

    std::optional<int> display() const { return m_display; }
    QString displayText() const { return m_display ? QString::number(*m_display) : QString(); }

    struct Tick {
        bool stopped = false; // ran out: the display keeps 0
        int value = 0;        // the new display
        QStringList sounds;   // "倒计时.wav", then "时间到.wav" at 0
    };
    // One second while running.
    Tick tick();

private:
    std::optional<int> m_display;
    int m_start = 0;
    int m_soundFrom = 0;
    bool m_running = false;
};

// The count-up clock: from 0 upwards, started and paused with one key and set
// back to 0 with another; shown as m:ss (h:mm:ss from an hour on).
class StageCountUp {
public:
    void reset() { m_seconds = 0; m_running = false; }
    bool toggle() { return m_running = !m_running; }
    void stop() { m_running = false; }
    void restore() { m_seconds = 0; }
    bool running() const { return m_running; }
    int seconds() const { return m_seconds; }
    void tick() { if (m_running) ++m_seconds; }
    static QString format(int seconds);
    QString text() const { return format(m_seconds); }

private:
    int m_seconds = 0;
    bool m_running = false;
};
