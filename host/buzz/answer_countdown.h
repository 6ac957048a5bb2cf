#pragma once
// The answer countdown of the round screen: one remaining-seconds value per
// question kind (the five countdown labels), of which the kind on screen counts
// down once a second. The engine holds the values and decides what each tick,
// pause, restore and preset click does; the screen owns the timer, the labels,
// the sound player and the broadcasts and acts on the returned effects.
#include <QString>
#include <array>

class AnswerCountdown {
public:
    static constexpr int kKinds = 5;
    // 0..4 for "选择题", "问答题", "连线题", "图片题", "多媒体题"; -1 otherwise.

    // The configured start of each kind (in round 6 with value countdowns the
    // screen passes the chosen level's seconds five times).
    void setStarts(const std::array<int, kKinds> &starts) { m_starts = starts; }
    const std::array<int, kKinds> &starts() const { return m_starts; }
    void setSoundFrom(int seconds) { m_soundFrom = seconds; }
    void setSync(bool on) { m_sync = on; }
    void setPresets(const std::array<int, 5> &presets) { m_presets = presets; }

    int value(int kind) const { return m_values.at(kind); }
    QString text(int kind) const { return QString::number(m_values.at(kind)); }
    void setValue(int kind, int v) { m_values.at(kind) = v; }

    bool isRunning() const { return m_running; }
    // Starting continues from the label's value.
    void start() { m_running = true; }
    enum class PauseBy { Key, Button };
    // Returns true when the scores are to be broadcast (key: only with a
    // station selected; button: always).
    bool pause(PauseBy by, int selectedStation);
    void stop() { m_running = false; }

    // Question loading (unless the countdown is fixed for the round): stop and
    // put every label back to its start.
    void reset();
    // Key ";": every label back to its start; a running countdown goes on.
    void restore() { m_values = m_starts; }

    struct Tick {
        bool acted = false;           // false: kind without a countdown
        int value = 0;                // the label's new value
        bool stopped = false;         // the countdown ran out (label keeps 0)
        bool resetButton = false;     // but_time back to "计时开始"
        bool broadcastScores = false; // "ORDER" to the clients
        QString djs;                  // "station|seconds" to send, or empty
        QString sound;                // "倒计时.wav", "时间到.wav" or empty
    };
    // One second of the running countdown for the kind on screen.
    Tick tick(int kind, int selectedStation);

    // Left press on lab_time (label 0) or lab_wdttime (label 1): the next preset
    // goes into the pressed label, five presses per counter reset. Returns false
    // when the presets are used up.
    bool presetClick(int label);
    void resetPresets() { m_presetClicks = 0; }
    int presetClicks() const { return m_presetClicks; }

private:
    std::array<int, kKinds> m_values{};
    std::array<int, kKinds> m_starts{};
    std::array<int, 5> m_presets{};
    int m_soundFrom = 0;
    bool m_sync = false;
    bool m_running = false;
    int m_presetClicks = 0;
};
