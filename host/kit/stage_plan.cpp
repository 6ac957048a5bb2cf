#include "host/kit/stage_plan.h"

#include <QtMath>

namespace stage_plan {

StagePlan choose(const QList<StageScreen> &screens, const QString &setting)
{
    StagePlan plan;
    if (screens.isEmpty())
        return plan;
    const QString s = setting.trimmed();
    int chosen = -1;
    if (!s.isEmpty() && s != QLatin1String("0")) {
        for (int i = 0; i < screens.size() && chosen < 0; ++i)
            if (screens[i].name.compare(s, Qt::CaseInsensitive) == 0)
                chosen = i;
        bool ok = false;
        const int n = s.toInt(&ok);
        if (chosen < 0 && ok && n >= 1 && n <= screens.size())
            chosen = n - 1;
    }
    if (chosen < 0) {
        qint64 best = -1;
        for (int i = 0; i < screens.size(); ++i) {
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
    if (screen.width() <= 0 || screen.height() <= 0)
        return 1.0;
    // Only enlarge: a screen smaller than the stage shows it unscaled from
    // its top left, as before.
    const qreal f = qMin(qreal(screen.width()) / kWidth, qreal(screen.height()) / kHeight);
    return f > 1.0 ? f : 1.0;
}

QRect stageRect(const QSize &logicalScreen)
{
    const int dx = logicalScreen.width() - kWidth, dy = logicalScreen.height() - kHeight;
    return QRect(dx > 0 ? dx / 2 : 0, dy > 0 ? dy / 2 : 0, kWidth, kHeight);
}

QString scaleFactorsEnv(const QList<StageScreen> &screens, const StagePlan &plan)
{
    if (plan.screen < 0 || qFuzzyCompare(plan.factor, 1.0))
        return {};
    QStringList parts;
    for (int i = 0; i < screens.size(); ++i)
        parts << QStringLiteral("%1=%2").arg(screens[i].name).arg(i == plan.screen ? plan.factor : 1.0, 0, 'g', 8);
    return parts.join(QLatin1Char(';'));
}

} // namespace stage_plan
