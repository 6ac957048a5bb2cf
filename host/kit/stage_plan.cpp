/*
 * Decides which screen shows the 1024 x 768 stage, at what scale, and which screen gets the
 * operator console, from a list of screens and the setting text. choose() reads the setting first
 * as a screen name, then as a 1-based number, and otherwise takes the largest non-primary screen;
 * arrange() builds on choose() to place the console. fitFactor(), drawnScale() and stageRect()
 * turn a screen size into stage terms, and scaleFactorsEnv() turns a plan into the per-screen
 * factor list handed to Qt.
 */
#include "host/kit/stage_plan.h"

#include <QtMath>

namespace stage_plan {

StagePlan choose(const QList<StageScreen> &screens, const QString &setting)
{
    StagePlan plan;
    if (screens.isEmpty())
        return plan;
    // An empty setting or "0" means the automatic choice; any other text is treated as a name or a
    // number.
    const QString s = setting.trimmed();
    int chosen = -1;
    const bool named = !s.isEmpty() && s != QLatin1String("0");
    if (named) {
        // Names are compared without case, and the first matching screen wins.
        for (int i = 0; i < screens.size() && chosen < 0; ++i)
            if (screens[i].name.compare(s, Qt::CaseInsensitive) == 0)
                chosen = i;
        bool ok = false;
        // A number is tried only when no name matched, so a screen named "2" wins over the second
        // screen. With three screens, "2" gives index 1 and "4" gives nothing.
        const int n = s.toInt(&ok);
        if (chosen < 0 && ok && n >= 1 && n <= screens.size())
            chosen = n - 1;
    }
    // Set only when the setting asked for a particular screen; an automatic choice never counts as
    // a fallback.
    plan.fellBack = named && chosen < 0;
    if (chosen < 0) {
        qint64 best = -1;
        for (int i = 0; i < screens.size(); ++i) {
            // The primary screen is skipped only when there are others. Because the test is a
            // strict >, an equal area keeps the earlier screen. Example: 1920x1080 (2,073,600)
            // beats 1280x1024 (1,310,720). The area is computed in 64 bits.
            if (screens[i].primary && screens.size() > 1)
                continue;
            const qint64 area = qint64(screens[i].geometry.width()) * screens[i].geometry.height();
            if (area > best) {
                best = area;
                chosen = i;
            }
        }
    }
    plan.screen = chosen;
    plan.factor = fitFactor(screens[chosen].geometry.size());
    return plan;
}

qreal fitFactor(const QSize &screen)
{
    // A zero or negative size yields 1.0 instead of dividing into a zero or negative factor.
    if (screen.width() <= 0 || screen.height() <= 0)
        return 1.0;
    // Up or down: a screen smaller than the stage shows all of it, smaller.
    return qMin(qreal(screen.width()) / kWidth, qreal(screen.height()) / kHeight);
}

qreal drawnScale(const QSize &logicalScreen)
{
    // One pixel of tolerance, so a 1023 x 767 logical screen still draws the stage at 1.
    if (logicalScreen.width() >= kWidth - 1 && logicalScreen.height() >= kHeight - 1)
        return 1.0;
    return fitFactor(logicalScreen);
}

WindowPlan arrange(const QList<StageScreen> &screens, const QString &setting, bool consoleAsked)
{
    WindowPlan plan;
    plan.stage = choose(screens, setting);
    if (plan.stage.screen < 0)
        return plan;
    // With one screen, a requested console gets index 0 and shares the stage's screen, so
    // sharedScreen() is true.
    if (screens.size() == 1) {
        plan.console = consoleAsked ? 0 : -1;
        return plan;
    }
    // The operator's screen is the primary one, unless the stage was put there.
    for (int i = 0; i < screens.size(); ++i)
        if (screens[i].primary && i != plan.stage.screen)
            plan.console = i;
    for (int i = 0; i < screens.size() && plan.console < 0; ++i)
        if (i != plan.stage.screen)
            plan.console = i;
    return plan;
}

QRect stageRect(const QSize &logicalScreen)
{
    // The extra room is split evenly. A 1366 x 768 logical screen gives dx = 342, so x = 171 and y
    // = 0; a negative dx pins the stage to 0.
    const int dx = logicalScreen.width() - kWidth, dy = logicalScreen.height() - kHeight;
    return QRect(dx > 0 ? dx / 2 : 0, dy > 0 ? dy / 2 : 0, kWidth, kHeight);
}

QString scaleFactorsEnv(const QList<StageScreen> &screens, const StagePlan &plan)
{
    // Returns an empty string when there is no screen or when qtFactor() is 1, which covers every
    // factor of 1 or below.
    if (plan.screen < 0 || qFuzzyCompare(plan.qtFactor(), 1.0))
        return {};
    QStringList parts;
    for (int i = 0; i < screens.size(); ++i)
        parts << QStringLiteral("%1=%2").arg(screens[i].name).arg(i == plan.screen ? plan.qtFactor() : 1.0, 0, 'g', 8);
    return parts.join(QLatin1Char(';'));
}

} // namespace stage_plan
