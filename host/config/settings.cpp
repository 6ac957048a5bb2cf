/*
 * Reads and writes config.ini through an IniFile, and derives the section and key names for rounds
 * and round-6 tiles. Integer reads go from integer() to toInteger(), which throws ConversionError
 * or, while a SettingsProblems collector is installed, records the message and yields 0; clamped()
 * then bounds the result. Every write passes through writeSections(), which checks the file's mode
 * bits with refusal() first and keeps any failure reason in m_error. The network and OSC getters
 * skip the strict path and fall back to fixed defaults on a bad value.
 */
#include "host/config/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace cfg {
QString roundSection(int round) { return QStringLiteral("竞赛环节%1设置").arg(round); }

// Tiles 1..9 give t then k, e.g. t=2,k=5 → "题目25"; tiles 10..19 give "1", t+1, k-10, e.g. t=2,k=12
// → "题目132"; from 20 the whole k follows t+1, e.g. t=1,k=25 → "题目1225".
QString round6TileKey(int t, int k)
{
    if (k <= 9)
        return QStringLiteral("题目%1%2").arg(t).arg(k);
    if (k <= 19)
        return QStringLiteral("题目1%1%2").arg(t + 1).arg(k - 10);
    return QStringLiteral("题目1%1%2").arg(t + 1).arg(k);
}
int kindIndex(const QString &kind)
{
    const QString k = kind.trimmed();
    const QString kinds[5] = {kChoice, kQA, kMatching, kPicture, kMultimedia};
    for (int i = 0; i < 5; ++i)
        if (kinds[i] == k)
            return i;
    return -1;
}
} // namespace cfg

int Settings::integer(const QString &section, const QString &key) const
{
    return toInteger(section, key, text(section, key));
}

int Settings::toInteger(const QString &section, const QString &key, const QString &value) const
{
    if (const auto v = parseIntStrict(value))
        return *v;
    const QString message = conversionMessage(section, key, value);
    // With no collector the error reaches the caller; with one, the read goes on as 0, so one
    // screen can gather every bad key before it reports.
    if (!m_collector)
        throw ConversionError{message};
    m_collector->add(message);
    return 0;
}

QString Settings::conversionMessage(const QString &section, const QString &key, const QString &value) const
{
    return QStringLiteral("%1 [%2] %3=%4：%5").arg(QDir::toNativeSeparators(m_ini.path()), section, key, value,
                                                 notAnIntegerMessage(value));
}

QString Settings::fileProblem() const
{
    // The checks run from coarse to fine: missing, unreadable, empty, undecodable, then no known
    // section. Only the first that applies is reported, and a decode problem comes back without
    // the fallback sentence.
    const QString path = QDir::toNativeSeparators(m_ini.path());
    const QString fallback = QStringLiteral("所有设置按默认值 0 使用（没有参赛队伍，环节名称为“0”，倒计时为 0 秒），"
                                            "请在“参数设置”中设置并保存。");
    const QFileInfo fi(m_ini.path());
    if (!fi.exists())
        return QStringLiteral("没有找到设置文件 %1。").arg(path) + fallback;
    QFile f(m_ini.path());
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取设置文件 %1：%2。").arg(path, f.errorString()) + fallback;
    if (f.size() == 0)
        return QStringLiteral("设置文件 %1 是空的。").arg(path) + fallback;
    f.close();
    const QString undecodable = m_ini.decodeProblem();
    if (!undecodable.isEmpty())
        return undecodable;
    // One matching section is enough, compared case-insensitively; of the round sections only
    // round 1's counts.
    static const QStringList known = {cfg::kRoundNames, cfg::kContest, cfg::kBuzz, cfg::kMultiTimer,
                                      cfg::roundSection(1)};
    for (const QString &sec : m_ini.sections())
        for (const QString &k : known)
            if (sec.compare(k, Qt::CaseInsensitive) == 0)
                return {};
    return QStringLiteral("设置文件 %1 中没有本程序的设置（没有 [竞赛环节名称]、[竞赛设置]、[抢答设置] 等节）。")
               .arg(path) +
           fallback;
}

SettingsProblems::SettingsProblems(const Settings &settings)
    : m_settings(settings), m_previous(settings.m_collector)
{
    // m_collector is mutable, so a collector can be installed on a const Settings; the destructor
    // puts the saved previous one back.
    m_settings.m_collector = this;
}

SettingsProblems::~SettingsProblems() { m_settings.m_collector = m_previous; }

void SettingsProblems::add(const QString &message)
{
    if (!m_messages.contains(message))
        m_messages << message;
}

QString SettingsProblems::text() const
{
    // An empty collector still gives a heading, with the count 0, so isEmpty() is the test for no
    // problems.
    if (m_messages.size() == 1)
        return QStringLiteral("设置值不是整数，请改正后再进入：\n") + m_messages.first();
    return QStringLiteral("%1 个设置值不是整数，请改正后再进入：\n").arg(m_messages.size()) +
           m_messages.join(QLatin1Char('\n'));
}

bool Settings::writeEntries(const QList<IniEntry> &entries)
{
    // Grouped by section in the order the sections first appear.
    QList<IniFile::SectionPairs> changes;
    // Example: entries A/x, B/y, A/z become [A: x, z] then [B: y]. Each entry is placed by a
    // linear search, and duplicate keys are all passed on in order.
    for (const IniEntry &e : entries) {
        auto it = std::find_if(changes.begin(), changes.end(),
                               [&](const IniFile::SectionPairs &c) { return c.section == e.section; });
        if (it == changes.end()) {
            changes.append({e.section, {}});
            it = changes.end() - 1;
        }
        it->pairs.append({e.key, e.value});
    }
    return writeSections(changes);
}

QString Settings::refusal() const
{
    // The mode bits, not the access check: an operator who marks the file
    // read-only means it, and the program may well run with rights that
    // would ignore the mark.
    const QFileInfo fi(m_ini.path());
    // Refused only when owner, group and others all lack the write bit; a missing path or a
    // directory is not refused here and is left to the write itself.
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (fi.exists() && fi.isFile() && !(fi.permissions() & anyWrite))
        return QStringLiteral("设置文件 %1 是只读的，没有改写（去掉它的只读属性后再试）")
            .arg(QDir::toNativeSeparators(m_ini.path()));
    return {};
}

bool Settings::writeSections(const QList<IniFile::SectionPairs> &changes)
{
    // Assigning refusal() also clears m_error on the path that goes on to write, so a successful
    // write leaves lastError() empty.
    m_error = refusal();
    if (!m_error.isEmpty())
        return false;
    if (m_ini.writeSections(changes))
        return true;
    m_error = m_ini.lastError();
    return false;
}

bool Settings::restore(const QByteArray &bytes, bool existed)
{
    // Restoring is refused the same way, so a file marked read-only after the snapshot cannot be
    // put back.
    m_error = refusal();
    if (!m_error.isEmpty())
        return false;
    if (m_ini.restore(bytes, existed))
        return true;
    m_error = m_ini.lastError();
    return false;
}

int Settings::clamped(const QString &section, const QString &key, int lo, int hi) const
{
    // The strict conversion runs first: with a collector a bad value reads 0 and is then raised to
    // lo, e.g. valueTypeCount() gives 2.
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

bool Settings::setTileFont(int round, const QString &family, int pointSize)
{
    return writeSections({{cfg::roundSection(round),
                           {{QStringLiteral("题目字体"), family}, {QStringLiteral("题目大小"), QString::number(pointSize)}}}});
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
    // Commas, semicolons and whitespace all separate entries and empty pieces are dropped, e.g.
    // "a, b;;c" → a, b, c; an absent key gives an empty list.
    for (const QString &s : v.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts))
        out << s.trimmed();
    return out;
}

int Settings::maxConnections() const
{
    // An absent key parses its default; a value that is not an integer, or is zero or negative,
    // also gives 64, and no collector is involved.
    const auto v = parseIntStrict(m_ini.read(cfg::kNetwork, QStringLiteral("最大连接数"), QStringLiteral("64")));
    return v && *v > 0 ? *v : 64;
}

int Settings::maxConnectionsPerAddress() const
{
    const auto v = parseIntStrict(m_ini.read(cfg::kNetwork, QStringLiteral("每地址最大连接数"), QStringLiteral("16")));
    return v && *v > 0 ? *v : 16;
}

int Settings::webPort() const
{
    const auto v = parseIntStrict(m_ini.read(cfg::kNetwork, QStringLiteral("网页端口"), QStringLiteral("47780")));
    // 0 is passed through; anything outside 0..65535 or not an integer gives the default, e.g.
    // 70000 → 47780.
    return v && *v >= 0 && *v <= 65535 ? *v : 47780;
}

QString Settings::oscTargets() const
{
    const QString v = m_ini.read(cfg::kExternal, QStringLiteral("OSC发送目标"), QString()).trimmed();
    return v == QLatin1String("0") ? QString() : v;
}

int Settings::oscReceivePort() const
{
    const auto v = parseIntStrict(m_ini.read(cfg::kExternal, QStringLiteral("OSC接收端口"), QStringLiteral("0")));
    return v && *v > 0 && *v <= 65535 ? *v : 0;
}

QString Settings::oscAllowedAddresses() const
{
    const QString v = m_ini.read(cfg::kExternal, QStringLiteral("OSC允许地址"), QString()).trimmed();
    return v.isEmpty() || v == QLatin1String("0") ? QStringLiteral("127.0.0.1") : v;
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
    // A size that is missing, not an integer or not positive becomes 8 points; a colour that
    // cannot be parsed becomes black, and color may be null.
    const auto size = parseIntStrict(m_ini.read(section, QStringLiteral("大小"), QStringLiteral("8")));
    const auto col = colorFromText(m_ini.read(section, QStringLiteral("颜色"), QString::number(kWinWindowText)));
    QFont f(name);
    f.setPointSize(size && *size > 0 ? *size : 8);
    if (color)
        *color = col ? *col : QColor(Qt::black);
    return f;
}

bool Settings::setScoreScreenFont(const QString &section, const QFont &font, const QColor &color)
{
    // A font sized in pixels reports pointSize() -1, so pixels are converted at 0.75 points each,
    // e.g. 16 px → 12, and never below 1.
    const int points = font.pointSize() > 0 ? font.pointSize() : qMax(1, qRound(font.pixelSize() * 0.75));
    return writeSections({{section,
                           {{QStringLiteral("字体"), font.family()},
                            {QStringLiteral("大小"), QString::number(points)},
                            {QStringLiteral("颜色"), QString::number(winFromColor(color))}}}});
}

QString Settings::serialDevice() const
{
    // Any non-null override wins, even a blank one, which then leaves the wired box off for this
    // run.
    if (!m_serialOverride.isNull())
        return m_serialOverride.trimmed();
    const QString d = text(cfg::kSystem, QStringLiteral("串口设备"));
    return d == QLatin1String("0") ? QString() : d;
}
