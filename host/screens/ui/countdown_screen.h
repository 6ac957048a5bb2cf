#pragma once
// The stand-alone countdown ("倒计时"; key M and "进入倒计时" on the round
// screen): one huge number over "倒计时.jpg". A preset from the list in the
// bottom-right corner sets the start; "'" starts and pauses, ";" shows the
// start again (a running countdown goes on from it), Esc stops and closes. The
// last seconds (from the round's "倒计时音效开始") tick with "倒计时.wav" and 0
// sounds "时间到.wav". Z opens the count-up clock.
#include "host/screens/stage_timers.h"
#include "host/screens/ui/backdrop_screen.h"


struct AppContext;
class MediaPlayer;
class ShadowLabel;
class StageBackdrop;
class QComboBox;
class QLineEdit;
class QTimer;

class CountdownScreen : public BackdropScreen {
    Q_OBJECT
public:
    explicit CountdownScreen(AppContext &context, QWidget *parent = nullptr);

    bool onShow() override;
    void onClose() override;

    const StageCountdown &clock() const { return m_clock; }
    ShadowLabel *display() const { return m_display; }
    QComboBox *presets() const { return m_presets; }
    QTimer *timer() const { return m_timer; }
    // One second of the running countdown (the timer's slot; tests call it).
    void tick();
    void choosePreset(int index);

protected:
    bool handleKey(QKeyEvent *e) override;

private:
    void refresh();

    StageCountdown m_clock;
    ShadowLabel *m_display = nullptr;
    QComboBox *m_presets = nullptr;
    QLineEdit *m_focus = nullptr;
    QTimer *m_timer = nullptr;
};

// The count-up clock (opened with Z from the countdown): m:ss from 0, "'"
// starts and pauses, ";" sets it back to 0, Esc closes.
class CountUpScreen : public BackdropScreen {
    Q_OBJECT
public:
    explicit CountUpScreen(AppContext &context, QWidget *parent = nullptr);
    bool onShow() override;
    void onClose() override;
    const StageCountUp &clock() const { return m_clock; }
    ShadowLabel *display() const { return m_display; }
    QTimer *timer() const { return m_timer; }
    void tick();

protected:
    bool handleKey(QKeyEvent *e) override;

private:

    StageCountUp m_clock;
    ShadowLabel *m_display = nullptr;
    QTimer *m_timer = nullptr;
};
