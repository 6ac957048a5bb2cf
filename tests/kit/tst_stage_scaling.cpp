// The stage on a projector. The host program runs on virtual offscreen
// screens: a 1024 x 768 operator screen (primary) beside a projector of
// 1920 x 1080 and then of 1280 x 800, then a single screen of 1280 x 720
// and of 800 x 600. The show window must cover the projector, the
// 1024 x 768 stage must be scaled by the projector's factor, up (Qt's screen
// factor) or down (drawn smaller by the window), with its aspect kept and
// centred, the whole stage must lie on the screen and be drawn there, text
// must be drawn at the projector's resolution, and keys, clicks and widget
// geometry stay in stage coordinates. With QD_GRAB_DIR set, the scaled
// stages are saved as PNG.
#include "common/ui/host_window.h"
#include "host/kit/stage_plan.h"
#include "host/console/console_window.h"
#include "host/screens/ui/leaderboard_screen.h"
#include "host/screens/ui/lottery_screen.h"
#include "host/screens/ui/team_display_screen.h"
#include "tests/show/tst_show_main_harness.h"

#include <QGuiApplication>
#include "host/kit/fonts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGraphicsProxyWidget>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>

Q_DECLARE_METATYPE(StageScreen)

namespace {
// Where a widget is on the screen, in the screen's coordinates (through the
// view that draws a shrunk stage).
QRect onScreen(const QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->mapToGlobal(QPoint(w->width() - 1, w->height() - 1)));
}

// How far a window's picture differs from the stage drawn on its own, at the
// stage's place and scale: the mean difference of the colour channels over a
// grid of points (0..255).
double differenceFromStage(const QImage &window, const QImage &stage, const QRect &at)
{
    double sum = 0;
    int n = 0;
    for (int gy = 0; gy < 48; ++gy)
        for (int gx = 0; gx < 64; ++gx) {
            const int sx = 8 + gx * 16, sy = 8 + gy * 16;
            const int wx = at.x() + qRound(sx * at.width() / 1024.0), wy = at.y() + qRound(sy * at.height() / 768.0);
            if (!window.rect().contains(wx, wy))
                return 255;
            const QRgb a = window.pixel(wx, wy), b = stage.pixel(sx, sy);
            sum += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
            n += 3;
        }
    return sum / n;
}
} // namespace

class TestStageScaling : public QObject {
    Q_OBJECT
public:
    QSize projector;
    bool alone = false; // the projector is the only screen

private slots:
    void planChoosesScreenAndFactor();
    void windowsFollowTheScreens_data();
    void windowsFollowTheScreens();
    void stageFillsProjector();
};

void TestStageScaling::planChoosesScreenAndFactor()
{
    const QList<StageScreen> two = {{"eDP-1", QRect(0, 0, 1366, 768), true}, {"HDMI-1", QRect(1366, 0, 1920, 1080), false}};
    StagePlan p = stage_plan::choose(two, "0");
    QCOMPARE(p.screen, 1); // automatic: the largest screen that is not the operator's
    QCOMPARE(p.factor, 1.40625);
    QCOMPARE(stage_plan::choose(two, "eDP-1").screen, 0); // by name
    QCOMPARE(stage_plan::choose(two, "hdmi-1").screen, 1);
    QCOMPARE(stage_plan::choose(two, "1").screen, 0); // by number
    QCOMPARE(stage_plan::choose(two, "9").screen, 1); // unknown: automatic
    QVERIFY(stage_plan::choose(two, "9").fellBack);
    QVERIFY(stage_plan::choose(two, "VGA-3").fellBack);
    QVERIFY(!stage_plan::choose(two, "0").fellBack);
    QVERIFY(!stage_plan::choose(two, "").fellBack);
    QCOMPARE(stage_plan::choose({{"LVDS", QRect(0, 0, 1280, 800), true}}, "").screen, 0); // the only screen
    QCOMPARE(stage_plan::choose({}, "").screen, -1);
    QCOMPARE(stage_plan::fitFactor(QSize(1280, 800)), 800.0 / 768);
    QCOMPARE(stage_plan::fitFactor(QSize(800, 600)), 0.78125); // shrunk to fit
    QCOMPARE(stage_plan::fitFactor(QSize(1280, 720)), 0.9375);
    QCOMPARE(stage_plan::fitFactor(QSize(1366, 768)), 1.0);
    QCOMPARE(stage_plan::stageRect(QSize(1365, 768)), QRect(170, 0, 1024, 768));
    QCOMPARE(stage_plan::stageRect(QSize(1024, 800)), QRect(0, 16, 1024, 768));
    QCOMPARE(stage_plan::scaleFactorsEnv(two, p), QString("eDP-1=1;HDMI-1=1.40625"));
    QCOMPARE(stage_plan::scaleFactorsEnv(two, StagePlan{0, 1.0}), QString());
    // Qt is never asked to scale down: a smaller screen is drawn smaller by
    // the stage window.
    const QList<StageScreen> tv = {{"HDMI-2", QRect(0, 0, 1280, 720), true}};
    QCOMPARE(stage_plan::choose(tv, "").qtFactor(), 1.0);
    QCOMPARE(stage_plan::scaleFactorsEnv(tv, stage_plan::choose(tv, "")), QString());
    QCOMPARE(stage_plan::drawnScale(QSize(1280, 720)), 0.9375);
    QCOMPARE(stage_plan::drawnScale(QSize(1365, 768)), 1.0);
    QCOMPARE(stage_plan::drawnScale(QSize(1023, 767)), 1.0); // a pixel rounded away by Qt's factor
}

void TestStageScaling::windowsFollowTheScreens_data()
{
    QTest::addColumn<QList<StageScreen>>("screens");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("console");
    const StageScreen laptop{"eDP-1", QRect(0, 0, 1366, 768), true};
    const StageScreen projector{"HDMI-1", QRect(1366, 0, 1920, 1080), false};
    const StageScreen tv{"HDMI-2", QRect(3286, 0, 1280, 720), false};
    QTest::newRow("laptop and projector") << QList{laptop, projector} << "" << false << 1 << 0;
    QTest::newRow("projector listed first") << QList{projector, laptop} << "" << false << 0 << 1;
    QTest::newRow("stage put on the laptop") << QList{laptop, projector} << "eDP-1" << false << 0 << 1;
    QTest::newRow("three screens, stage by number") << QList{laptop, projector, tv} << "3" << false << 2 << 0;
    QTest::newRow("one screen") << QList{laptop} << "" << false << 0 << -1;
    QTest::newRow("one screen, console asked") << QList{laptop} << "" << true << 0 << 0;
    QTest::newRow("no screen") << QList<StageScreen>{} << "" << true << -1 << -1;
}

void TestStageScaling::windowsFollowTheScreens()
{
    QFETCH(QList<StageScreen>, screens);
    QFETCH(QString, setting);
    QFETCH(bool, asked);
    QFETCH(int, stage);
    QFETCH(int, console);
    const WindowPlan plan = stage_plan::arrange(screens, setting, asked);
    QCOMPARE(plan.stage.screen, stage);
    QCOMPARE(plan.console, console);
    QCOMPARE(plan.sharedScreen(), console >= 0 && console == stage);
}

void TestStageScaling::stageFillsProjector()
{
    ShowHarness h({{"竞赛设置", "参赛队伍个数", "12"}});
    auto *win = qobject_cast<ShowWindow *>(hostWindow(h.stack()));
    QVERIFY(win);
    QScreen *proj = nullptr;
    for (QScreen *s : QGuiApplication::screens())
        if (s->name() == QLatin1String("PROJECTOR"))
            proj = s;
    QVERIFY(proj);
    const qreal f = stage_plan::fitFactor(projector);
    // Qt enlarges; a smaller screen keeps Qt's factor 1 and the window draws
    // the stage smaller.
    const qreal qtFactor = qMax<qreal>(f, 1.0);
    QVERIFY(qAbs(proj->devicePixelRatio() - qtFactor) < 1e-6);
    QCOMPARE(win->drawnScale(), qMin<qreal>(f, 1.0));
    // The window covers the projector; the stage is centred on it.
    QCOMPARE(win->screen(), proj);
    QCOMPARE(win->geometry(), proj->geometry());
    const QRect stage = win->stageRect();
    if (f >= 1.0) {
        QCOMPARE(stage.size(), QSize(1024, 768));
        QCOMPARE(stage, stage_plan::stageRect(proj->geometry().size()));
    } else {
        QCOMPARE(h.stack()->geometry(), QRect(0, 0, 1024, 768)); // still stage coordinates
        QVERIFY(qAbs(stage.center().x() - proj->geometry().width() / 2) <= 1);
        QVERIFY(qAbs(stage.center().y() - proj->geometry().height() / 2) <= 1);
    }
    // Aspect kept: the stage in device pixels is 4:3 and fills one side.
    const QSizeF device(stage.width() * qtFactor, stage.height() * qtFactor);
    QVERIFY(qAbs(device.width() / device.height() - 4.0 / 3.0) < 0.01);
    QVERIFY(qAbs(device.height() - projector.height()) <= 1.0 || qAbs(device.width() - projector.width()) <= 1.0);
    // With another screen beside it the operator console has that one.
    QWidget *console = h.program->consoleWindow();
    QCOMPARE(console->isVisible(), !alone);
    if (!alone)
        QVERIFY(console->screen() != proj);

    // Keys and clicks in stage coordinates, and every visible label of the
    // screens inside the stage.
    QVERIFY(h.openControl());
    const QString tag = QStringLiteral("%1x%2").arg(projector.width()).arg(projector.height());
    auto checkInside = [&](Screen *s) {
        QCOMPARE(s->geometry(), QRect(0, 0, 1024, 768));
        // Every visible control lies inside the stage, and the stage inside
        // the screen: nothing of it is cut off.
        const QRect onScreen = proj->geometry();
        QVERIFY(onScreen.contains(::onScreen(s)));
        for (QWidget *w : s->findChildren<QWidget *>()) {
            if (!w->isVisible() || qobject_cast<QLineEdit *>(w))
                continue;
            const QRect r(w->mapTo(s, QPoint(0, 0)), w->size());
            QVERIFY2(QRect(0, 0, 1024, 768).contains(r),
                     qPrintable(QStringLiteral("%1 %6 in %7 at %2,%3 %4x%5").arg(w->objectName()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).arg(w->metaObject()->className(), w->parentWidget()->objectName())));
            QVERIFY2(onScreen.contains(::onScreen(w)), qPrintable(w->objectName() + QStringLiteral(" is off the screen")));
        }
        const QPixmap shot = win->grab();
        // Drawn at the projector's resolution, not a stretched 1024 x 768
        // bitmap (a fractional factor may round a pixel away).
        QVERIFY2(qAbs(shot.width() - projector.width()) <= 1 && qAbs(shot.height() - projector.height()) <= 1,
                 qPrintable(QStringLiteral("%1x%2").arg(shot.width()).arg(shot.height())));
        QVERIFY(qAbs(shot.devicePixelRatio() - qtFactor) < 0.01);
        // What the window shows at the stage's place is the stage, whole
        // and at its scale (not cut off, shifted or unscaled).
        const QImage stageAlone = s->grab().toImage().scaled(1024, 768);
        const QRect at(stage.topLeft() * qtFactor, stage.size() * qtFactor);
        const double diff = differenceFromStage(shot.toImage(), stageAlone, at);
        QVERIFY2(diff < 12, qPrintable(QString::number(diff)));
        const QString dir = qEnvironmentVariable("QD_GRAB_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            shot.save(QStringLiteral("%1/stage_%2_%3.png").arg(dir, tag, s->objectName()));
        }
    };
    // A key typed into the window (through the view on a smaller screen)
    // reaches the show screen.
    QWidget *keys = win->focusWidget() ? win->focusWidget() : win;
    QTest::keyClick(keys, Qt::Key_PageUp);
    QCOMPARE(h.top()->objectName(), QString("Tfrm_xsdw"));
    checkInside(h.top());
    h.key(h.top(), Qt::Key_PageDown);
    QCOMPARE(h.top()->objectName(), QString("Tfrm_paihangbang"));
    checkInside(h.top());
    h.key(h.top(), Qt::Key_Escape);
    QCOMPARE(h.top(), h.control());
    // The control bar at the bottom edge of the stage (cut off before on
    // screens smaller than the stage) is on the screen, every control of it
    // inside the stage.
    QAbstractButton *bar = h.control()->lotteryButton;
    // With the console beside it the stage shows the bar only on V.
    QCOMPARE(bar->isVisible(), alone);
    if (!alone)
        h.key(h.control(), Qt::Key_V);
    QVERIFY(bar->isVisible());
    QVERIFY(h.control()->volumeSlider->isVisible());
    checkInside(h.control());
    QVERIFY(proj->geometry().contains(onScreen(h.stack())));
    QVERIFY(proj->geometry().contains(onScreen(bar)));
    QTest::mouseClick(h.control()->lotteryButton, Qt::LeftButton); // 进入抽奖, a real click
    QCOMPARE(h.top()->objectName(), QString("Tfrm_cj"));
    auto *lottery = qobject_cast<LotteryScreen *>(h.top());
    lottery->chooseLevel(3);
    lottery->startRolling();
    lottery->stopRolling();
    checkInside(lottery);
    // The round screen with its score bar of twelve teams and its control bar.
    h.stack()->pop(lottery);
    QVERIFY(h.enterRound(1));
    QWidget *roundBar = h.round()->findChild<QWidget *>(QStringLiteral("Panel_kongzhitai"));
    QCOMPARE(roundBar->isVisible(), alone);
    if (!alone)
        h.key(h.round(), Qt::Key_V);
    QVERIFY(roundBar->isVisible());
    if (f < 1.0) {
        // A list opened near the bottom of a shrunk stage stays on it.
        auto *combo = h.round()->findChild<QComboBox *>(QStringLiteral("combo_qdms"));
        QVERIFY(combo && combo->isVisible());
        combo->showPopup();
        QWidget *popup = combo->view()->window();
        QTRY_VERIFY(popup->isVisible() && popup->graphicsProxyWidget());
        QTRY_VERIFY2(QRectF(0, 0, 1024, 768).contains(popup->graphicsProxyWidget()->sceneBoundingRect()),
                     qPrintable(QStringLiteral("list at %1,%2 to %3")
                                    .arg(popup->graphicsProxyWidget()->sceneBoundingRect().x())
                                    .arg(popup->graphicsProxyWidget()->sceneBoundingRect().y())
                                    .arg(popup->graphicsProxyWidget()->sceneBoundingRect().bottom())));
        combo->hidePopup();
    }
    checkInside(h.round());
}

// One run of the tests per projector size: each needs its own application
// object, since the screens and their scale factors are set up when it starts.
int main(int argc, char **argv)
{
    QTemporaryDir dir;
    int failures = 0;
    const struct {
        QSize projector;
        bool alone;
    } runs[] = {{QSize(1920, 1080), false}, {QSize(1280, 800), false}, {QSize(1280, 720), true}, {QSize(800, 600), true}};
    for (const auto &[projector, alone] : runs) {
        const QString config = dir.filePath(QStringLiteral("screens_%1x%2.json").arg(projector.width()).arg(projector.height()));
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        const QString operatorScreen = QStringLiteral(
            R"({"name":"OPERATOR","x":0,"y":0,"width":1024,"height":768,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1},)");
        f.write(QStringLiteral(R"({"screens":[%3
            {"name":"PROJECTOR","x":%4,"y":0,"width":%1,"height":%2,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                    .arg(projector.width())
                    .arg(projector.height())
                    .arg(alone ? QString() : operatorScreen)
                    .arg(alone ? 0 : 1024)
                    .toUtf8());
        f.close();
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
        QList<StageScreen> screens = {{"PROJECTOR", QRect(QPoint(alone ? 0 : 1024, 0), projector), alone}};
        if (!alone)
            screens.prepend({"OPERATOR", QRect(0, 0, 1024, 768), true});
        qputenv("QT_SCREEN_SCALE_FACTORS", stage_plan::scaleFactorsEnv(screens, stage_plan::choose(screens, {})).toUtf8());
        QApplication app(argc, argv);
        installFontSubstitutions();
        TestStageScaling test;
        test.projector = projector;
        test.alone = alone;
        failures += QTest::qExec(&test, argc, argv);
    }
    return failures;
}

#include "tst_stage_scaling.moc"
