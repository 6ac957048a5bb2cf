#include "host/config/settings.h"

#include <QRegularExpression>
#include <algorithm>

namespace cfg {
QString roundSection(int round) { return QStringLiteral("竞赛环节%1设置").arg(round); }

QString round6TileKey(int t, int k)
{
    if (k <= 9)
        return QStringLiteral("题目%1%2").arg(t).arg(k);
    if (k <= 19)
        return QStringLiteral("题目1%1%2").arg(t + 1).arg(k - 10);
    return QStringLiteral("题目1%1%2").arg(t + 1).arg(k);
}
} // namespace cfg

int Settings::clamped(const QString &section, const QString &key, int lo, int hi) const
{
    return std::clamp(integer(section, key), lo, hi);
}

QString Settings::roundName(int round) const
{
    return text(cfg::kRoundNames, QStringLiteral("第%1环节").arg(round));
}

QString Settings::roundHotKey(int round) const
{
    return text(cfg::kRoundNames, QStringLiteral("第%1环节快捷键").arg(round));
}

int Settings::teamCount() const { return clamped(cfg::kContest, QStringLiteral("参赛队伍个数"), 0, 12); }

int Settings::baseScore() const { return integer(cfg::kContest, QStringLiteral("基础分")); }

QString Settings::databasePassword() const
{
    return m_ini.read(cfg::kSystem, QStringLiteral("database_password"), QStringLiteral("plaketrov"));
}

QStringList Settings::hostKeyAddresses() const
{
    const QString v = m_ini.read(cfg::kNetwork, QStringLiteral("主持人键地址"), QString());
    QStringList out;
    for (const QString &s : v.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts))
        out << s.trimmed();
    return out;
}

int Settings::maxConnections() const
{
    const auto v = parseIntStrict(m_ini.read(cfg::kNetwork, QStringLiteral("最大连接数"), QStringLiteral("64")));
    return v && *v > 0 ? *v : 64;
}

int Settings::questionCountdown(int round, const QString &kind) const
{
    return integer(cfg::roundSection(round), kind + QStringLiteral("倒计时"));
}

QColor Settings::titleColor(int round) const { return colorFromWin(integer(cfg::roundSection(round), QStringLiteral("颜色"))); }

QColor Settings::titleShadowColor(int round) const
{
    return colorFromWin(integer(cfg::roundSection(round), QStringLiteral("背景色")));
}

int Settings::tileCount(int round) const
{
    return clamped(cfg::roundSection(round), QStringLiteral("选择题目个数"), 0, round == 8 ? 56 : 25);
}

QFont Settings::scoreScreenFont(const QString &section, QColor *color) const
{
    const QString name = m_ini.read(section, QStringLiteral("字体"), QStringLiteral("MS Sans Serif"));
    const auto size = parseIntStrict(m_ini.read(section, QStringLiteral("大小"), QStringLiteral("8")));
    const auto col = colorFromText(m_ini.read(section, QStringLiteral("颜色"), QString::number(kWinWindowText)));
    QFont f(name);
    f.setPointSize(size && *size > 0 ? *size : 8);
    if (color)
        *color = col ? *col : QColor(Qt::black);
    return f;
}
