// The stage on a projector. The host program runs on virtual offscreen
// screens: a 1024 x 768 operator screen (primary) beside a projector of
// 1920 x 1080 and then of 1280 x 800. The show window must cover the
// projector, the 1024 x 768 stage must be scaled by the projector's factor
// with its aspect kept and centred, text must be drawn at the projector's
// resolution, and keys, clicks and widget geometry stay in stage
// coordinates. With QD_GRAB_DIR set, the scaled stages are saved as PNG.
#include "host/kit/stage_plan.h"
#include "host/screens/ui/leaderboard_screen.h"
#include "host/screens/ui/lottery_screen.h"
#include "host/screens/ui/team_display_screen.h"
#include "tests/show/tst_show_main_harness.h"

#include <QGuiApplication>
#include "host/kit/fonts.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>

class TestStageScaling : public QObject {
    Q_OBJECT
public:
    QSize projector;

private slots:
    void planChoosesScreenAndFactor();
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
    QCOMPARE(stage_plan::choose({{"LVDS", QRect(0, 0, 1280, 800), true}}, "").screen, 0); // the only screen
    QCOMPARE(stage_plan::choose({}, "").screen, -1);
    QCOMPARE(stage_plan::fitFactor(QSize(1280, 800)), 800.0 / 768);
    QCOMPARE(stage_plan::fitFactor(QSize(800, 600)), 1.0); // never shrunk
    QCOMPARE(stage_plan::stageRect(QSize(1365, 768)), QRect(170, 0, 1024, 768));
    QCOMPARE(stage_plan::stageRect(QSize(1024, 800)), QRect(0, 16, 1024, 768));
    QCOMPARE(stage_plan::scaleFactorsEnv(two, p), QString("eDP-1=1;HDMI-1=1.40625"));
    QCOMPARE(stage_plan::scaleFactorsEnv(two, StagePlan{0, 1.0}), QString());
}

void TestStageScaling::stageFillsProjector()
{
    ShowHarness h({{"竞赛设置", "参赛队伍个数", "12"}});
    QWidget *win = h.stack()->window();
    QScreen *proj = nullptr;
    for (QScreen *s : QGuiApplication::screens())
        if (s->name() == QLatin1String("PROJECTOR"))
            proj = s;
    QVERIFY(proj);
    const qreal f = stage_plan::fitFactor(projector);
    QVERIFY(qAbs(proj->devicePixelRatio() - f) < 1e-6);
    // The window covers the projector; the stage is centred on it.
    QCOMPARE(win->screen(), proj);
    QCOMPARE(win->geometry(), proj->geometry());
    const QRect stage = h.stack()->geometry();
    QCOMPARE(stage.size(), QSize(1024, 768));
    QCOMPARE(stage, stage_plan::stageRect(proj->geometry().size()));
    // Aspect kept: the stage in device pixels is 4:3 and fills one side.
    const QSizeF device(stage.width() * f, stage.height() * f);
    QVERIFY(qAbs(device.width() / device.height() - 4.0 / 3.0) < 1e-9);
    QVERIFY(qAbs(device.height() - projector.height()) < 1.0 || qAbs(device.width() - projector.width()) < 1.0);

    // Keys and clicks in stage coordinates, and every visible label of the
    // screens inside the stage.
    QVERIFY(h.openControl());
    const QString tag = QStringLiteral("%1x%2").arg(projector.width()).arg(projector.height());
    auto checkInside = [&](Screen *s) {
        QCOMPARE(s->geometry(), QRect(0, 0, 1024, 768));
        for (QWidget *w : s->findChildren<QWidget *>()) {
            if (!w->isVisible() || qobject_cast<QLineEdit *>(w))
                continue;
            const QRect r(w->mapTo(s, QPoint(0, 0)), w->size());
            QVERIFY2(QRect(0, 0, 1024, 768).contains(r),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5").arg(w->objectName()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        }
        const QPixmap shot = win->grab();
        // Drawn at the projector's resolution, not a stretched 1024 x 768 bitmap.
        QCOMPARE(shot.size(), projector);
        QVERIFY(qAbs(shot.devicePixelRatio() - f) < 0.01);
        const QString dir = qEnvironmentVariable("QD_GRAB_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            shot.save(QStringLiteral("%1/stage_%2_%3.png").arg(dir, tag, s->objectName()));
        }
    };
    h.key(h.control(), Qt::Key_PageUp);
    QCOMPARE(h.top()->objectName(), QString("Tfrm_xsdw"));
    checkInside(h.top());
    h.key(h.top(), Qt::Key_PageDown);
    QCOMPARE(h.top()->objectName(), QString("Tfrm_paihangbang"));
    checkInside(h.top());
    h.key(h.top(), Qt::Key_Escape);
    QCOMPARE(h.top(), h.control());
    QTest::mouseClick(h.control()->lotteryButton, Qt::LeftButton); // 进入抽奖, a real click
    QCOMPARE(h.top()->objectName(), QString("Tfrm_cj"));
    auto *lottery = qobject_cast<LotteryScreen *>(h.top());
    lottery->chooseLevel(3);
    lottery->startRolling();
    lottery->stopRolling();
    checkInside(lottery);
}

// One run of the tests per projector size: each needs its own application
// object, since the screens and their scale factors are set up when it starts.
int main(int argc, char **argv)
{
    QTemporaryDir dir;
    int failures = 0;
    for (const QSize projector : {QSize(1920, 1080), QSize(1280, 800)}) {
        const QString config = dir.filePath(QStringLiteral("screens_%1.json").arg(projector.width()));
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(QStringLiteral(R"({"screens":[
            {"name":"OPERATOR","x":0,"y":0,"width":1024,"height":768,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1},
            {"name":"PROJECTOR","x":1024,"y":0,"width":%1,"height":%2,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})")
                    .arg(projector.width())
                    .arg(projector.height())
                    .toUtf8());
        f.close();
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toLocal8Bit());
        const QList<StageScreen> screens = {{"OPERATOR", QRect(0, 0, 1024, 768), true},
                                            {"PROJECTOR", QRect(QPoint(1024, 0), projector), false}};
        qputenv("QT_SCREEN_SCALE_FACTORS", stage_plan::scaleFactorsEnv(screens, stage_plan::choose(screens, {})).toUtf8());
        QApplication app(argc, argv);
        installFontSubstitutions();
        TestStageScaling test;
        test.projector = projector;
        failures += QTest::qExec(&test, argc, argv);
    }
    return failures;
}

#include "tst_stage_scaling.moc"
