/*
 * Describes every editable setting as a FormField (control name, section, key, kind, store, label,
 * tab), built once in the constructor and looked up by name through m_index. load() fills the
 * string values from a Settings and a list of team names, and remembers which config keys were
 * missing and which fields loaded as none. The screen edits those strings, validate() checks the
 * integer fields, and save() writes the round names to the bank, configEntries() to config.ini and
 * teamNames() to the team store, undoing the earlier steps when a later one fails. Static helpers
 * map the rules-page choices and check preset countdowns.
 */
#include "host/config/settings_form.h"

#include "common/text_codec.h"
#include "host/config/settings.h"

namespace {
// Only a grouping label for the team-name fields: their store is TeamNames, so their values come
// from and go to the TeamNameStore, never config.ini.
const QString kTeamsSection = QStringLiteral("参赛队伍");
const QString kSystemTab = QStringLiteral("show_xtcssz");

// Each item's value and text are the same decimal, e.g. (2, 4) → "2", "3", "4".
QList<FormChoice> numberChoices(int from, int to)
{
    QList<FormChoice> out;
    for (int i = from; i <= to; ++i)
        out.append({QString::number(i), QString::number(i)});
    return out;
}

// Rounds 1..5 share one tab, 6 and 8 each have their own, and every other round falls to the last
// tab.
QString roundTab(int round)
{
    if (round <= 5)
        return QStringLiteral("show_hj6cssz");
    if (round == 6)
        return QStringLiteral("TabSheet1");
    if (round == 8)
        return QStringLiteral("TabSheet3");
    return QStringLiteral("TabSheet2");
}

// The per-question-type countdowns: control prefix and key.
struct KindCountdown {
    const char *prefix;
    QString key;
    QString label;
};
// Built once; its order fixes the order of the countdown fields both here and in
// countdownFieldsOfRound().
const QList<KindCountdown> &kindCountdowns()
{
    static const QList<KindCountdown> list{
        {"ed_xztdjs", QStringLiteral("选择题倒计时"), QStringLiteral("选择题倒计时")},
        {"ed_wdtdjs", QStringLiteral("问答题倒计时"), QStringLiteral("问答题倒计时")},
        {"ed_lxtdjs", QStringLiteral("连线题倒计时"), QStringLiteral("连线题倒计时")},
        {"ed_tptdjs", QStringLiteral("图片题倒计时"), QStringLiteral("图片题倒计时")},
        {"ed_dmtdjs", QStringLiteral("多媒体题倒计时"), QStringLiteral("多媒体题倒计时")},
    };
    return list;
}
} // namespace

QString SettingsForm::roundWord(int round)
{
    // 一..十, and 十一, 十二 for the stations above ten.
    return round > 10 ? chineseNumeral(10) + chineseNumeral(round - 10) : chineseNumeral(round);
}

// The label ends with a full-width colon, which the team fields chop off for their own label.
QString SettingsForm::stationLabel(int station) { return roundWord(station) + QStringLiteral("号台："); }

// The order of add() calls is the order of m_fields, which decides the first problem validate()
// reports and the order of config entries, since writeEntries() groups sections by first
// appearance.
SettingsForm::SettingsForm()
{
    using K = FormField;
    const QString sys = cfg::kSystem, names = cfg::kRoundNames, contest = cfg::kContest, buzz = cfg::kBuzz,
                  timer = cfg::kMultiTimer;
    auto text = [&](QString name, QString section, QString key, QString label, QString tab) {
        add({std::move(name), std::move(section), std::move(key), K::Text, K::Config, std::move(label), std::move(tab)});
    };
    // nonNeg makes validate() reject negatives; blankZero lets a blank pass and saves it as "0".
    auto integer = [&](QString name, QString section, QString key, QString label, QString tab, bool nonNeg,
                       bool blankZero = false) {
        FormField f{std::move(name), std::move(section), std::move(key), K::Integer, K::Config, std::move(label), std::move(tab)};
        f.nonNegative = nonNeg;
        f.blankIsZero = blankZero;
        add(std::move(f));
    };
    auto choice = [&](QString name, QString section, QString key, QString label, QString tab, QList<FormChoice> c,
                      K::Kind kind = K::Choice) {
        FormField f{std::move(name), std::move(section), std::move(key), kind, K::Config, std::move(label), std::move(tab)};
        f.choices = std::move(c);
        add(std::move(f));
    };
    // Toggles list their "1" item and their other item; the control shows them
    // in the order given here.
    auto toggle = [&](QString name, QString section, QString key, QString label, QString tab, QList<FormChoice> c) {
        choice(std::move(name), std::move(section), std::move(key), std::move(label), std::move(tab), std::move(c), K::Toggle);
    };

    // A stored value outside this list (e.g. "5") matches no item, so choiceIndex() is -1 and save
    // leaves the stored value as it is.
    choice(QStringLiteral("combo_tongxun"), sys, QStringLiteral("串口端口"), QStringLiteral("通讯端口"), kSystemTab,
           {{"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"7", "7"}, {"8", "8"}, {"9", "9"}});
    // The wired buzzer box's device and the projector: blank (or "0") is no
    // box and the automatic choice of screen.
    auto noneWhenBlank = [&](QString name, QString key, QString label) {
        FormField f{std::move(name), sys, std::move(key), K::Text, K::Config, std::move(label), kSystemTab};
        f.zeroIsBlank = true;
        add(std::move(f));
    };
    noneWhenBlank(QStringLiteral("ed_cksb"), QStringLiteral("串口设备"), QStringLiteral("串口设备"));
    noneWhenBlank(QStringLiteral("ed_typm"), QStringLiteral("投影屏幕"), QStringLiteral("投影屏幕"));
    // Show control over OSC: blank targets send nothing, port 0 takes no
    // commands, blank addresses are this machine only.
    {
        FormField targets{QStringLiteral("ed_oscfs"), cfg::kExternal, QStringLiteral("OSC发送目标"), K::Text, K::Config,
                          QStringLiteral("OSC发送目标"), kSystemTab};
        targets.zeroIsBlank = true;
        add(targets);
        FormField port{QStringLiteral("ed_oscjs"), cfg::kExternal, QStringLiteral("OSC接收端口"), K::Integer, K::Config,
                       QStringLiteral("OSC接收端口"), kSystemTab};
        // With maximum 65535, validate() rejects e.g. 70000; a blank port saves as "0".
        port.nonNegative = true;
        port.blankIsZero = true;
        port.maximum = 65535;
        add(port);
        FormField allowed{QStringLiteral("ed_oscyx"), cfg::kExternal, QStringLiteral("OSC允许地址"), K::Text, K::Config,
                          QStringLiteral("OSC允许地址"), kSystemTab};
        allowed.zeroIsBlank = true;
        add(allowed);
    }
    // The round names are saved twice: here into config.ini and, through roundNames(), into the
    // bank's transaction.
    for (int r = 1; r <= kRounds; ++r)
        text(QStringLiteral("ed_hjmc%1").arg(r), names, QStringLiteral("第%1环节").arg(r),
             QStringLiteral("第%1环节").arg(roundWord(r)), kSystemTab);
    integer(QStringLiteral("ed_qdms"), buzz, QStringLiteral("抢答窗口显示时间"), QStringLiteral("抢答窗口显示时间"),
            kSystemTab, true, true);
    // One F1..F10 list is shared by the hotkey choice of every round.
    QList<FormChoice> fkeys;
    for (int k = 1; k <= 10; ++k)
        fkeys.append({QStringLiteral("F%1").arg(k), QStringLiteral("F%1").arg(k)});
    for (int r = 1; r <= kRounds; ++r)
        choice(QStringLiteral("combo_kjj%1").arg(r), names, QStringLiteral("第%1环节快捷键").arg(r),
               QStringLiteral("第%1环节快捷键").arg(roundWord(r)), kSystemTab, fkeys);

    // Offers 1..12 while teamCount() clamps to 0..12, so a stored "0" matches no item and is kept
    // unchanged on save.
    choice(QStringLiteral("combo_xsgs"), contest, QStringLiteral("参赛队伍个数"), QStringLiteral("选手个数"), kSystemTab,
           numberChoices(1, 12));
    integer(QStringLiteral("ed_jcfz"), contest, QStringLiteral("基础分"), QStringLiteral("基础分值"), kSystemTab, false, true);
    choice(QStringLiteral("jf_check"), contest, QStringLiteral("显示单个分数屏"), QStringLiteral("记分模式"), kSystemTab,
           {{"1", QStringLiteral("正常记分模式")},
            {"2", QStringLiteral("大窗口记分模式(手动加减分)")},
            {"3", QStringLiteral("大窗口记分模式(一键自动加减分)")}});
    toggle(QStringLiteral("combo_fsl"), contest, QStringLiteral("显示选手分数栏"), QStringLiteral("显示屏幕下方分数栏"),
           kSystemTab, {{"1", QStringLiteral("显示")}, {"0", QStringLiteral("不显示")}});
    toggle(QStringLiteral("combo_kzt"), contest, QStringLiteral("控制台显示"), QStringLiteral("控制台"), kSystemTab,
           {{"1", QStringLiteral("手动显示")}, {"0", QStringLiteral("自动显示")}});

    choice(QStringLiteral("check_qd"), buzz, QStringLiteral("抢答模式"), QStringLiteral("抢答模式"), kSystemTab,
           {{"1", QStringLiteral("正常抢答模式(主持人判断抢答成功犯规)")},
            {"2", QStringLiteral("倒计时控制模式(系统自动判断抢答成功和犯规)")},
            {"3", QStringLiteral("倒计时控制模式,自动屏蔽抢答犯规")},
            {"4", QStringLiteral("主持人按键控制模式")}});
    // The "0" item has an empty text; load turns any value other than "1" into "0", so this item
    // is chosen whenever the key is not "1".
    toggle(QStringLiteral("Check_qd1"), buzz, QStringLiteral("抢答隐藏题目窗口"), QStringLiteral("抢答隐藏题目"), kSystemTab,
           {{"1", QStringLiteral("抢答隐藏题目")}, {"0", QString()}});
    toggle(QStringLiteral("Check_qdsjc"), buzz, QStringLiteral("显示抢答时间差"), QStringLiteral("显示抢答时间差"), kSystemTab,
           {{"1", QStringLiteral("显示抢答时间差")}, {"0", QString()}});
    choice(QStringLiteral("combo_qdjgyx"), buzz, QStringLiteral("抢答结果音效模式"), QStringLiteral("抢答结果声音"), kSystemTab,
           {{"0", QStringLiteral("音效播放")}, {"1", QStringLiteral("中文语音播放")}, {"2", QStringLiteral("音效+中文语音播放")}});
    choice(QStringLiteral("combo_js"), buzz, QStringLiteral("记分屏是否同步显示计时"), QStringLiteral("使用记分屏计时"),
           kSystemTab, {{"1", QStringLiteral("使用")}, {"0", QStringLiteral("不使用")}});

    const QString timerTab = QStringLiteral("TabSheet4");
    choice(QStringLiteral("Combo_jskgs"), timer, QStringLiteral("显示个数"), QStringLiteral("显示计时框个数"), timerTab,
           numberChoices(1, 12));
    integer(QStringLiteral("ed_zjs_qssj"), timer, QStringLiteral("正计时时间"), QStringLiteral("正计时起始时间"), timerTab, true);
    integer(QStringLiteral("ed_djs_qssj"), timer, QStringLiteral("倒计时时间"), QStringLiteral("倒计时起始时间"), timerTab, true);
    choice(QStringLiteral("Combo_jsms"), timer, QStringLiteral("计时模式"), QStringLiteral("计时模式"), timerTab,
           {{"0", QStringLiteral("正计时")}, {"1", QStringLiteral("倒计时")}});
    for (int i = 1; i <= 12; ++i)
        text(QStringLiteral("ed_js_%1").arg(i), timer, QStringLiteral("%1号").arg(i),
             QStringLiteral("%1号计时框").arg(i), timerTab);

    // Every round gets the five countdowns and the sound start; e.g. round 3 also gets the point
    // step, the lock toggle and the rolling-sound toggle, while round 6 gets its own fields
    // instead of step and lock.
    for (int r = 1; r <= kRounds; ++r) {
        const QString sec = cfg::roundSection(r);
        const QString tab = roundTab(r);
        const QString group = QStringLiteral("第%1环节").arg(roundWord(r));
        for (const KindCountdown &k : kindCountdowns())
            integer(QStringLiteral("%1%2").arg(QLatin1String(k.prefix)).arg(r), sec, k.key, group + k.label, tab, true);
        integer(QStringLiteral("ed_djsyx%1").arg(r), sec, QStringLiteral("倒计时音效开始"), group + QStringLiteral("倒计时开始音效"),
                tab, true);
        if (r != 6) {
            integer(QStringLiteral("ed_fenshu%1").arg(r), sec, QStringLiteral("加减分值"), group + QStringLiteral("加减分数"), tab,
                    false);
            toggle(QStringLiteral("combo_djssd%1").arg(r), sec, QStringLiteral("倒计时固定"), group + QStringLiteral("锁定倒计时"),
                   tab, {{"1", QStringLiteral("锁定")}, {"0", QStringLiteral("不锁定")}});
        }
        if (r == 1 || r == 4 || r == 5 || r == 10)
            toggle(QStringLiteral("Combo_ctms%1").arg(r), sec, QStringLiteral("随机出题"), group + QStringLiteral("出题方式"), tab,
                   {{"1", QStringLiteral("随机出题")}, {"0", QStringLiteral("顺序出题")}});
        if (r == 3)
            toggle(QStringLiteral("combo_gdyx"), sec, QStringLiteral("滚动音效"), group + QStringLiteral("题号滚动音效"), tab,
                   {{"1", QStringLiteral("关闭")}, {"0", QStringLiteral("开启")}});
        if (r == 2 || r == 7 || r == 8 || r == 9) {
            // Round 8 has 56 tile captions, rounds 2, 7 and 9 have 25; round 2's choice control
            // name is spelled differently from the others.
            const int tiles = r == 8 ? 56 : 25;
            choice(r == 2 ? QStringLiteral("combo_tmgs2") : QStringLiteral("Combo_tmgs%1").arg(r), sec,
                   QStringLiteral("选择题目个数"), group + QStringLiteral("显示选择题目个数"), tab, numberChoices(1, tiles));
            for (int k = 1; k <= tiles; ++k)
                text(QStringLiteral("ed_%1_%2").arg(r).arg(k), sec, QStringLiteral("题目%1").arg(k),
                     group + QStringLiteral("选择题目%1").arg(k), tab);
        }
        if (r == 6) {
            choice(QStringLiteral("Combo_fzgs"), sec, QStringLiteral("选择分值个数"), group + QStringLiteral("分值个数"), tab,
                   numberChoices(2, 4));
            choice(QStringLiteral("combo_xstmgs"), sec, QStringLiteral("选择题目个数"), group + QStringLiteral("题目个数"), tab,
                   numberChoices(1, 25));
            choice(QStringLiteral("combo_fskxs"), sec, QStringLiteral("是否显示分数框"), group + QStringLiteral("左上角分数框"), tab,
                   {{"1", QStringLiteral("显示")}, {"0", QStringLiteral("不显示")}});
            choice(QStringLiteral("combo_xztmfs"), sec, QStringLiteral("风险题标志"), group + QStringLiteral("选择题目方式"), tab,
                   {{"0", QStringLiteral("先选分值再选题目")}, {"1", QStringLiteral("先选题目再选分值")}});
            // Titles, values and countdowns exist for value types 1..4, but tile captions below
            // only for types 1..3.
            for (int t = 1; t <= 4; ++t) {
                text(QStringLiteral("ed_bt%1").arg(t), sec, QStringLiteral("题目分值%1").arg(t),
                     group + QStringLiteral("选择分值类型标题%1").arg(t), tab);
                integer(QStringLiteral("ed_btfz%1").arg(t), sec, QStringLiteral("分值%1").arg(t),
                        group + QStringLiteral("分值类型%1的分值").arg(t), tab, false);
                integer(QStringLiteral("ed_fz%1djs").arg(t), sec, QStringLiteral("倒计时%1").arg(t),
                        group + QStringLiteral("分值类型%1的倒计时").arg(t), tab, true);
            }
            toggle(QStringLiteral("Check_fzdjs"), sec, QStringLiteral("使用分值对应倒计时"),
                   group + QStringLiteral("使用分值对应倒计时"), tab,
                   {{"1", QStringLiteral("使用分值对应倒计时")}, {"0", QString()}});
            // The keys come from round6TileKey(), e.g. t=2,k=12 → "题目132", so each control name
            // stays tied to the stored key layout.
            for (int t = 1; t <= 3; ++t)
                for (int k = 1; k <= 25; ++k)
                    text(QStringLiteral("ed_6_%1_%2").arg(t).arg(k), sec, cfg::round6TileKey(t, k),
                         group + QStringLiteral("分值类型%1选择题目%2").arg(t).arg(k), tab);
        }
    }

    for (int i = 1; i <= kTeams; ++i) {
        // The key is "N号"; load() drops the last character and uses N-1 as the index into the team
        // names, e.g. "3号" → index 2.
        FormField f{QStringLiteral("ed_xsmc%1").arg(i), kTeamsSection, QStringLiteral("%1号").arg(i), K::Text,
                    K::TeamNames, stationLabel(i).chopped(1), kSystemTab};
        add(std::move(f));
    }

    // Built after every add(); a repeated name would point to its last field.
    for (int i = 0; i < m_fields.size(); ++i)
        m_index.insert(m_fields.at(i).name, i);
}

const FormField *SettingsForm::field(const QString &name) const
{
    const auto it = m_index.constFind(name);
    // Unknown names give nullptr, which choiceIndex() and setChoiceIndex() treat as no field.
    return it == m_index.constEnd() ? nullptr : &m_fields.at(*it);
}

void SettingsForm::load(const Settings &settings, const QStringList &teamNames)
{
    m_values.clear();
    m_missing.clear();
    m_loadedNone.clear();
    // Each section's key list is read once per load and shared by all fields of that section; the
    // check for a missing key ignores case.
    QHash<QString, QStringList> keysOf;
    for (const FormField &f : m_fields) {
        if (f.store == FormField::Config) {
            auto it = keysOf.find(f.section);
            if (it == keysOf.end())
                it = keysOf.insert(f.section, settings.ini().keys(f.section));
            if (!it->contains(f.key, Qt::CaseInsensitive))
                m_missing.insert(f.name);
        }
        // A station beyond the list's end reads as an empty name rather than failing.
        QString v = f.store == FormField::TeamNames ? teamNames.value(f.key.chopped(1).toInt() - 1)
                                                    : settings.text(f.section, f.key);
        v = v.trimmed();
        // Both a blank and an exact "0" (after trimming) are recorded as none and shown blank.
        if (f.zeroIsBlank && (v.isEmpty() || v == QLatin1String("0"))) {
            m_loadedNone.insert(f.name);
            v.clear();
        }
        if (f.kind == FormField::Toggle)
            v = v == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
        else if (f.blankIsZero && v.isEmpty())
            v = QStringLiteral("0");
        m_values.insert(f.name, v);
    }
}

int SettingsForm::choiceIndex(const QString &name) const
{
    const FormField *f = field(name);
    if (!f)
        return -1;
    const QString v = value(name);
    // Exact comparison, so a value differing only by spaces from an item matches none and gives
    // -1.
    for (int i = 0; i < f->choices.size(); ++i)
        if (f->choices.at(i).value == v)
            return i;
    return -1;
}

void SettingsForm::setChoiceIndex(const QString &name, int index)
{
    const FormField *f = field(name);
    // An index outside the field's items is ignored and the value stays unchanged.
    if (f && index >= 0 && index < f->choices.size())
        setValue(name, f->choices.at(index).value);
}

std::optional<int> SettingsForm::teamFieldCount(const QString &text)
{
    // Only 1..kTeams is accepted, e.g. "0", "13" and "abc" give nullopt, "5" gives 5.
    const auto n = parseIntStrict(text);
    if (!n || *n < 1 || *n > kTeams)
        return std::nullopt;
    return n;
}

std::optional<FormProblem> SettingsForm::validate() const
{
    // Only integer fields are checked, in field order, and the first problem is returned with the
    // field's name so the screen can point at it; text and choice fields pass unchecked.
    for (const FormField &f : m_fields) {
        if (f.kind != FormField::Integer)
            continue;
        const QString v = value(f.name).trimmed();
        if (v.isEmpty()) {
            if (f.blankIsZero)
                continue;
            return FormProblem{f.name, QStringLiteral("“%1”没有填写，请填写一个整数!").arg(f.label)};
        }
        const auto n = parseIntStrict(v);
        if (!n)
            return FormProblem{f.name, QStringLiteral("“%1”的值“%2”不是整数，请检查!").arg(f.label, v)};
        if (f.nonNegative && *n < 0)
            return FormProblem{f.name, QStringLiteral("“%1”不能是负数，请检查!").arg(f.label)};
        if (f.maximum >= 0 && *n > f.maximum)
            return FormProblem{f.name, QStringLiteral("“%1”不能大于%2，请检查!").arg(f.label).arg(f.maximum)};
    }
    return std::nullopt;
}

QList<IniEntry> SettingsForm::configEntries() const
{
    QList<IniEntry> out;
    for (const FormField &f : m_fields) {
        if (f.store != FormField::Config)
            continue;
        QString v = value(f.name).trimmed();
        if (f.kind == FormField::Choice && choiceIndex(f.name) < 0)
            continue; // the stored value matches no item: leave it as it is
        if (f.kind == FormField::Integer && v.isEmpty() && f.blankIsZero)
            v = QStringLiteral("0");
        // A "0" for a key that was missing at load is not written, so e.g. an untouched toggle on
        // a file without its key leaves the key absent.
        if (v == QLatin1String("0") && m_missing.contains(f.name))
            continue;
        if (f.zeroIsBlank && v.isEmpty() && m_loadedNone.contains(f.name))
            continue; // still none: the stored "0", blank or missing key stays
        out.append({f.section, f.key, v});
    }
    return out;
}

QStringList SettingsForm::teamNames() const
{
    QStringList out;
    // Always kTeams names, blank ones included, so setTeamNames() replaces every station's name.
    for (int i = 1; i <= kTeams; ++i)
        out << value(QStringLiteral("ed_xsmc%1").arg(i)).trimmed();
    return out;
}

QStringList SettingsForm::roundNames() const
{
    QStringList out;
    for (int r = 1; r <= kRounds; ++r)
        out << value(QStringLiteral("ed_hjmc%1").arg(r)).trimmed();
    return out;
}

SettingsForm::SaveResult SettingsForm::save(Settings &settings, TeamNameStore &teams, RoundNameStore *rounds,
                                            const std::function<void(int)> &progress) const
{
    // Progress goes 10, 20, 50, 60, 100; a failure stops it at the last value reached.
    auto step = [&](int v) {
        if (progress)
            progress(v);
    };
    const QString failed = QStringLiteral("参数数据保存失败，请检查！");
    SaveResult result;
    // A validation problem returns before the bank or any file is touched, with the field set so
    // the caller can focus it.
    if (const auto problem = validate()) {
        result.message = problem->message;
        result.field = problem->field;
        return result;
    }
    step(10);
    // The bank first, inside a transaction that is only committed after both
    // files are in place: a bank that cannot be written stops the save before
    // any file changes.
    if (rounds && !rounds->apply(roundNames())) {
        result.message = failed + QStringLiteral("\n题库：") + rounds->lastError();
        return result;
    }
    step(20);
    // Both snapshots are taken after the bank step and before any file write, so restoring them
    // returns each file, or its absence, to the state before this save.
    bool configExisted = false, teamsExisted = false;
    const QByteArray configBefore = settings.snapshot(&configExisted);
    const QByteArray teamsBefore = teams.snapshot(&teamsExisted);
    // The config write is all or none, so on failure only the bank's transaction needs undoing.
    if (!settings.writeEntries(configEntries())) {
        if (rounds)
            rounds->rollback();
        result.message = failed + QLatin1Char('\n') + settings.lastError();
        return result;
    }
    step(50);
    // A failed restore is added to the message and marks undoFailed; result.ok stays false either
    // way.
    auto undoConfig = [&](QString &message) {
        if (!settings.restore(configBefore, configExisted)) {
            result.undoFailed = true;
            message += QStringLiteral("\nconfig.ini 无法恢复：") + settings.lastError();
        }
    };
    // The team file failed after config.ini changed: the bank is rolled back and config.ini
    // restored, while the team file is not restored here.
    if (!teams.setTeamNames(teamNames())) {
        QString message = failed + QLatin1Char('\n') + teams.lastError();
        if (rounds)
            rounds->rollback();
        undoConfig(message);
        result.message = message;
        return result;
    }
    step(60);
    // Committing is the last step; if it fails, both files are put back from their snapshots.
    if (rounds && !rounds->commit()) {
        QString message = failed + QStringLiteral("\n题库：") + rounds->lastError();
        undoConfig(message);
        if (!teams.restore(teamsBefore, teamsExisted)) {
            result.undoFailed = true;
            message += QStringLiteral("\nfenshu.ini 无法恢复：") + teams.lastError();
        }
        result.message = message;
        return result;
    }
    step(100);
    result.ok = true;
    result.message = QStringLiteral("参数数据已经成功保存！");
    return result;
}

QStringList SettingsForm::countdownFieldsOfRound(int round)
{
    QStringList out;
    // Gives the same names the constructor built, e.g. round 4 → "ed_xztdjs4" through
    // "ed_dmtdjs4".
    for (const KindCountdown &k : kindCountdowns())
        out << QStringLiteral("%1%2").arg(QLatin1String(k.prefix)).arg(round);
    return out;
}

std::optional<int> SettingsForm::presetSeconds(const QString &text, QString *message)
{
    // Positive whole seconds only: "0", "-5" and "" are rejected, and the message is written only
    // when message is not null.
    const auto n = parseIntStrict(text.trimmed());
    if (!n || *n < 1) {
        if (message)
            *message = QStringLiteral("倒计时时间“%1”不是正整数（秒），请检查!").arg(text.trimmed());
        return std::nullopt;
    }
    return n;
}

QStringList SettingsForm::rulesRoundChoices()
{
    // Index 0 is the overall rules and round r sits at index r, which rulesRoundKey() relies on.
    QStringList out{QStringLiteral("总体规则")};
    for (int r = 1; r <= kRounds; ++r)
        out << QStringLiteral("第%1环节").arg(roundWord(r));
    return out;
}

QStringList SettingsForm::rulesPageChoices()
{
    return {QStringLiteral("规则1"), QStringLiteral("规则2"), QStringLiteral("规则3")};
}

QString SettingsForm::rulesRoundKey(const QString &choice)
{
    // Overall rules give "0", round 3 gives "3"; unknown text gives an empty key.
    const int i = rulesRoundChoices().indexOf(choice.trimmed());
    return i < 0 ? QString() : QString::number(i);
}

QString SettingsForm::rulesPageKey(const QString &choice)
{
    const int i = rulesPageChoices().indexOf(choice.trimmed());
    // Pages are numbered from 1, e.g. "规则2" → "2".
    return i < 0 ? QString() : QString::number(i + 1);
}

std::optional<QString> SettingsForm::rulesPageProblem(const QString &roundChoice, const QString &pageChoice,
                                                      const QString &background, const QString &font,
                                                      const QString &colour)
{
    // Checks run in the form's order and only the first missing choice is reported; blank means
    // empty after trimming.
    if (rulesRoundKey(roundChoice).isEmpty())
        return QStringLiteral("环节名称没有选择，请检查！");
    if (rulesPageKey(pageChoice).isEmpty())
        return QStringLiteral("环节规则版面没有选择，请检查！");
    if (background.trimmed().isEmpty())
        return QStringLiteral("规则内容背景图片没有选择，请检查！");
    if (font.trimmed().isEmpty())
        return QStringLiteral("规则内容字体没有选择，请检查！");
    if (colour.trimmed().isEmpty())
        return QStringLiteral("规则内容字体颜色没有选择，请检查！");
    return std::nullopt;
}
