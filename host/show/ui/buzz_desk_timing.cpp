/*
 * Opens and drives the two timing panels of the buzz desk, the multi-station timer and the
 * stopwatch, and feeds stop frames from the wired box into whichever is on screen. Opening either
 * panel stops its timers, resets its engine and the scan button caption, and renders before the
 * panel is shown at the origin above everything else.
 */
#include "host/show/ui/buzz_desk.h"

// The timing panels of the buzz desk: the multi-station timer (B) and the
// stopwatch (N), and the wired box's stop frames for them.

#include "common/net_record.h"
#include "common/text_codec.h"
#include "host/config/settings.h"
#include "host/media/players.h"
#include "host/kit/app_context.h"
#include "common/broadcaster.h"
#include "host/kit/dialogs.h"
#include "host/kit/shadow_label.h"
#include "host/show/ui/buzz_views.h"
#include "host/kit/picture_box.h"
#include "host/show/ui/round_screen.h"
#include "host/show/ui/score_window.h"
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QPlainTextEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

void BuzzDesk::openMultiTimer()
{
    // Any buzz window and its start countdown end before timing takes over the screen.
    m_gate->manualResult();
    timer_qddjs->stop();
    startView->setVisible(false);
    syncIndicator();
    if (m_views.players->sound)
        m_views.players->sound->close();
    multiTimer.open();
    QStringList captions;
    for (int i = 1; i <= 12; ++i)
        captions << m_screen.ctx().settings.multiTimerCaption(i);
    multiView->setCaptions(captions);
    multiView->Button3->setText(QStringLiteral("开始扫描"));
    emit scanButtonReset(multiView->Button3);
    multiView->render(multiTimer);
    multiView->panel()->move(0, 0);
    multiView->panel()->raise();
    multiView->panel()->show();
}

void BuzzDesk::openStopwatch()
{
    if (m_views.players->sound)
        m_views.players->sound->close();
    Timer_dg1->stop();
    Timer_dg2->stop();
    // The engine is reset only after both of its timers are stopped, so no tick lands on the fresh
    // state.
    stopwatch.reset();
    watchView->Button_dgtzsm->setText(QStringLiteral("开始扫描"));
    emit scanButtonReset(watchView->Button_dgtzsm);
    watchView->render(stopwatch);
    watchView->panel()->move(0, 0);
    watchView->panel()->raise();
    watchView->panel()->show();
}

void BuzzDesk::multiTimerTick()
{
    multiTimer.tick();
    // The tick timer stops itself once the engine reports its clock stopped.
    if (!multiTimer.clockRunning())
        Timer1->stop();
    multiView->render(multiTimer);
}

void BuzzDesk::hardwareStop(int station)
{
    if (!multiView->panel()->isHidden()) {
        multiTimer.stopStation(station);
        multiView->render(multiTimer);
    }
    // Station 12 also stops the stopwatch, so with both panels shown one station-12 frame stops
    // both.
    if (station == 12 && !watchView->panel()->isHidden()) {
        stopwatch.stop();
        Timer_dg1->stop();
        Timer_dg2->stop();
        watchView->render(stopwatch);
    }
}
