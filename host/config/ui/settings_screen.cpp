/*
 * Builds the settings screen, seven tabs of controls, and keeps every stored value in the
 * SettingsForm m_form rather than in the widgets. Each control is registered in m_controls under
 * the name of its form field, and the constructor connects it so that edits go into the form,
 * except while m_loading is set. onShow loads the form from the settings and the score file,
 * pushes it into the controls with showValues, and keeps a copy in m_shownForm, which
 * hasUnsavedChanges compares against. save first asks about round names that would take over
 * questions already in the bank, then hands the form, the score file and the bank to
 * SettingsForm::save. The countdown presets and the rules pages skip the form and read and write
 * the bank directly.
 */
#include "host/config/ui/settings_screen.h"
#include "common/ui/looks.h"

#include "common/text_codec.h"
#include "host/bank/bank.h"
#include "host/bank/contest_tables.h"
#include "host/show/score_file.h"
#include "host/kit/app_context.h"
#include "host/kit/dialogs.h"
#include "host/kit/fonts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// The sixteen standard colours of the colour list, as Windows colour values.
struct NamedColour {
    const char *name;
    qint32 value;
};
// Each entry becomes one item of the rules colour list: a swatch drawn from colorFromWin(value),
// the name as text, and the value as item data. selectColour looks items up by that data and
// appends any colour that is not in this table.
const NamedColour kColours[] = {
    {"黑色", 0},           {"褐红色", 128},       {"绿色", 32768},       {"橄榄色", 32896},
    {"藏青色", 8388608},   {"紫色", 8388736},     {"蓝绿色", 8421376},   {"灰色", 8421504},
    {"银色", 12632256},    {"红色", 255},         {"草绿色", 65280},     {"黄色", 65535},
    {"蓝色", 16711680},    {"紫红色", 16711935},  {"浅蓝色", 16776960},  {"白色", 16777215},
};

// Fills a 14×14 pixmap with the colour and outlines it in gray. drawRect(0, 0, 13, 13) covers
// pixels 0 through 13, so the outline stays inside the pixmap.
QIcon swatch(const QColor &c)
{
    QPixmap pm(14, 14);
    pm.fill(c);
    QPainter p(&pm);
    p.setPen(Qt::gray);
    p.drawRect(0, 0, 13, 13);
    return QIcon(pm);
}

// Entry i is the caption for countdownFieldsOfRound(r).at(i). The loops that use it index both
// lists with the same i, so the two lists must stay in the same order.
const QStringList kKindCaptions{QStringLiteral("选择题倒计时："), QStringLiteral("问答题倒计时："),
                                QStringLiteral("连线题倒计时："), QStringLiteral("图片题倒计时："),
                                QStringLiteral("多媒体题倒计时：")};

// Rules text as the bank keeps it: lines ended by CR LF, as a multi-line box returns it.
QString storedRulesText(const QString &plain)
{
    // An empty editor stays empty and gets no trailing line end.
    if (plain.isEmpty())
        return plain;
    QString t = plain;
    // Reduces existing CR LF pairs to LF first, so the next step cannot turn them into CR CR LF.
    // For example, "a\nb" becomes "a\r\nb\r\n".
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t + QLatin1String("\r\n");
}

// Undoes storedRulesText for the editor: "a\r\nb\r\n" becomes "a\nb". Only one trailing newline is
// removed, so "a\n" stored as "a\r\n\r\n" comes back as "a\n".
QString editorText(const QString &stored)
{
    QString t = stored;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t;
}
} // namespace

SettingsScreen::SettingsScreen(AppContext &ctx, QWidget *parent)
    : ShowScreen(ctx, ScreenId::Settings, QStringLiteral("参数设置"), parent), m_ctx(ctx)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(13);
    setFont(f);

    // The tab widget and the buttons below it use fixed pixel geometry instead of a layout.
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    tabs->setGeometry(4, 4, 1016, 718);
    // The object name given to each page is what a FormField's tab holds, and focusField finds the
    // page by that name.
    auto addTab = [&](QWidget *page, const char *name, const char *caption) {
        page->setObjectName(QLatin1String(name));
        tabs->addTab(page, QString::fromUtf8(caption));
    };
    addTab(buildSystemTab(), "show_xtcssz", "系统参数设置");
    addTab(buildRounds1to5Tab(), "show_hj6cssz", "第1-5环节参数设置");
    addTab(buildRound6Tab(), "TabSheet1", "第6环节参数设置");
    addTab(buildRounds7910Tab(), "TabSheet2", "第7/9/10环节参数设置");
    addTab(buildRound8Tab(), "TabSheet3", "第8环节参数设置");
    addTab(buildTimerTab(), "TabSheet4", "计时控制设置");
    addTab(buildRulesTab(), "TabSheet5", "环节规则设置");
    // This needs screensHint, which buildSystemTab creates, so it must come after the tabs are
    // built.
    showScreens(); // again on every show: a projector may be plugged in meanwhile

    // The progress bar is shown only while save runs. The form's save callback sets its value.
    progressBar = new QProgressBar(this);
    progressBar->setObjectName(QStringLiteral("Bar1"));
    progressBar->setGeometry(12, 734, 600, 22);
    progressBar->setRange(0, 100);
    progressBar->hide();
    saveButton = new QPushButton(QStringLiteral("保 存"), this);
    saveButton->setObjectName(QStringLiteral("Button1"));
    saveButton->setGeometry(770, 730, 110, 32);
    cancelButton = new QPushButton(QStringLiteral("取 消"), this);
    cancelButton->setObjectName(QStringLiteral("Button2"));
    cancelButton->setGeometry(896, 730, 110, 32);
    connect(saveButton, &QPushButton::clicked, this, &SettingsScreen::save);
    connect(cancelButton, &QPushButton::clicked, this, &SettingsScreen::cancel);

    // Every edit goes straight into the form; the form is what a save writes.
    for (const FormField &fld : m_form.fields()) {
        // The build functions registered each control under its field name. A field without a
        // control fails the assertion in debug builds and is skipped otherwise.
        QWidget *w = m_controls.value(fld.name);
        Q_ASSERT_X(w, "SettingsScreen", qPrintable(fld.name));
        if (!w)
            continue;
        const QString name = fld.name;
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            // textChanged also fires on setText. This is how values set by code, such as
            // setAllTimes or checkScoreField, reach the form. m_loading stops showValues from
            // writing loaded text back.
            connect(e, &QLineEdit::textChanged, this, [this, name](const QString &t) {
                if (!m_loading)
                    m_form.setValue(name, t);
            });
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            // Items are added in the order of the field's choices, so a combo index is the choice
            // index that setChoiceIndex takes.
            for (const FormChoice &ch : fld.choices)
                c->addItem(ch.text);
            connect(c, &QComboBox::currentIndexChanged, this, [this, name](int i) {
                // i >= 0 skips the -1 that appears when showValues shows a stored value that
                // matches no item.
                if (!m_loading && i >= 0)
                    m_form.setChoiceIndex(name, i);
            });
        } else if (auto *b = qobject_cast<QCheckBox *>(w)) {
            // A Toggle field maps checked to choice 0 and unchecked to choice 1, the same mapping
            // showValues uses.
            connect(b, &QCheckBox::toggled, this, [this, name](bool on) {
                if (!m_loading)
                    m_form.setChoiceIndex(name, on ? 0 : 1);
            });
        }
        // For radio fields, m_controls holds only the first radio, which matches none of the casts
        // above. The group's button ids are the choice indexes. idToggled fires for the button
        // switched off as well as the one switched on, so only the "on" signal is stored.
        if (QButtonGroup *g = m_radioGroups.value(name))
            connect(g, &QButtonGroup::idToggled, this, [this, name](int id, bool on) {
                if (!m_loading && on)
                    m_form.setChoiceIndex(name, id);
            });
    }
    // Changing the team count shows or hides the team-name fields at once, while the user picks
    // it.
    auto *teams = qobject_cast<QComboBox *>(control(QStringLiteral("combo_xsgs")));
    connect(teams, &QComboBox::currentTextChanged, this, &SettingsScreen::showTeamFields);
    // The two score fields are checked when the user leaves them: a blank becomes "0", and a
    // non-integer gets a warning.
    for (const char *name : {"ed_jcfz", "ed_qdms"}) {
        auto *e = qobject_cast<QLineEdit *>(control(QLatin1String(name)));
        connect(e, &QLineEdit::editingFinished, this, [this, e] { checkScoreField(e); });
    }
}

// ---------------------------------------------------------------- building

QLineEdit *SettingsScreen::edit(const QString &name, int width)
{
    // The control is registered under its object name. A second control with the same name would
    // replace the first in m_controls. A width of 0 or less leaves the width to the layout.
    auto *e = new QLineEdit;
    e->setObjectName(name);
    if (width > 0)
        e->setFixedWidth(width);
    m_controls.insert(name, e);
    return e;
}

QComboBox *SettingsScreen::combo(const QString &name, int width)
{
    auto *c = new QComboBox;
    c->setObjectName(name);
    if (width > 0)
        c->setFixedWidth(width);
    c->setMaxVisibleItems(16);
    m_controls.insert(name, c);
    return c;
}

QCheckBox *SettingsScreen::checkBox(const QString &name, const QString &caption)
{
    auto *b = new QCheckBox(caption);
    b->setObjectName(name);
    m_controls.insert(name, b);
    return b;
}

void SettingsScreen::addRow(QGridLayout *grid, int row, int column, const QString &caption, QWidget *w,
                            const QString &unit)
{
    // Puts the caption in the given column and the control in the next one. When there is a unit,
    // the control and the unit label share a box with a trailing stretch, so the control keeps its
    // fixed width on the left.
    auto *label = new QLabel(caption);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(label, row, column);
    if (unit.isEmpty()) {
        grid->addWidget(w, row, column + 1, Qt::AlignLeft);
        return;
    }
    auto *box = new QWidget;
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    h->addWidget(w);
    h->addWidget(new QLabel(unit));
    h->addStretch();
    grid->addWidget(box, row, column + 1);
}

QWidget *SettingsScreen::buildSystemTab()
{
    auto *page = new QWidget;
    // Three columns stretched 5:3:4: system, buzzer and scoring settings; team names; round names
    // with devices and OSC.
    auto *columns = new QHBoxLayout(page);
    columns->setContentsMargins(8, 8, 8, 8);

    auto *left = new QVBoxLayout;
    auto *system = new QGroupBox(QStringLiteral("系统参数设置："));
    auto *sg = new QGridLayout(system);
    addRow(sg, 0, 0, QStringLiteral("通讯端口："), combo(QStringLiteral("combo_tongxun"), 70));
    addRow(sg, 1, 0, QStringLiteral("基础分值："), edit(QStringLiteral("ed_jcfz"), 70), QStringLiteral("分"));
    addRow(sg, 2, 0, QStringLiteral("显示屏幕下方分数栏："), combo(QStringLiteral("combo_fsl")));
    addRow(sg, 3, 0, QStringLiteral("抢答窗口显示时间："), edit(QStringLiteral("ed_qdms"), 70), QStringLiteral("秒"));
    addRow(sg, 4, 0, QStringLiteral("使用记分屏计时："), combo(QStringLiteral("combo_js")));
    addRow(sg, 5, 0, QStringLiteral("控制台："), combo(QStringLiteral("combo_kzt")));
    left->addWidget(system);

    // Builds a radio group for an already-defined form field. Each radio's caption is the field's
    // choice at the same index, and its button id is that index, so the field needs at least as
    // many choices as there are object names. Only the first radio goes into m_controls, which
    // gives the constructor's check and focusField a widget to use.
    auto radios = [&](const QString &field, const QStringList &objectNames, QVBoxLayout *into) {
        auto *group = new QButtonGroup(this);
        const FormField *f = m_form.field(field);
        for (int i = 0; i < objectNames.size(); ++i) {
            auto *r = new QRadioButton(f->choices.at(i).text);
            r->setObjectName(objectNames.at(i));
            group->addButton(r, i);
            into->addWidget(r);
            if (i == 0)
                m_controls.insert(field, r);
        }
        m_radioGroups.insert(field, group);
    };
    auto *buzz = new QGroupBox(QStringLiteral("抢答模式设置"));
    auto *bv = new QVBoxLayout(buzz);
    radios(QStringLiteral("check_qd"), {QStringLiteral("check_1"), QStringLiteral("check_3"), QStringLiteral("check_4"),
                                        QStringLiteral("check_5")},
           bv);
    bv->addWidget(checkBox(QStringLiteral("Check_qd1"), QStringLiteral("抢答隐藏题目")));
    QCheckBox *lead = checkBox(QStringLiteral("Check_qdsjc"), QStringLiteral("显示抢答时间差（抢答成功的队名下显示领先多少秒）"));
    bv->addWidget(lead);
    auto *sound = new QHBoxLayout;
    sound->addWidget(new QLabel(QStringLiteral("抢答结果声音：")));
    sound->addWidget(combo(QStringLiteral("combo_qdjgyx"), 160));
    sound->addStretch();
    bv->addLayout(sound);
    left->addWidget(buzz);
    auto *scoring = new QGroupBox(QStringLiteral("记分模式设置"));
    auto *jv = new QVBoxLayout(scoring);
    radios(QStringLiteral("jf_check"), {QStringLiteral("jf_check_1"), QStringLiteral("jf_check_2"), QStringLiteral("jf_check_3")},
           jv);
    left->addWidget(scoring);
    left->addStretch();
    columns->addLayout(left, 5);

    auto *teams = new QGroupBox(QStringLiteral("选手设置"));
    auto *tg = new QGridLayout(teams);
    addRow(tg, 0, 0, QStringLiteral("选手个数："), combo(QStringLiteral("combo_xsgs"), 70));
    // Twelve team edits, ed_xsmc1..ed_xsmc12. Their labels are kept in m_teamLabels in the same
    // order, and showTeamFields reaches them with index i - 1.
    for (int i = 1; i <= SettingsForm::kTeams; ++i) {
        auto *label = new QLabel(SettingsForm::stationLabel(i));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        tg->addWidget(label, i, 0);
        tg->addWidget(edit(QStringLiteral("ed_xsmc%1").arg(i), 150), i, 1);
        m_teamLabels << label;
    }
    // The stretch row after the last station keeps the fields packed at the top.
    tg->setRowStretch(SettingsForm::kTeams + 1, 1);
    columns->addWidget(teams, 3);

    auto *rounds = new QGroupBox(QStringLiteral("环节设置"));
    auto *rg = new QGridLayout(rounds);
    for (int r = 1; r <= SettingsForm::kRounds; ++r) {
        // Each round gets a name edit in columns 0–1 and a shortcut combo in columns 2–3.
        addRow(rg, r - 1, 0, QStringLiteral("第%1环节：").arg(SettingsForm::roundWord(r)),
               edit(QStringLiteral("ed_hjmc%1").arg(r), 170));
        addRow(rg, r - 1, 2, QStringLiteral("快捷键："), combo(QStringLiteral("combo_kjj%1").arg(r), 70));
    }
    rg->setRowStretch(SettingsForm::kRounds, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(rounds, 1);

    // The wired buzzer box and the projector.
    auto *devices = new QGroupBox(QStringLiteral("设备设置"));
    auto *dg = new QGridLayout(devices);
    QLineEdit *device = edit(QStringLiteral("ed_cksb"), 170);
    device->setPlaceholderText(QStringLiteral("不使用有线抢答器"));
    device->setToolTip(QStringLiteral("有线抢答器的串口设备，例如 /dev/ttyUSB0；留空：不使用有线抢答器"));
    addRow(dg, 0, 0, QStringLiteral("有线抢答器串口设备："), device);
    QLineEdit *projector = edit(QStringLiteral("ed_typm"), 170);
    projector->setPlaceholderText(QStringLiteral("自动"));
    projector->setToolTip(QStringLiteral("比赛画面显示在哪个屏幕：屏幕名称（如 HDMI-1）或序号（从 1 起）；"
                                         "留空：主屏幕以外最大的屏幕"));
    addRow(dg, 1, 0, QStringLiteral("投影屏幕："), projector);
    // Plain text format, so screen names that look like markup are shown as written.
    screensHint = new QLabel;
    screensHint->setObjectName(QStringLiteral("lab_typm"));
    screensHint->setTextFormat(Qt::PlainText);
    screensHint->setStyleSheet(looks::sheet(Look::SettingsScreensHint));
    dg->addWidget(screensHint, 2, 0, 1, 2);
    right->addWidget(devices);

    // Show control over OSC: lighting desks, video mixers and button decks.
    auto *external = new QGroupBox(QStringLiteral("外部控制（OSC）"));
    external->setObjectName(QStringLiteral("group_osc"));
    auto *eg = new QGridLayout(external);
    QLineEdit *targets = edit(QStringLiteral("ed_oscfs"), 240);
    targets->setPlaceholderText(QStringLiteral("不发送"));
    targets->setToolTip(QStringLiteral("灯光台、导播或按键面板的地址:端口，多个用逗号隔开，例如 192.168.1.20:7000, 127.0.0.1:9000；"
                                       "留空：不发送"));
    addRow(eg, 0, 0, QStringLiteral("OSC发送目标："), targets);
    QLineEdit *port = edit(QStringLiteral("ed_oscjs"), 70);
    port->setToolTip(QStringLiteral("接收外部命令的UDP端口，例如 9010；0：不接收"));
    addRow(eg, 1, 0, QStringLiteral("OSC接收端口："), port, QStringLiteral("0：不接收"));
    QLineEdit *allowed = edit(QStringLiteral("ed_oscyx"), 240);
    allowed->setPlaceholderText(QStringLiteral("127.0.0.1"));
    allowed->setToolTip(QStringLiteral("只接收这些地址发来的命令，多个用逗号隔开，也可写网段如 192.168.1.0/24；"
                                       "留空：只有本机"));
    addRow(eg, 2, 0, QStringLiteral("OSC允许地址："), allowed);
    right->addWidget(external);
    columns->addLayout(right, 4);
    return page;
}

// Creates count edits named prefix followed by k, for k from 1, laid out row by row. With 5
// columns, k = 7 lands in row 1, column 1. Each edit goes through edit(), so it is a form control
// like any other.
QWidget *SettingsScreen::tileGrid(const QString &prefix, int count, int columns, QWidget *parent, int width)
{
    auto *box = new QWidget(parent);
    auto *g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(3);
    g->setVerticalSpacing(3);
    for (int k = 1; k <= count; ++k) {
        auto *e = edit(prefix + QString::number(k), width);
        e->setToolTip(QStringLiteral("第%1个选择题目").arg(k));
        e->setPlaceholderText(QString::number(k));
        g->addWidget(e, (k - 1) / columns, (k - 1) % columns);
    }
    return box;
}

// The controls every round group has: the five countdowns, "统一设置时间", and
// (but round 6) the points and the countdown lock; then the round's own ones.
QGroupBox *SettingsScreen::roundGroup(int r, QWidget *parent)
{
    auto *group = new QGroupBox(QStringLiteral("第%1环节参数设置：").arg(SettingsForm::roundWord(r)), parent);
    auto *g = new QGridLayout(group);
    g->setVerticalSpacing(3);
    const QStringList fields = SettingsForm::countdownFieldsOfRound(r);
    int row = 0;
    for (int i = 0; i < fields.size(); ++i)
        addRow(g, row++, 0, kKindCaptions.at(i), edit(fields.at(i), 50), QStringLiteral("秒"));
    // Removed from m_controls, but findChild can still find it by object name, and that is how
    // setAllTimes and showValues reach it.
    auto *all = edit(QStringLiteral("ed_tongyitime%1").arg(r), 50);
    m_controls.remove(all->objectName()); // a helper, not a stored value
    all->setToolTip(QStringLiteral("填入的时间同时设为本环节五种题型的倒计时"));
    // textEdited fires only when the user types, never on setText or clear. So the "0" put in on
    // leaving, or the clear in showValues, never overwrites the five countdowns.
    connect(all, &QLineEdit::textEdited, this, [this, r] { setAllTimes(r); });
    // setAllTimes ignores a blank field, so clearing it while typing leaves the countdowns
    // unchanged. A blank field becomes "0" only once it is left.
    connect(all, &QLineEdit::editingFinished, this, [all] {
        if (all->text().trimmed().isEmpty())
            all->setText(QStringLiteral("0"));
    });
    addRow(g, row++, 0, QStringLiteral("统一设置时间："), all, QStringLiteral("秒"));
    // Round 6 has no points field and no countdown lock, in this group or in its own tab.
    if (r != 6)
        addRow(g, row++, 0, QStringLiteral("加减分数："), edit(QStringLiteral("ed_fenshu%1").arg(r), 50), QStringLiteral("分"));
    addRow(g, row++, 0, QStringLiteral("倒计时开始音效："), edit(QStringLiteral("ed_djsyx%1").arg(r), 50), QStringLiteral("秒"));
    if (r != 6)
        addRow(g, row++, 0, QStringLiteral("锁定倒计时："), combo(QStringLiteral("combo_djssd%1").arg(r), 80));
    // Only rounds 1, 4, 5 and 10 have the question-order combo, and only round 3 has the
    // number-scroll sound.
    if (r == 1 || r == 4 || r == 5 || r == 10)
        addRow(g, row++, 0, QStringLiteral("出题方式："), combo(QStringLiteral("Combo_ctms%1").arg(r), 90));
    if (r == 3)
        addRow(g, row++, 0, QStringLiteral("题号滚动音效："), combo(QStringLiteral("combo_gdyx"), 80));
    g->setRowStretch(row, 1);
    return group;
}

QWidget *SettingsScreen::buildRounds1to5Tab()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(6, 6, 6, 6);
    auto *top = new QHBoxLayout;
    // Rounds 1, 3, 4 and 5 go across the top. Round 2 goes below, next to its 25 tile names
    // ed_2_1..ed_2_25.
    for (int r : {1, 3, 4, 5})
        top->addWidget(roundGroup(r, page));
    v->addLayout(top);
    auto *bottom = new QHBoxLayout;
    QGroupBox *r2 = roundGroup(2, page);
    bottom->addWidget(r2);
    auto *tiles = new QGroupBox(QStringLiteral("第二环节（选择题目汉字或者数字）"), page);
    auto *tv = new QVBoxLayout(tiles);
    auto *count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("显示选择题目个数：")));
    count->addWidget(combo(QStringLiteral("combo_tmgs2"), 70));
    count->addStretch();
    tv->addLayout(count);
    tv->addWidget(tileGrid(QStringLiteral("ed_2_"), 25, 5, tiles));
    tv->addStretch();
    bottom->addWidget(tiles);
    bottom->addStretch();
    v->addLayout(bottom);
    return page;
}

QWidget *SettingsScreen::buildRound6Tab()
{
    auto *page = new QWidget;
    auto *h = new QHBoxLayout(page);
    h->setContentsMargins(6, 6, 6, 6);
    auto *main = new QGroupBox(QStringLiteral("第六环节参数设置："), page);
    auto *mv = new QVBoxLayout(main);
    auto *values = new QGridLayout;
    values->setVerticalSpacing(3);
    // Four score types, each with a title (ed_bt), a score (ed_btfz) and a countdown (ed_fz…djs)
    // on one row.
    for (int t = 1; t <= 4; ++t) {
        addRow(values, t - 1, 0, QStringLiteral("选择分值类型标题%1：").arg(t), edit(QStringLiteral("ed_bt%1").arg(t), 120));
        addRow(values, t - 1, 2, QStringLiteral("分值："), edit(QStringLiteral("ed_btfz%1").arg(t), 50), QStringLiteral("分"));
        addRow(values, t - 1, 4, QStringLiteral("倒计时："), edit(QStringLiteral("ed_fz%1djs").arg(t), 50), QStringLiteral("秒"));
    }
    mv->addLayout(values);
    auto *options = new QGridLayout;
    addRow(options, 0, 0, QStringLiteral("分值个数："), combo(QStringLiteral("Combo_fzgs"), 60));
    addRow(options, 0, 2, QStringLiteral("题目个数："), combo(QStringLiteral("combo_xstmgs"), 60));
    addRow(options, 0, 4, QStringLiteral("左上角分数框："), combo(QStringLiteral("combo_fskxs"), 80));
    addRow(options, 1, 0, QStringLiteral("选择题目方式："), combo(QStringLiteral("combo_xztmfs"), 150));
    options->addWidget(checkBox(QStringLiteral("Check_fzdjs"), QStringLiteral("使用分值对应倒计时")), 1, 2, 1, 3);
    mv->addLayout(options);
    auto *tileRow = new QHBoxLayout;
    // Three tile grids of 25 names each, ed_6_1_k..ed_6_3_k, one for each of the first three score
    // types.
    for (int t = 1; t <= 3; ++t) {
        auto *tg = new QGroupBox(QStringLiteral("分值类型%1（选择题目汉字或者数字）").arg(t), main);
        auto *tl = new QVBoxLayout(tg);
        tl->addWidget(tileGrid(QStringLiteral("ed_6_%1_").arg(t), 25, 5, tg, 38));
        tileRow->addWidget(tg);
    }
    mv->addLayout(tileRow);
    mv->addStretch();
    h->addWidget(main, 1);

    // Round 6's countdowns have their own group.
    auto *times = new QGroupBox(QStringLiteral("时间参数设置："), page);
    auto *tg = new QGridLayout(times);
    const QStringList fields = SettingsForm::countdownFieldsOfRound(6);
    for (int i = 0; i < fields.size(); ++i)
        addRow(tg, i, 0, kKindCaptions.at(i), edit(fields.at(i), 50), QStringLiteral("秒"));
    auto *all = edit(QStringLiteral("ed_tongyitime6"), 50);
    m_controls.remove(all->objectName());
    connect(all, &QLineEdit::textEdited, this, [this] { setAllTimes(6); });
    connect(all, &QLineEdit::editingFinished, this, [all] {
        if (all->text().trimmed().isEmpty())
            all->setText(QStringLiteral("0"));
    });
    addRow(tg, 5, 0, QStringLiteral("统一设置时间："), all, QStringLiteral("秒"));
    addRow(tg, 6, 0, QStringLiteral("倒计时开始音效："), edit(QStringLiteral("ed_djsyx6"), 50), QStringLiteral("秒"));
    tg->setRowStretch(7, 1);
    times->setFixedWidth(215);
    h->addWidget(times);
    return page;
}

QWidget *SettingsScreen::buildRounds7910Tab()
{
    auto *page = new QWidget;
    auto *h = new QHBoxLayout(page);
    h->setContentsMargins(6, 6, 6, 6);
    // Rounds 7 and 9 take the shared round group and add their question-count combo and tile grid
    // to the group's own grid, with the tiles spanning both columns.
    for (int r : {7, 9}) {
        auto *col = new QVBoxLayout;
        QGroupBox *g = roundGroup(r, page);
        auto *gl = static_cast<QGridLayout *>(g->layout());
        const int row = gl->rowCount();
        addRow(gl, row, 0, QStringLiteral("显示选择题目个数："), combo(QStringLiteral("Combo_tmgs%1").arg(r), 70));
        auto *tiles = new QGroupBox(QStringLiteral("（选择题目汉字或者数字）"), g);
        auto *tl = new QVBoxLayout(tiles);
        tl->addWidget(tileGrid(QStringLiteral("ed_%1_").arg(r), 25, 5, tiles));
        gl->addWidget(tiles, row + 1, 0, 1, 2);
        gl->setRowStretch(row + 2, 1);
        col->addWidget(g);
        h->addLayout(col);
    }
    // Round 10 has no tile names, only the shared group.
    h->addWidget(roundGroup(10, page), 0, Qt::AlignTop);
    h->addStretch();
    return page;
}

QWidget *SettingsScreen::buildRound8Tab()
{
    auto *page = new QWidget;
    auto *h = new QHBoxLayout(page);
    h->setContentsMargins(6, 6, 6, 6);
    QGroupBox *g = roundGroup(8, page);
    auto *gl = static_cast<QGridLayout *>(g->layout());
    addRow(gl, gl->rowCount(), 0, QStringLiteral("显示选择题目个数："), combo(QStringLiteral("Combo_tmgs8"), 70));
    h->addWidget(g, 0, Qt::AlignTop);
    auto *tiles = new QGroupBox(QStringLiteral("第八环节（选择题目汉字或者数字）"), page);
    auto *tl = new QVBoxLayout(tiles);
    // 56 tile names in 8 columns, which gives 7 rows.
    tl->addWidget(tileGrid(QStringLiteral("ed_8_"), 56, 8, tiles));
    tl->addStretch();
    h->addWidget(tiles, 0, Qt::AlignTop);
    h->addStretch();
    return page;
}

QWidget *SettingsScreen::buildTimerTab()
{
    auto *page = new QWidget;
    auto *h = new QHBoxLayout(page);
    h->setContentsMargins(8, 8, 8, 8);

    auto *m = new QGroupBox(QStringLiteral("“M”键大窗口倒计时设置"), page);
    auto *mg = new QGridLayout(m);
    // The preset list and its edit are not form fields. addPreset and deletePreset write the bank
    // at once, and Save does not touch them.
    presetList = new QListWidget(m);
    presetList->setObjectName(QStringLiteral("ListBox1"));
    presetList->setFixedWidth(160);
    mg->addWidget(presetList, 0, 0, 4, 1);
    presetEdit = new QLineEdit(m);
    presetEdit->setObjectName(QStringLiteral("ed_djs"));
    presetEdit->setFixedWidth(80);
    presetEdit->setPlaceholderText(QStringLiteral("秒"));
    mg->addWidget(presetEdit, 0, 1);
    addPresetButton = new QPushButton(QStringLiteral("增加"), m);
    addPresetButton->setObjectName(QStringLiteral("Button25"));
    deletePresetButton = new QPushButton(QStringLiteral("删除"), m);
    deletePresetButton->setObjectName(QStringLiteral("Button26"));
    mg->addWidget(addPresetButton, 1, 1);
    mg->addWidget(deletePresetButton, 2, 1);
    mg->setRowStretch(3, 1);
    connect(addPresetButton, &QPushButton::clicked, this, &SettingsScreen::addPreset);
    connect(deletePresetButton, &QPushButton::clicked, this, &SettingsScreen::deletePreset);
    m->setFixedHeight(420);
    h->addWidget(m, 0, Qt::AlignTop);

    auto *b = new QGroupBox(QStringLiteral("“B”键单个计时控制设置"), page);
    auto *bg = new QGridLayout(b);
    addRow(bg, 0, 0, QStringLiteral("显示计时框个数："), combo(QStringLiteral("Combo_jskgs"), 70));
    addRow(bg, 1, 0, QStringLiteral("计时模式："), combo(QStringLiteral("Combo_jsms"), 90));
    addRow(bg, 2, 0, QStringLiteral("正计时起始时间："), edit(QStringLiteral("ed_zjs_qssj"), 70), QStringLiteral("秒"));
    addRow(bg, 3, 0, QStringLiteral("倒计时起始时间："), edit(QStringLiteral("ed_djs_qssj"), 70), QStringLiteral("秒"));
    auto *captions = new QGroupBox(QStringLiteral("计时框标题"), b);
    auto *cg = new QGridLayout(captions);
    // Twelve caption edits in two columns of six: i = 7 goes to row 0, grid column 2.
    for (int i = 1; i <= 12; ++i)
        addRow(cg, (i - 1) % 6, (i - 1) / 6 * 2, QStringLiteral("%1号：").arg(i), edit(QStringLiteral("ed_js_%1").arg(i), 110));
    bg->addWidget(captions, 4, 0, 1, 2);
    // Created directly rather than through checkBox, so it is not in m_controls.
    stationKeysBox = new QCheckBox(QStringLiteral("(每个台的按键可以控制此台的计时,1号控制1号.... )"), b);
    stationKeysBox->setObjectName(QStringLiteral("CheckBox1"));
    bg->addWidget(stationKeysBox, 5, 0, 1, 2);
    bg->setRowStretch(6, 1);
    h->addWidget(b, 0, Qt::AlignTop);
    h->addStretch();
    return page;
}

QWidget *SettingsScreen::buildRulesTab()
{
    auto *page = new QWidget;
    auto *bar = new QWidget(page);
    bar->setGeometry(0, 0, 1010, 40);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(8, 4, 8, 4);
    h->addWidget(new QLabel(QStringLiteral("环节名称：")));
    rulesRoundCombo = new QComboBox;
    rulesRoundCombo->setObjectName(QStringLiteral("combo_hjmc"));
    // Both rule combos start with no selection, so a page has to be picked on purpose before
    // choosePage or saveRulesPage will act.
    rulesRoundCombo->addItems(SettingsForm::rulesRoundChoices());
    rulesRoundCombo->setMaxVisibleItems(11);
    rulesRoundCombo->setCurrentIndex(-1);
    h->addWidget(rulesRoundCombo);
    h->addWidget(new QLabel(QStringLiteral("规则版面：")));
    rulesPageCombo = new QComboBox;
    rulesPageCombo->setObjectName(QStringLiteral("combo_hjbm"));
    rulesPageCombo->addItems(SettingsForm::rulesPageChoices());
    rulesPageCombo->setCurrentIndex(-1);
    h->addWidget(rulesPageCombo);
    backgroundButton = new QPushButton(QStringLiteral("选择背景图"));
    backgroundButton->setObjectName(QStringLiteral("Button3"));
    h->addWidget(backgroundButton);
    h->addWidget(new QLabel(QStringLiteral("字体：")));
    rulesFontCombo = new QComboBox;
    rulesFontCombo->setObjectName(QStringLiteral("combo_font"));
    rulesFontCombo->setFixedWidth(170);
    h->addWidget(rulesFontCombo);
    h->addWidget(new QLabel(QStringLiteral("颜色：")));
    rulesColourCombo = new QComboBox;
    rulesColourCombo->setObjectName(QStringLiteral("combo_color"));
    rulesColourCombo->setFixedWidth(110);
    rulesColourCombo->setMaxVisibleItems(17);
    for (const NamedColour &c : kColours)
        rulesColourCombo->addItem(swatch(colorFromWin(c.value)), QString::fromUtf8(c.name), c.value);
    h->addWidget(rulesColourCombo);
    h->addWidget(new QLabel(QStringLiteral("大小：")));
    rulesSizeBox = new QSpinBox;
    rulesSizeBox->setObjectName(QStringLiteral("ed_size"));
    // The same 1..150 range that choosePage checks before taking a stored size.
    rulesSizeBox->setRange(1, 150);
    h->addWidget(rulesSizeBox);
    // Hidden but kept: the shadow width is read from a stored page when it is 1..5 and written
    // back as yinying. It defaults to 2.
    rulesShadowBox = new QSpinBox(page);
    rulesShadowBox->setObjectName(QStringLiteral("ed_yy"));
    rulesShadowBox->setRange(1, 5);
    rulesShadowBox->setValue(2);
    rulesShadowBox->hide();
    saveRulesButton = new QPushButton(QStringLiteral("保存规则"));
    saveRulesButton->setObjectName(QStringLiteral("Button4"));
    h->addWidget(saveRulesButton);
    h->addStretch();

    // The preview: the background picture fills the panel and the text editor
    // lies over it, transparent, where the rules screen shows the text.
    auto *preview = new QWidget(page);
    preview->setObjectName(QStringLiteral("Panel_gz"));
    preview->setGeometry(0, 42, 1010, 644);
    preview->setAutoFillBackground(true);
    QPalette pp = preview->palette();
    pp.setColor(QPalette::Window, QColor(20, 30, 60));
    preview->setPalette(pp);
    rulesBackground = new QLabel(preview);
    rulesBackground->setObjectName(QStringLiteral("Image_gzbj"));
    rulesBackground->setGeometry(preview->rect());
    rulesBackground->setScaledContents(true);
    rulesEditor = new QTextEdit(preview);
    rulesEditor->setObjectName(QStringLiteral("RichEdit1"));
    rulesEditor->setGeometry(80, 8, 865, 628);
    rulesEditor->setAcceptRichText(false);
    rulesEditor->setFrameShape(QFrame::NoFrame);
    rulesEditor->setAttribute(Qt::WA_TranslucentBackground);
    rulesEditor->viewport()->setAutoFillBackground(false);
    rulesEditor->setStyleSheet(looks::sheet(Look::SettingsRulesEditor));

    // Picking a round clears the page choice, so the editor never shows a page the combos no
    // longer name. activated fires only on user choice, so the resets to -1 in saveRulesPage do
    // not trigger this.
    connect(rulesRoundCombo, &QComboBox::activated, this, [this] { rulesPageCombo->setCurrentIndex(-1); });
    connect(rulesPageCombo, &QComboBox::activated, this, &SettingsScreen::choosePage);
    connect(backgroundButton, &QPushButton::clicked, this, &SettingsScreen::chooseBackground);
    connect(saveRulesButton, &QPushButton::clicked, this, &SettingsScreen::saveRulesPage);
    // Font, colour and size changes restyle the editor as soon as they are made.
    connect(rulesFontCombo, &QComboBox::currentIndexChanged, this, &SettingsScreen::applyRulesFont);
    connect(rulesColourCombo, &QComboBox::currentIndexChanged, this, &SettingsScreen::applyRulesFont);
    connect(rulesSizeBox, &QSpinBox::valueChanged, this, &SettingsScreen::applyRulesFont);
    return page;
}

// ---------------------------------------------------------------- show

void SettingsScreen::paintBackground(QPainter &p) { p.fillRect(rect(), QColor(236, 233, 216)); }

bool SettingsScreen::onShow()
{
    // Resets the transient parts first: progress bar, preset edit, font list and editor size. The
    // size of 20 applies until a page is loaded.
    placeOnStage();
    progressBar->hide();
    presetEdit->clear();
    fillFontCombo();
    rulesSizeBox->setValue(20);
    applyRulesFont();
    tabs->setCurrentIndex(0);

    // Team names come from the score file, twelve of them to match kTeams, and the other fields
    // from the settings.
    ScoreFile teams(m_ctx.folder.scoresIni());
    m_form.load(m_ctx.settings, teams.teamNames(12));
    showValues();
    // The snapshot is taken after showValues, so loading counts as no change. The editor's
    // modified flag is cleared for the same reason.
    m_shownForm = m_form;
    rulesEditor->document()->setModified(false);
    loadPresets();
    showScreens();
    return true;
}

void SettingsScreen::showScreens()
{
    QStringList names;
    // Lists screens numbered from 1 with their size in device pixels: a 1280×720 logical screen at
    // ratio 1.5 shows as 1920×1080.
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        const QScreen *s = screens.at(i);
        const QSize size = s->geometry().size() * s->devicePixelRatio();
        names << QStringLiteral("  %1 = %2 %3×%4%5")
                     .arg(i + 1)
                     .arg(s->name())
                     .arg(size.width())
                     .arg(size.height())
                     .arg(s == QGuiApplication::primaryScreen() ? QStringLiteral("（主屏幕）") : QString());
    }
    // One line each: the group is narrow and a wrapped line would be cut.
    screensHint->setText(QStringLiteral("留空：主屏幕以外最大的屏幕；重新启动程序后生效。\n现有屏幕：\n") +
                         (names.isEmpty() ? QStringLiteral("  无") : names.join(QLatin1Char('\n'))));
}

void SettingsScreen::showValues()
{
    // While m_loading is set, the slots connected in the constructor ignore the signals that
    // setting the controls sends, so the form keeps exactly what was loaded.
    m_loading = true;
    for (const FormField &fld : m_form.fields()) {
        QWidget *w = m_controls.value(fld.name);
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            e->setText(m_form.value(fld.name));
            e->setCursorPosition(0);
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            const int i = m_form.choiceIndex(fld.name);
            // An index of -1 leaves the combo blank, and the placeholder then shows the unmatched
            // stored value.
            c->setCurrentIndex(i);
            // A stored value that matches no item is shown, and left as it is.
            c->setPlaceholderText(i < 0 ? m_form.value(fld.name) : QString());
        } else if (auto *b = qobject_cast<QCheckBox *>(w)) {
            b->setChecked(m_form.choiceIndex(fld.name) == 0);
        }
        if (QButtonGroup *g = m_radioGroups.value(fld.name)) {
            const int i = m_form.choiceIndex(fld.name);
            // An exclusive group will not let its checked button be unchecked, so exclusivity is
            // turned off. This lets every button be cleared when the value matches no choice.
            g->setExclusive(false);
            for (QAbstractButton *b : g->buttons())
                b->setChecked(g->id(b) == i);
            g->setExclusive(true);
        }
    }
    // The "统一设置时间" helpers start empty on every show. Clearing them does not fire textEdited, so
    // the countdowns are not touched.
    for (int r = 1; r <= SettingsForm::kRounds; ++r)
        if (auto *all = findChild<QLineEdit *>(QStringLiteral("ed_tongyitime%1").arg(r)))
            all->clear();
    m_loading = false;
    showTeamFields(m_form.value(QStringLiteral("combo_xsgs")));
}

void SettingsScreen::showTeamFields(const QString &countText)
{
    // A count outside 1..12 shows every field, so every name can be typed.
    const int n = SettingsForm::teamFieldCount(countText).value_or(SettingsForm::kTeams);
    // For example, "8" shows stations 1..8, while "0" or non-numeric text shows all twelve. Hidden
    // fields keep their text, and it is still saved.
    for (int i = 1; i <= SettingsForm::kTeams; ++i) {
        control(QStringLiteral("ed_xsmc%1").arg(i))->setVisible(i <= n);
        m_teamLabels.at(i - 1)->setVisible(i <= n);
    }
}

void SettingsScreen::setAllTimes(int round)
{
    // Runs on every keystroke: typing "30" first writes "3" and then "30" into the round's five
    // countdown fields. Each setText goes through textChanged into the form.
    auto *all = findChild<QLineEdit *>(QStringLiteral("ed_tongyitime%1").arg(round));
    const QString t = all->text().trimmed();
    if (t.isEmpty())
        return; // becomes "0" when the field is left
    const auto n = parseIntStrict(t);
    // Text that parseIntStrict rejects, or a negative number, shows a message and leaves the
    // countdowns as they are.
    if (!n || *n < 0) {
        if (m_ctx.dialogs)
            m_ctx.dialogs->info(QStringLiteral("你输入的时间格式有错误或者有非法字符，请检查!"));
        return;
    }
    for (const QString &name : SettingsForm::countdownFieldsOfRound(round))
        qobject_cast<QLineEdit *>(control(name))->setText(QString::number(*n));
}

void SettingsScreen::checkScoreField(QLineEdit *e)
{
    // A blank becomes "0" through setText, which also updates the form. Bad text only gets a
    // warning here. validate stops it when the form is saved.
    const QString t = e->text().trimmed();
    if (t.isEmpty()) {
        e->setText(QStringLiteral("0"));
        return;
    }
    if (!parseIntStrict(t) && m_ctx.dialogs)
        m_ctx.dialogs->info(QStringLiteral("你输入的分值有非法字符，请检查!"));
}

void SettingsScreen::focusField(const QString &name)
{
    // Switches to the tab that holds the field, then focuses the control. A line edit's text is
    // selected so it can be typed over. A name with no control does nothing.
    QWidget *w = control(name);
    if (!w)
        return;
    if (const FormField *f = m_form.field(name))
        if (auto *page = tabs->findChild<QWidget *>(f->tab))
            tabs->setCurrentWidget(page);
    w->setFocus();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->selectAll();
}

// ---------------------------------------------------------------- save

void SettingsScreen::save()
{
    // A new round name under which the bank already files questions: those
    // questions would show in that round from now on. Say how many and ask.
    if (!m_form.validate() && m_ctx.bank && m_ctx.bank->isOpen() && m_ctx.dialogs) {
        // Asked only when validation passes, since an invalid form is refused by
        // SettingsForm::save before anything is written. Each join names the round slot, the new
        // name and how many questions already carry it. Answering no returns before anything is
        // written.
        const QList<RoundJoin> joins = RoundNameUpdate(*m_ctx.bank).joins(m_form.roundNames());
        if (!joins.isEmpty()) {
            QStringList lines;
            for (const RoundJoin &j : joins)
                lines << QStringLiteral("%1改名为“%2”：题库中已有 %3 道环节名称为“%2”的题，改名后它们将归入%1。")
                             .arg(j.slot, j.name)
                             .arg(j.questions);
            lines << QStringLiteral("确定要这样改名并保存吗？");
            if (!m_ctx.dialogs->askYesNo(lines.join(QLatin1Char('\n'))))
                return;
        }
    }
    // The save runs on the GUI thread with no event loop in between, so repaint forces each
    // progress value onto the screen at once.
    progressBar->setValue(10);
    progressBar->show();
    progressBar->repaint();
    // The score file is passed as the team-name store and the bank as the round-name store. rounds
    // stays empty when no bank is open, and save then receives null for it.
    ScoreFile teams(m_ctx.folder.scoresIni());
    std::optional<RoundNameUpdate> rounds;
    if (m_ctx.bank && m_ctx.bank->isOpen())
        rounds.emplace(*m_ctx.bank);
    const auto result = m_form.save(m_ctx.settings, teams, rounds ? &*rounds : nullptr, [this](int v) {
        progressBar->setValue(v);
        progressBar->repaint();
    });
    progressBar->hide();
    // On failure the screen stays open with the user's edits. When a field caused it, focusField
    // takes the user to that field.
    if (!result.ok) {
        if (m_ctx.dialogs)
            m_ctx.dialogs->error(result.message);
        if (!result.field.isEmpty())
            focusField(result.field);
        return;
    }
    if (m_ctx.dialogs) {
        QString message = result.message;
        // The success message says when the bank's round names were left unchanged because no bank
        // was open.
        if (!rounds)
            message += QStringLiteral("\n（题库没有打开，题库中的环节名称没有修改。）");
        m_ctx.dialogs->info(message);
    }
    // saved is emitted before the screen closes.
    emit saved();
    closeScreen();
}

void SettingsScreen::keyPressEvent(QKeyEvent *e)
{
    // Escape goes through leave, which asks about unsaved changes. The cancel button closes
    // without asking.
    if (e->key() == Qt::Key_Escape) {
        leave();
        return;
    }
    ShowScreen::keyPressEvent(e);
}

void SettingsScreen::cancel() { closeScreen(); }

bool SettingsScreen::hasUnsavedChanges() const
{
    // Compares field by field with the snapshot from onShow, so a value edited and then put back
    // counts as unchanged. Unsaved rules-editor text also counts, although Save does not write it.
    for (const FormField &f : m_form.fields())
        if (m_form.value(f.name) != m_shownForm.value(f.name))
            return true;
    return rulesEditor->document()->isModified();
}

void SettingsScreen::leave()
{
    if (hasUnsavedChanges() && m_ctx.dialogs
        && !m_ctx.dialogs->askYesNo(QStringLiteral("参数已经修改，还没有保存。确定不保存就退出吗？")))
        return;
    closeScreen();
}

// ---------------------------------------------------------------- countdown list

void SettingsScreen::loadPresets()
{
    presetList->clear();
    // The list always reflects the bank. It stays empty when no bank is open.
    if (m_ctx.bank && m_ctx.bank->isOpen())
        presetList->addItems(m_ctx.bank->presets());
}

void SettingsScreen::addPreset()
{
    const QString t = presetEdit->text().trimmed();
    // A blank entry is ignored silently. presetSeconds supplies the message for anything else it
    // rejects.
    if (t.isEmpty())
        return;
    QString message;
    const auto seconds = SettingsForm::presetSeconds(t, &message);
    if (!seconds) {
        m_ctx.dialogs->info(message);
        presetEdit->setFocus();
        presetEdit->selectAll();
        return;
    }
    if (!m_ctx.bank || !m_ctx.bank->isOpen() || !m_ctx.bank->addPreset(*seconds)) {
        m_ctx.dialogs->error(QStringLiteral("倒计时时间没有保存：%1")
                                 .arg(m_ctx.bank && m_ctx.bank->isOpen() ? m_ctx.bank->lastError()
                                                                         : QStringLiteral("题库没有打开")));
        return;
    }
    // Reloads from the bank after adding, so the list shows the bank's order and content, not just
    // the text that was typed.
    loadPresets();
}

void SettingsScreen::deletePreset()
{
    QListWidgetItem *item = presetList->currentItem();
    // Needs an item that is both current and selected. Its trimmed text is the key handed to the
    // bank, and it leaves the list only after the bank has deleted it.
    if (!item || !item->isSelected())
        return;
    const QString seconds = item->text().trimmed();
    if (!m_ctx.bank || !m_ctx.bank->isOpen() || !m_ctx.bank->deletePreset(seconds)) {
        m_ctx.dialogs->error(QStringLiteral("倒计时时间没有删除：%1")
                                 .arg(m_ctx.bank && m_ctx.bank->isOpen() ? m_ctx.bank->lastError()
                                                                         : QStringLiteral("题库没有打开")));
        return;
    }
    delete presetList->takeItem(presetList->row(item));
}

// ---------------------------------------------------------------- rules pages

void SettingsScreen::fillFontCombo()
{
    // Signals are blocked so rebuilding the list does not restyle the editor at each index change.
    // The previous choice is found again by its text.
    const QSignalBlocker block(rulesFontCombo);
    const QString current = rulesFontCombo->currentText();
    rulesFontCombo->clear();
    // The names stored by the original screens first, then every installed
    // family that writes Simplified Chinese (vertical "@" fonts left out).
    QStringList names{QStringLiteral("黑体"), QStringLiteral("宋体"), QStringLiteral("楷体_GB2312"),
                      QStringLiteral("隶书"), QStringLiteral("幼圆"), QStringLiteral("微软雅黑")};
    // Installed families that write Simplified Chinese are appended after the fixed names,
    // skipping "@" families and names already in the list.
    for (const QString &family : QFontDatabase::families(QFontDatabase::SimplifiedChinese))
        if (!family.startsWith(QLatin1Char('@')) && !names.contains(family))
            names << family;
    rulesFontCombo->addItems(names);
    rulesFontCombo->setCurrentIndex(rulesFontCombo->findText(current));
}

void SettingsScreen::selectFont(const QString &name)
{
    if (name.trimmed().isEmpty())
        return;
    // A stored font the list does not have is appended, so the page keeps its font when saved
    // again. A blank name leaves the current choice.
    int i = rulesFontCombo->findText(name.trimmed());
    if (i < 0) {
        rulesFontCombo->addItem(name.trimmed());
        i = rulesFontCombo->count() - 1;
    }
    rulesFontCombo->setCurrentIndex(i);
}

void SettingsScreen::selectColour(const QString &value)
{
    // Text that colorFromText cannot read leaves the current colour. An unknown colour is appended
    // as a custom item labelled with its colour name and keeps its own value as item data.
    const auto c = colorFromText(value);
    if (!c)
        return;
    const qint32 win = winFromColor(*c);
    int i = rulesColourCombo->findData(win);
    if (i < 0) {
        rulesColourCombo->addItem(swatch(*c), QStringLiteral("自定义 %1").arg(c->name()), win);
        i = rulesColourCombo->count() - 1;
    }
    rulesColourCombo->setCurrentIndex(i);
}

void SettingsScreen::applyRulesFont()
{
    // With no font chosen it falls back to 黑体. With no colour chosen, currentData is invalid and
    // the text is black.
    QFont f = storedFont(rulesFontCombo->currentIndex() >= 0 ? rulesFontCombo->currentText() : QStringLiteral("黑体"),
                         rulesSizeBox->value());
    rulesEditor->setFont(f);
    rulesEditor->document()->setDefaultFont(f);
    QPalette p = rulesEditor->palette();
    const QVariant win = rulesColourCombo->currentData();
    p.setColor(QPalette::Text, win.isValid() ? colorFromWin(win.toLongLong()) : QColor(Qt::black));
    rulesEditor->setPalette(p);
}

bool SettingsScreen::showBackground(const QString &name)
{
    // The name is looked up in the rules folder. A missing or unreadable picture clears the
    // preview and returns false.
    const QString path = m_ctx.folder.fileIn(ProgramFolder::rulesFolder(), name);
    QPixmap pm;
    if (path.isEmpty() || !QFileInfo::exists(path) || !pm.load(path)) {
        rulesBackground->clear();
        return false;
    }
    rulesBackground->setPixmap(pm);
    return true;
}

void SettingsScreen::choosePage()
{
    const QString round = SettingsForm::rulesRoundKey(rulesRoundCombo->currentText());
    const QString pageKey = SettingsForm::rulesPageKey(rulesPageCombo->currentText());
    // Both combos must have a selection that maps to a key. The index check also covers text left
    // in a combo after its index was reset to -1.
    if (rulesRoundCombo->currentIndex() < 0 || rulesPageCombo->currentIndex() < 0 || round.isEmpty() || pageKey.isEmpty()) {
        m_ctx.dialogs->info(QStringLiteral("请选择环节名称和规则版面！"));
        return;
    }
    if (!m_ctx.bank || !m_ctx.bank->isOpen()) {
        m_ctx.dialogs->error(QStringLiteral("题库没有打开，无法读取规则版面。"));
        return;
    }
    const auto page = m_ctx.bank->rulesPage(round, pageKey);
    // With no stored page, only the editor is emptied. The background, font, colour and size stay
    // as they were.
    if (!page) {
        rulesEditor->clear();
        rulesEditor->document()->setModified(false);
        return;
    }
    m_background = page->bjtppath.trimmed();
    if (!showBackground(m_background))
        m_ctx.dialogs->error(QStringLiteral("规则背景图片“%1”在“环节规则”文件夹中找不到，请重新选择背景图。").arg(m_background));
    selectFont(page->ziti);
    selectColour(page->yanse);
    // Stored size and shadow are taken only within the spin boxes' ranges; anything else keeps the
    // current value.
    if (const auto size = parseIntStrict(page->daxiao); size && *size >= 1 && *size <= 150)
        rulesSizeBox->setValue(*size);
    if (const auto shadow = parseIntStrict(page->yinying); shadow && *shadow >= 1 && *shadow <= 5)
        rulesShadowBox->setValue(*shadow);
    // The modified flag is cleared after setPlainText, so a freshly loaded page does not count as
    // an unsaved change.
    rulesEditor->setPlainText(editorText(page->gznr));
    rulesEditor->document()->setModified(false);
    applyRulesFont();
}

void SettingsScreen::chooseBackground()
{
    const QString folder = m_ctx.folder.path(ProgramFolder::rulesFolder());
    const QString chosen = m_ctx.dialogs->openFileName(QStringLiteral("选择背景图"), folder,
                                                       QStringLiteral("图片 (*.jpg *.jpeg *.png *.bmp *.gif)"));
    if (chosen.isEmpty())
        return;
    // The rules screen looks the picture up in "环节规则" by its bare name, so
    // a picture from anywhere else would not be found there.
    const QFileInfo info(chosen);
    // The folders are compared by canonical path, so a different spelling of the same folder, for
    // example through a link, still matches.
    if (QFileInfo(info.absolutePath()).canonicalFilePath() != QFileInfo(folder).canonicalFilePath()) {
        m_ctx.dialogs->info(QStringLiteral("背景图片必须放在“环节规则”文件夹中（%1），请先把图片复制到那里再选择！").arg(folder));
        return;
    }
    if (!showBackground(info.fileName())) {
        m_ctx.dialogs->info(QStringLiteral("图片“%1”无法打开，请检查！").arg(info.fileName()));
        return;
    }
    // Only the bare file name is kept. It reaches the bank when the page is saved with "保存规则".
    m_background = info.fileName();
    rulesEditor->setFocus();
    rulesEditor->selectAll();
}

void SettingsScreen::saveRulesPage()
{
    // An unselected combo passes an empty string, so rulesPageProblem reports it in its own order
    // of checks. The colour goes in as its item data.
    const QString roundChoice = rulesRoundCombo->currentIndex() < 0 ? QString() : rulesRoundCombo->currentText();
    const QString pageChoice = rulesPageCombo->currentIndex() < 0 ? QString() : rulesPageCombo->currentText();
    const QString font = rulesFontCombo->currentIndex() < 0 ? QString() : rulesFontCombo->currentText();
    const QVariant colour = rulesColourCombo->currentData();
    if (const auto problem = SettingsForm::rulesPageProblem(roundChoice, pageChoice, m_background, font,
                                                            colour.isValid() ? colour.toString() : QString())) {
        m_ctx.dialogs->info(*problem);
        return;
    }
    if (!m_ctx.bank || !m_ctx.bank->isOpen()) {
        m_ctx.dialogs->error(QStringLiteral("题库没有打开，规则没有保存。"));
        return;
    }
    // The round and page keys come from the same mapping that choosePage uses to read pages, and
    // the text is stored with CR LF line ends.
    RulesPage page;
    page.bshj = SettingsForm::rulesRoundKey(roundChoice);
    page.gzbz = SettingsForm::rulesPageKey(pageChoice);
    page.gznr = storedRulesText(rulesEditor->toPlainText());
    page.ziti = font;
    page.yanse = QString::number(colour.toInt());
    page.daxiao = QString::number(rulesSizeBox->value());
    page.yinying = QString::number(rulesShadowBox->value());
    page.bjtppath = m_background;
    if (!m_ctx.bank->replaceRulesPage(page)) {
        m_ctx.dialogs->error(QStringLiteral("规则没有保存：%1").arg(m_ctx.bank->lastError()));
        return;
    }
    // After a successful save, the editor and both combos are reset, so the next page must be
    // chosen again. The font, colour and size stay.
    rulesEditor->clear();
    rulesEditor->document()->setModified(false);
    rulesRoundCombo->setCurrentIndex(-1);
    rulesPageCombo->setCurrentIndex(-1);
    m_ctx.dialogs->info(QStringLiteral("环节规则保存成功！"));
}
