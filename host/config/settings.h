#pragma once
// Typed access to the host's config.ini, and its only writer: every change of
// config.ini goes through a setter here (add one for a new key). A setter that
// cannot write (a file marked read-only, a file that cannot be decoded without
// loss, a folder or disk that refuses the new file) returns false, leaves the
// file as it was and puts the reason, naming the file, in lastError(); callers
// show it. Every read
// goes to the file (no cache), so a saved setting takes effect the next time a
// screen reads it. Integer keys
// are converted strictly: a value that is not a decimal integer throws
// ConversionError whose message names the file, section, key and value. While
// a SettingsProblems collector is active, a bad value is recorded instead and
// reads as the default 0, so a show step can report all of them in one message.
#include "common/ini_file.h"
#include "common/text_codec.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace cfg {
inline const QString kSystem = QStringLiteral("系统设置");
inline const QString kRoundNames = QStringLiteral("竞赛环节名称");
inline const QString kContest = QStringLiteral("竞赛设置");
inline const QString kBuzz = QStringLiteral("抢答设置");
inline const QString kMultiTimer = QStringLiteral("多路计时设置");
inline const QString kPorts = QStringLiteral("端口设置");
inline const QString kMusic = QStringLiteral("音效");
inline const QString kPlayerNames = QStringLiteral("选手姓名");
inline const QString kPlayerScores = QStringLiteral("选手分数");
inline const QString kNetwork = QStringLiteral("网络设置");
inline const QString kExternal = QStringLiteral("外部控制");
// "竞赛环节N设置"
QString roundSection(int round);
// Round-6 tile key of value type t (1..3) and tile k (1..25).
QString round6TileKey(int t, int k);
// The question-kind texts as stored in the bank.
inline const QString kChoice = QStringLiteral("选择题");
inline const QString kQA = QStringLiteral("问答题");
inline const QString kMatching = QStringLiteral("连线题");
inline const QString kPicture = QStringLiteral("图片题");
inline const QString kMultimedia = QStringLiteral("多媒体题");
// Index of a question kind in the order above (0 choice .. 4 multimedia; the
// text is trimmed); -1 for any other text.
int kindIndex(const QString &kind);
} // namespace cfg

class SettingsProblems;

// One key of one section, for the settings screen's save of many keys.
struct IniEntry {
    QString section, key, value;
};

class Settings {
public:
    explicit Settings(QString iniPath = {}) : m_ini(std::move(iniPath)) {}
    // A copy reads the same file; a collector stays with the original.
    Settings(const Settings &o) : m_ini(o.m_ini) {}
    Settings &operator=(const Settings &o)
    {
        m_ini = o.m_ini;
        return *this;
    }
    void setPath(const QString &iniPath) { m_ini.setPath(iniPath); }
    QString path() const { return m_ini.path(); }
    const IniFile &ini() const { return m_ini; }
    // The reason of the last failed write.
    QString lastError() const { return m_error; }

    // Generic access.
    QString text(const QString &section, const QString &key) const { return m_ini.read(section, key); }
    int integer(const QString &section, const QString &key) const;
    // Converts value, read from section/key of this file, strictly; a bad value
    // is thrown or collected as integer() does.
    int toInteger(const QString &section, const QString &key, const QString &value) const;
    // "<file> [section] key=value: ..." for a value that is not an integer.
    QString conversionMessage(const QString &section, const QString &key, const QString &value) const;
    // At program start: the file is missing, empty, unreadable, undecodable or
    // holds none of the host's sections. Empty when the file looks right.
    QString fileProblem() const;
    bool flag(const QString &section, const QString &key) const { return text(section, key) == QLatin1String("1"); }
    // Integer clamped to [lo, hi] after the strict conversion.
    int clamped(const QString &section, const QString &key, int lo, int hi) const;
    // Keys of several sections in one replacement of config.ini (all or none).
    [[nodiscard]] bool writeEntries(const QList<IniEntry> &entries);
    // The file as it is on disk, and putting it back, for a save that spans
    // several files and must be undone when a later step fails.
    QByteArray snapshot(bool *existed) const { return m_ini.snapshot(existed); }
    [[nodiscard]] bool restore(const QByteArray &bytes, bool existed);

    // [竞赛环节名称]
    QString roundName(int round) const;
    // A round's name (round 1..10), as a whole-bank import takes it over.
    [[nodiscard]] bool setRoundName(int round, const QString &name)
    {
        return write(cfg::kRoundNames, QStringLiteral("第%1环节").arg(round), name);
    }
    QString roundHotKey(int round) const; // "F1".."F10" or whatever is stored
    // [竞赛设置]
    int teamCount() const; // clamped 0..12
    int baseScore() const;
    QString baseScoreText() const { return text(cfg::kContest, QStringLiteral("基础分")); }
    bool showScoreBar() const { return flag(cfg::kContest, QStringLiteral("显示选手分数栏")); }
    bool controlBarManual() const { return flag(cfg::kContest, QStringLiteral("控制台显示")); }
    int scoringMode() const { return integer(cfg::kContest, QStringLiteral("显示单个分数屏")); }
    // The scoring mode as chosen in the control bar ("1".."3").
    [[nodiscard]] bool setScoringMode(const QString &mode) { return write(cfg::kContest, QStringLiteral("显示单个分数屏"), mode); }
    // [抢答设置]
    int buzzMode() const { return integer(cfg::kBuzz, QStringLiteral("抢答模式")); }
    // The buzz mode as chosen in the control bar ("1".."4").
    [[nodiscard]] bool setBuzzMode(const QString &mode) { return write(cfg::kBuzz, QStringLiteral("抢答模式"), mode); }
    int buzzResultSeconds() const { return integer(cfg::kBuzz, QStringLiteral("抢答窗口显示时间")); }
    bool buzzHidesQuestion() const { return flag(cfg::kBuzz, QStringLiteral("抢答隐藏题目窗口")); }
    int buzzSoundMode() const { return integer(cfg::kBuzz, QStringLiteral("抢答结果音效模式")); }
    bool syncCountdown() const { return flag(cfg::kBuzz, QStringLiteral("记分屏是否同步显示计时")); }
    // [多路计时设置]
    int multiTimerCount() const { return clamped(cfg::kMultiTimer, QStringLiteral("显示个数"), 0, 12); }
    int multiTimerMode() const { return integer(cfg::kMultiTimer, QStringLiteral("计时模式")); }
    int multiTimerUpStart() const { return integer(cfg::kMultiTimer, QStringLiteral("正计时时间")); }
    int multiTimerDownStart() const { return integer(cfg::kMultiTimer, QStringLiteral("倒计时时间")); }
    QString multiTimerCaption(int i) const { return text(cfg::kMultiTimer, QStringLiteral("%1号").arg(i)); }
    // [端口设置]
    QString portStation(int input) const { return text(cfg::kPorts, QStringLiteral("%1号").arg(input)); }
    // [音效]
    QString titleMusic() const { return text(cfg::kMusic, QStringLiteral("进入环节动画音乐")); }
    QString awardMusic() const { return text(cfg::kMusic, QStringLiteral("颁奖音乐")); }
    // [系统设置]
    QString serialPort() const { return text(cfg::kSystem, QStringLiteral("串口端口")); }
    // "串口设备": the serial device of the wired buzzer box (for example
    // "/dev/ttyUSB0"); empty or "0" leaves the wired box off. The COM number
    // of "串口端口" names no device on this system and is only kept for the
    // settings screen.
    QString serialDevice() const;
    // quizdesk --serial DEVICE: the device for this run, in place of the
    // stored one (rehearsals with buzzbox-sim); the file is not changed.
    void setSerialDeviceOverride(const QString &device) { m_serialOverride = device; }
    // "宣传程序": the presentation program and its options for "进入宣传"
    // (split into words, no shell); "0" or empty means "libreoffice --show".
    // "投影屏幕": the screen the stage is shown on, a screen name or a number
    // from 1; "0" or empty chooses the largest screen other than the primary.
    QString stageScreen() const { return text(cfg::kSystem, QStringLiteral("投影屏幕")); }
    QString presentationProgram() const { return text(cfg::kSystem, QStringLiteral("宣传程序")); }
    // "操作台窗口" = 1: the operator console as a second window also when
    // there is only one screen (with two screens it always has its own).
    bool consoleWindow() const { return flag(cfg::kSystem, QStringLiteral("操作台窗口")); }
    // The bank password of the original file format; kept as a setting so it is
    // not built into the program (the SQLite bank is protected by file rights).
    QString databasePassword() const;
    // [网络设置] "主持人键地址": addresses besides loopback allowed to send "khd0".
    QStringList hostKeyAddresses() const;
    int maxConnections() const; // [网络设置] "最大连接数", default 64
    int maxConnectionsPerAddress() const; // [网络设置] "每地址最大连接数", default 16
    // [网络设置] "网页端口": the port of the phone and scoreboard pages,
    // default 47780; 0 switches the pages off. Not a port number: default.
    int webPort() const;
    // [外部控制] show control over OSC. "OSC发送目标": host:port entries
    // separated by commas (empty or "0": nothing is sent); "OSC接收端口": the
    // UDP port commands are taken on (0, or not a port: off); "OSC允许地址":
    // the addresses (or subnets) commands are taken from (empty or "0":
    // 127.0.0.1 only).
    QString oscTargets() const;
    int oscReceivePort() const;
    QString oscAllowedAddresses() const;

    // [竞赛环节N设置]
    int questionCountdown(int round, const QString &kind) const; // "<kind>倒计时"
    int countdownSoundFrom(int round) const { return integer(cfg::roundSection(round), QStringLiteral("倒计时音效开始")); }
    int pointStep(int round) const { return integer(cfg::roundSection(round), QStringLiteral("加减分值")); }
    bool countdownFixed(int round) const { return flag(cfg::roundSection(round), QStringLiteral("倒计时固定")); }
    bool randomOrder(int round) const { return flag(cfg::roundSection(round), QStringLiteral("随机出题")); }
    // Every team answering at once: "1" takes the round's points from each team
    // whose answer is wrong (default: a wrong answer costs nothing).
    bool allAnswerTakesPoints(int round) const { return flag(cfg::roundSection(round), QStringLiteral("全员作答答错扣分")); }
    QString titleText(int round) const { return text(cfg::roundSection(round), QStringLiteral("标题名称")); }
    bool titleShown(int round) const { return flag(cfg::roundSection(round), QStringLiteral("显示标题")); }
    QString titleFontName(int round) const { return text(cfg::roundSection(round), QStringLiteral("字体")); }
    int titleFontSize(int round) const { return integer(cfg::roundSection(round), QStringLiteral("大小")); }
    QColor titleColor(int round) const;
    QColor titleShadowColor(int round) const;
    int titleX(int round) const { return integer(cfg::roundSection(round), QStringLiteral("x轴")); }
    int titleY(int round) const { return integer(cfg::roundSection(round), QStringLiteral("y轴")); }
    int presetCountdown(int round, int i) const { return integer(cfg::roundSection(round), QStringLiteral("倒计时%1").arg(i)); }
    int tileCount(int round) const; // clamped 0..25 (round 8: 0..56)
    QString tileCaption(int round, int k) const { return text(cfg::roundSection(round), QStringLiteral("题目%1").arg(k)); }
    QString tileFontName(int round) const { return text(cfg::roundSection(round), QStringLiteral("题目字体")); }
    QString tileFontSizeText(int round) const { return text(cfg::roundSection(round), QStringLiteral("题目大小")); }
    // "题目字体" and "题目大小" of the round's tiles, in one write.
    [[nodiscard]] bool setTileFont(int round, const QString &family, int pointSize);
    bool rollingSoundOn() const { return text(cfg::roundSection(3), QStringLiteral("滚动音效")) != QLatin1String("1"); }
    // Round 6.
    int valueTypeCount() const { return clamped(cfg::roundSection(6), QStringLiteral("选择分值个数"), 2, 4); }
    int round6TileCount() const { return clamped(cfg::roundSection(6), QStringLiteral("选择题目个数"), 0, 25); }
    bool round6ScoreBox() const { return flag(cfg::roundSection(6), QStringLiteral("是否显示分数框")); }
    int riskMode() const { return integer(cfg::roundSection(6), QStringLiteral("风险题标志")); }
    QString valueTitle(int t) const { return text(cfg::roundSection(6), QStringLiteral("题目分值%1").arg(t)); }
    int value(int t) const { return integer(cfg::roundSection(6), QStringLiteral("分值%1").arg(t)); }
    QString valueText(int t) const { return text(cfg::roundSection(6), QStringLiteral("分值%1").arg(t)); }
    int valueCountdown(int t) const { return integer(cfg::roundSection(6), QStringLiteral("倒计时%1").arg(t)); }
    bool useValueCountdown() const { return flag(cfg::roundSection(6), QStringLiteral("使用分值对应倒计时")); }
    QString round6TileCaption(int t, int k) const { return text(cfg::roundSection(6), cfg::round6TileKey(t, k)); }

    // Font of [选手姓名] / [选手分数]: defaults are the font dialog's defaults.
    QFont scoreScreenFont(const QString &section, QColor *color) const;
    // Stores "字体", "大小" (points) and "颜色" of [选手姓名] / [选手分数].
    [[nodiscard]] bool setScoreScreenFont(const QString &section, const QFont &font, const QColor &color);

private:
    friend class SettingsProblems;
    bool write(const QString &section, const QString &key, const QString &value)
    {
        return writeSections({{section, {{key, value}}}});
    }
    // Every setter ends here: refuses a file marked read-only, then writes.
    bool writeSections(const QList<IniFile::SectionPairs> &changes);
    // Why the file may not be written, before trying; empty when it may.
    QString refusal() const;
    IniFile m_ini;
    QString m_error;
    mutable SettingsProblems *m_collector = nullptr;
    QString m_serialOverride;
};

// Collects the conversion errors of the reads made through one Settings while
// it lives (a screen's show step); collectors nest, the innermost collects.
class SettingsProblems {
public:
    explicit SettingsProblems(const Settings &settings);
    ~SettingsProblems();
    SettingsProblems(const SettingsProblems &) = delete;
    SettingsProblems &operator=(const SettingsProblems &) = delete;

    void add(const QString &message);
    bool isEmpty() const { return m_messages.isEmpty(); }
    const QStringList &messages() const { return m_messages; }
    // All messages, one per line, under one heading.
    QString text() const;

private:
    const Settings &m_settings;
    SettingsProblems *m_previous;
    QStringList m_messages;
};
