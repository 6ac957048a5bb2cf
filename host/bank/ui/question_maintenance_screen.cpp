/*
 * Runs the question maintenance screen. A fixed-size top strip of selectors (issue, round slot,
 * display filter, board item or point value, number) feeds a list model over the bank store. A
 * context menu, keys, arrow buttons and dragging act on the selected rows. Selector changes go
 * through issueChanged and slotChanged to runQuery, which sets a ListQuery on the model. Each
 * write goes through m_store, and the list is then refreshed with the current row and scroll kept.
 * m_filling mutes the selector handlers while code refills the selectors, so a half-filled state
 * never runs a query.
 */
#include "host/bank/ui/question_maintenance_screen.h"
#include "common/ui/looks.h"

#include "common/text_codec.h"
#include "host/bank/ui/editor_screen.h"
#include "host/bank/ui/look_lists.h"
#include "host/bank/ui/export_panel.h"
#include "host/kit/app_context.h"
#include "host/kit/dialogs.h"
#include "host/kit/fonts.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace {
// The first item of each value list. Its data is an empty string, so item() and number() return
// empty for it, and callers test that.
const QString kAll = QStringLiteral("全部");

// Creates a label at a fixed place, right-aligned. Callers may realign it through the returned
// pointer. The object name is set only when one is given.
QLabel *fieldCaption(QWidget *parent, const QString &text, const QRect &r, const char *name = nullptr)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(r);
    l->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

// Names and places a widget and returns it with its own type, so it can be created, named and
// placed in one expression.
template <class W> W *named(W *w, const char *name, const QRect &r)
{
    w->setObjectName(QLatin1String(name));
    w->setGeometry(r);
    return w;
}

// Fills a list of values; the first item "全部" stands for no value.
void fillValues(QComboBox *box, const QStringList &values)
{
    box->clear();
    // Stored with empty data, so choosing "全部" reads back as no value.
    box->addItem(kAll, QString());
    for (const QString &v : values)
        box->addItem(v, v);
    box->setCurrentIndex(0);
}

// The dashed frame of the top strip.
class DashedStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Pale fill, then a dashed border inset by 1 on the top and left and by 2 on the right and
    // bottom, so the whole 1-pixel line falls inside the strip.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(225, 234, 248));
        p.setPen(QPen(QColor(40, 60, 110), 1, Qt::DashLine));
        p.drawRect(rect().adjusted(1, 1, -2, -2));
    }
};

// Draws a 40×40 arrow on a transparent pixmap. The down arrow is the up arrow mirrored top to
// bottom: each y becomes 40 − y, so the tip at (20,3) becomes (20,37).
QIcon arrowIcon(bool up)
{
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(255, 196, 40));
    p.setPen(QPen(QColor(120, 70, 0), 2));
    QPolygonF a;
    if (up)
        a << QPointF(20, 3) << QPointF(37, 21) << QPointF(27, 21) << QPointF(27, 37) << QPointF(13, 37) << QPointF(13, 21) << QPointF(3, 21);
    else
        a << QPointF(20, 37) << QPointF(37, 19) << QPointF(27, 19) << QPointF(27, 3) << QPointF(13, 3) << QPointF(13, 19) << QPointF(3, 19);
    p.drawPolygon(a);
    return QIcon(pm);
}
} // namespace

// The model is created before build(), because build() attaches it to the grid and connects its
// rowsDropped signal.
MaintenanceScreen::MaintenanceScreen(AppContext &ctx, QWidget *parent)
    : ShowScreen(ctx, ScreenId::BankMaintenance, QStringLiteral("题目维护界面"), parent), m_store(ctx.bank)
{
    m_model = new QuestionListModel(&m_store, this);
    build();
}

MaintenanceScreen::~MaintenanceScreen() = default;

void MaintenanceScreen::build()
{
    // paintEvent fills the whole rectangle, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setStyleSheet(looks::sheet(Look::MaintenanceScreen));

    auto *strip = new DashedStrip(this);
    strip->setObjectName(QStringLiteral("Panel_top"));
    // Laid out for a 1024-pixel-wide screen, the size onShow gives a top-level window.
    strip->setGeometry(0, 0, 1024, 80);

    // First row: issue, slot, round name, display filter.
    fieldCaption(strip, QStringLiteral("第"), QRect(8, 8, 20, 28));
    issueBox = named(new QSpinBox(strip), "ed_qs", QRect(30, 8, 64, 28));
    // Issues from 0 to 100.
    issueBox->setRange(0, 100);
    fieldCaption(strip, QStringLiteral("期"), QRect(96, 8, 20, 28))->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    fieldCaption(strip, QStringLiteral("环节类型："), QRect(120, 8, 80, 28));
    slotList = named(new QComboBox(strip), "Combo_hjlx", QRect(202, 8, 120, 28));
    // The slot list has no "全部" item. Item text and data are the same, and index -1 stands for no
    // slot chosen.
    for (const QString &s : Bank::roundSlots())
        slotList->addItem(s, s);
    fieldCaption(strip, QStringLiteral("环节名称："), QRect(330, 8, 80, 28));
    roundNameBox = named(new QLineEdit(strip), "ed_hjmc", QRect(412, 8, 150, 28));
    roundNameBox->setReadOnly(true);
    fieldCaption(strip, QStringLiteral("显示类型："), QRect(570, 8, 80, 28));
    filterList = named(new QComboBox(strip), "Combo_tmxslx", QRect(652, 8, 120, 28));
    // Each item's data is the UsedFilter value as an int; filter() turns it back.
    filterList->addItem(QStringLiteral("显示全部"), int(UsedFilter::All));
    filterList->addItem(QStringLiteral("显示出过题"), int(UsedFilter::Used));
    filterList->addItem(QStringLiteral("显示未出题"), int(UsedFilter::Unused));

    // Second row: board item or point value, question number, buttons.
    itemCaption = fieldCaption(strip, QStringLiteral("题号"), QRect(8, 44, 80, 28), "Label8");
    itemList = named(new QComboBox(strip), "Combo_fzlx", QRect(90, 44, 90, 28));
    unitCaption = fieldCaption(strip, QStringLiteral("分"), QRect(182, 44, 20, 28), "Label9");
    unitCaption->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    numberCaption = fieldCaption(strip, QStringLiteral("题号："), QRect(206, 44, 50, 28), "Label10");
    numberList = named(new QComboBox(strip), "combo_th", QRect(258, 44, 80, 28));
    fieldCaption(strip, QStringLiteral("移到第"), QRect(344, 44, 48, 28));
    positionBox = named(new QSpinBox(strip), "ed_ydwz", QRect(394, 44, 64, 28));
    // The position is a place within the shown group, counted from 1.
    positionBox->setRange(1, 999999);
    positionBox->setToolTip(QStringLiteral("把选中的题目移到本组的第几位（Ctrl+G 到这里，回车移动）"));
    fieldCaption(strip, QStringLiteral("位"), QRect(460, 44, 18, 28))->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    positionButton = named(new QPushButton(QStringLiteral("移 动"), strip), "but_ydwz", QRect(482, 44, 70, 30));
    fieldCaption(strip, QStringLiteral("查找："), QRect(776, 8, 46, 28));
    findBox = named(new QLineEdit(strip), "ed_cz", QRect(822, 8, 120, 28));
    findBox->setPlaceholderText(QStringLiteral("题目、选项或答案中的字"));
    findBox->setToolTip(QStringLiteral("在本期题目、选项和答案中查找（Ctrl+F 到这里，回车或 F3 找下一个）"));
    findResult = named(new QLabel(strip), "lab_czjg", QRect(946, 8, 74, 28));
    queryButton = named(new QPushButton(QStringLiteral("查 询"), strip), "Button1", QRect(600, 44, 90, 30));
    exportButton = named(new QPushButton(QStringLiteral("题目导出"), strip), "but_tmdc", QRect(696, 44, 100, 30));
    importButton = named(new QPushButton(QStringLiteral("题目导入"), strip), "Button3", QRect(802, 44, 100, 30));
    exitButton = named(new QPushButton(QStringLiteral("退 出"), strip), "Button2", QRect(908, 44, 100, 30));

    grid = named(new QTableView(this), "DBGridEh1", QRect(8, 86, 939, 617));
    grid->setModel(m_model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Nothing is edited in the grid itself; changes go through the editor screen.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The default menu is suppressed; eventFilter opens the menu itself.
    grid->setContextMenuPolicy(Qt::PreventContextMenu);
    grid->verticalHeader()->setDefaultSectionSize(24);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setFixedWidth(28);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setWordWrap(false);
    // Widths are set for every model column, and the last section is not stretched, so the widths
    // stay as given.
    for (int c = 0; c < QuestionListModel::ColumnCount; ++c)
        grid->setColumnWidth(c, QuestionListModel::columnWidth(c));
    grid->horizontalHeader()->setStretchLastSection(false);
    // The viewport filter catches mouse releases and the grid filter catches keys, both for
    // eventFilter.
    grid->viewport()->installEventFilter(this);
    grid->installEventFilter(this);
    // Selected rows can be dragged to another place of the list.
    grid->setDragEnabled(true);
    grid->setDragDropMode(QAbstractItemView::DragDrop);
    grid->setDefaultDropAction(Qt::MoveAction);
    grid->setDragDropOverwriteMode(false);
    grid->setDropIndicatorShown(true);

    // Builds a 64×96 arrow button at x = 953, just right of the grid, which ends at 8 + 939 = 947.
    auto arrow = [this](const char *name, const QString &text, bool up, int y) {
        auto *b = named(new QToolButton(this), name, QRect(953, y, 64, 96));
        b->setText(text);
        b->setIcon(arrowIcon(up));
        b->setIconSize(QSize(40, 40));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setStyleSheet(looks::sheet(Look::MaintenanceArrowButton));
        return b;
    };
    moveUpButton = arrow("but_sy", QStringLiteral("题目\n上移"), true, 300);
    moveDownButton = arrow("but_xy", QStringLiteral("题目\n下移"), false, 420);

    helpText = named(new QLabel(this), "Label_help", QRect(8, 706, 1008, 58));
    helpText->setWordWrap(true);
    helpText->setStyleSheet(looks::sheet(Look::MaintenanceHelp));
    helpText->setText(QStringLiteral(
        "操作说明：先选择期数、环节类型（抢答板环节再选题号或分值），按“查 询”显示题目；在列表上按鼠标右键可添加、修改、删除题目，"
        "设置字体和颜色；双击一行可取消或设置该题的出题标记；按住 Shift 或 Ctrl 可选择多行，再用右键菜单设为已出或未出；"
        "用右侧箭头或拖动选中的行调整出题顺序。键盘：Insert 添加，回车或 F2 修改，Delete 删除，空格切换出题标记，Ctrl+↑/↓ 移动，"
        "Ctrl+G 移到第几位，Ctrl+F 查找（F3 下一个），Ctrl+D 列出重复题目，Esc 退出。"));

    menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    // Adds a named menu action and connects its trigger to the given lambda. separator names each
    // separator in the same way.
    auto item = [this](const char *name, const QString &text, auto slot) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    auto separator = [this](const char *name) { menu->addSeparator()->setObjectName(QLatin1String(name)); };
    item("N1", QStringLiteral("---添加题目---"), [this] { addQuestion(); });
    separator("N2");
    item("N3", QStringLiteral("---修改题目---"), [this] { changeQuestion(); });
    separator("N4");
    item("N5", QStringLiteral("---删除题目---"), [this] { deleteQuestions(); });
    separator("N6");
    item("N7", QStringLiteral("---设为已出---"), [this] { setUsedOnSelection(true); });
    separator("N8");
    item("N9", QStringLiteral("---设为未出---"), [this] { setUsedOnSelection(false); });
    separator("N10");
    item("N11", QStringLiteral("---题目导出---"), [this] { openExport(); });
    separator("N14");
    item("N15", QStringLiteral("  设置题目字体"), [this] { showFontPanel(); });
    separator("N16");
    item("N17", QStringLiteral("  设置题目颜色"), [this] { showColorPanel(); });
    separator("N18");
    item("N19", QStringLiteral("  列出重复题目（Ctrl+D）"), [this] { listDuplicates(); });

    // Colour panel.
    colorPanel = named(new QFrame(this), "panel_xgys", QRect(262, 250, 500, 220));
    fieldCaption(colorPanel, QStringLiteral("题目字体颜色："), QRect(10, 20, 120, 28));
    questionColorList = named(new QComboBox(colorPanel), "Combo_tmcolor", QRect(134, 20, 130, 28));
    fieldCaption(colorPanel, QStringLiteral("答案字体颜色："), QRect(10, 70, 120, 28));
    answerColorList = named(new QComboBox(colorPanel), "Combo_dacolor", QRect(134, 70, 130, 28));
    questionColorPreview = named(new QLabel(QStringLiteral("题目字体颜色"), colorPanel), "lab_tm", QRect(276, 14, 214, 40));
    answerColorPreview = named(new QLabel(QStringLiteral("答案字体颜色"), colorPanel), "lab_da", QRect(276, 64, 214, 40));
    for (QLabel *l : {questionColorPreview, answerColorPreview}) {
        l->setFont(pixelFont(QStringLiteral("宋体"), 29));
        l->setAutoFillBackground(true);
    }
    fillColorList(questionColorList);
    fillColorList(answerColorList);
    // Restyles both previews from both lists. Each list is connected to it, so a change in either
    // refreshes both.
    auto colorPreview = [this] {
        questionColorPreview->setStyleSheet(looks::coloured(Look::TextInkOnGrey, selectedColor(questionColorList)));
        answerColorPreview->setStyleSheet(looks::coloured(Look::TextInkOnGrey, selectedColor(answerColorList)));
    };
    connect(questionColorList, &QComboBox::currentIndexChanged, this, colorPreview);
    connect(answerColorList, &QComboBox::currentIndexChanged, this, colorPreview);
    // Defaults are chosen before the first preview call, so the previews show white and yellow
    // from the start.
    selectColor(questionColorList, Qt::white);
    selectColor(answerColorList, Qt::yellow);
    colorPreview();
    auto *applyColor = named(new QPushButton(QStringLiteral("修 改"), colorPanel), "Button4", QRect(140, 160, 100, 32));
    auto *cancelColor = named(new QPushButton(QStringLiteral("取 消"), colorPanel), "Button5", QRect(260, 160, 100, 32));
    connect(applyColor, &QPushButton::clicked, this, [this] { applyColors(); });
    // Cancel only hides the panel; nothing is written.
    connect(cancelColor, &QPushButton::clicked, colorPanel, &QWidget::hide);
    colorPanel->hide();

    // Font panel.
    fontPanel = named(new QFrame(this), "Panel_xgzt", QRect(262, 250, 500, 220));
    fieldCaption(fontPanel, QStringLiteral("题目字体："), QRect(10, 20, 90, 28));
    questionFontList = named(new QComboBox(fontPanel), "Combo_tmfont", QRect(104, 20, 160, 28));
    fieldCaption(fontPanel, QStringLiteral("答案字体："), QRect(10, 70, 90, 28));
    answerFontList = named(new QComboBox(fontPanel), "Combo_dafont", QRect(104, 70, 160, 28));
    questionFontPreview = named(new QLabel(QStringLiteral("题目字体"), fontPanel), "lab_tmzt", QRect(276, 14, 214, 40));
    answerFontPreview = named(new QLabel(QStringLiteral("答案字体"), fontPanel), "lab_dazt", QRect(276, 64, 214, 40));
    for (QLabel *l : {questionFontPreview, answerFontPreview})
        l->setFont(pixelFont(QStringLiteral("宋体"), 29));
    // Each preview follows its list's current font at 29 px.
    connect(questionFontList, &QComboBox::currentTextChanged, this,
            [this](const QString &f) { questionFontPreview->setFont(pixelFont(f, 29)); });
    connect(answerFontList, &QComboBox::currentTextChanged, this,
            [this](const QString &f) { answerFontPreview->setFont(pixelFont(f, 29)); });
    auto *applyFont = named(new QPushButton(QStringLiteral("修 改"), fontPanel), "Button6", QRect(140, 160, 100, 32));
    auto *cancelFont = named(new QPushButton(QStringLiteral("取 消"), fontPanel), "Button7", QRect(260, 160, 100, 32));
    connect(applyFont, &QPushButton::clicked, this, [this] { applyFonts(); });
    connect(cancelFont, &QPushButton::clicked, fontPanel, &QWidget::hide);
    fontPanel->hide();

    // issueChanged does its own m_filling check, so the value set in onShow does not reach it.
    connect(issueBox, &QSpinBox::valueChanged, this, [this] { issueChanged(); });
    // Skipped while m_filling is set, so filling the lists in onShow, issueChanged or slotChanged
    // starts no query partway through.
    connect(slotList, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            slotChanged();
    });
    connect(filterList, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            runQuery();
    });
    connect(itemList, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            runQuery();
    });
    connect(queryButton, &QPushButton::clicked, this, [this] { runQuery(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { openExport(); });
    connect(importButton, &QPushButton::clicked, this, [this] { openImport(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { closeScreen(); });
    connect(moveUpButton, &QToolButton::clicked, this, [this] { moveCurrent(true); });
    connect(moveDownButton, &QToolButton::clicked, this, [this] { moveCurrent(false); });
    connect(grid, &QTableView::doubleClicked, this, [this] { toggleUsedOnCurrent(); });
    connect(m_model, &QuestionListModel::rowsDropped, this, &MaintenanceScreen::moveRowsBefore);
    connect(positionButton, &QPushButton::clicked, this, [this] { moveSelectionTo(positionBox->value()); });
    // Editing the search text drops the saved hits, so the next Enter or F3 searches again instead
    // of stepping through the old hits.
    connect(findBox, &QLineEdit::textChanged, this, [this] {
        m_hits.clear();
        findResult->clear();
    });
    moveUpButton->setToolTip(QStringLiteral("题目上移（Ctrl+↑）"));
    moveDownButton->setToolTip(QStringLiteral("题目下移（Ctrl+↓）"));
}

// Returns true when the key was used. Order matters: screen-wide Ctrl shortcuts first, then Enter
// in the find or position box, then Insert and F2, and last the keys that act only on the grid.
// The keypad modifier is stripped so keypad keys match their main-keyboard keys.
bool MaintenanceScreen::handleKey(QKeyEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int key = e->key();
    QWidget *focus = focusWidget(); // the window's, also while it is not the active one
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (mods == Qt::ControlModifier && key == Qt::Key_F) {
        findBox->setFocus(Qt::ShortcutFocusReason);
        findBox->selectAll();
        return true;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_D) {
        listDuplicates();
        return true;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_G) {
        positionBox->setFocus(Qt::ShortcutFocusReason);
        positionBox->selectAll();
        return true;
    }
    // findText steps to the next hit when the text is unchanged, or else starts a new search.
    if ((key == Qt::Key_F3 && mods == Qt::NoModifier) || (enter && focus == findBox)) {
        findText(findBox->text());
        return true;
    }
    // The focus may sit in the spin box's inner editor, hence the ancestor test. interpretText
    // commits typed digits, so value() reads the number just entered.
    if (enter && focus && (focus == positionBox || positionBox->isAncestorOf(focus))) {
        positionBox->interpretText();
        moveSelectionTo(positionBox->value());
        return true;
    }
    // Insert and F2 act from anywhere on the screen (right after choosing the
    // round in its list, say); the other keys only on the list.
    if (mods == Qt::NoModifier && key == Qt::Key_Insert) {
        addQuestion();
        return true;
    }
    if (mods == Qt::NoModifier && key == Qt::Key_F2) {
        changeQuestion();
        return true;
    }
    // From here on keys act only when the grid has focus, so Delete or Space in a text box edits
    // text instead of changing questions.
    if (focus != grid)
        return false;
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        // Enter opens the editor on the current question.
        case Qt::Key_F2: changeQuestion(); return true;
        case Qt::Key_Delete: deleteQuestions(); return true;
        case Qt::Key_Space: toggleUsedOnCurrent(); return true;
        default: break;
        }
    }
    if (mods == Qt::ControlModifier && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        moveCurrent(key == Qt::Key_Up);
        return true;
    }
    return false;
}

void MaintenanceScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(10, 36, 106)); // the active caption colour
}

bool MaintenanceScreen::eventFilter(QObject *o, QEvent *e)
{
    // The menu opens on the right button's release (presses are discarded
    // program-wide) and on the keyboard's menu key.
    if (o == grid->viewport() && e->type() == QEvent::MouseButtonRelease) {
        auto *m = static_cast<QMouseEvent *>(e);
        if (m->button() == Qt::RightButton) {
            menu->popup(m->globalPosition().toPoint());
            return true;
        }
    }
    if (o == grid && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Menu) {
            // Opens at the centre of the current cell, or at (20,20) in the viewport when there is
            // no current cell.
            const QRect r = grid->visualRect(grid->currentIndex());
            menu->popup(grid->viewport()->mapToGlobal(r.isValid() ? r.center() : QPoint(20, 20)));
            return true;
        }
    }
    return Screen::eventFilter(o, e);
}

void MaintenanceScreen::keyPressEvent(QKeyEvent *e)
{
    // Esc closes an open panel, else the screen (as 退 出 does).
    if (e->key() == Qt::Key_Escape) {
        // A busy export panel is passed over, so Esc falls to the later branches and, with no font
        // or colour panel open, closes the screen.
        if (exportPanel && exportPanel->isVisible() && !exportPanel->isBusy()) {
            exportPanel->hide();
        } else if (fontPanel->isVisible() || colorPanel->isVisible()) {
            fontPanel->hide();
            colorPanel->hide();
        } else {
            closeScreen();
        }
        return;
    }
    Screen::keyPressEvent(e);
}

// ---- show and close ----

bool MaintenanceScreen::bankReady()
{
    // The store's bank is taken from the context on each call, so it follows any change there. On
    // failure the bank's last error, when there is one, goes on a second line of the dialog.
    m_store.setBank(ctx().bank);
    if (ctx().bank && ctx().bank->isOpen())
        return true;
    const QString why = ctx().bank ? ctx().bank->lastError() : QString();
    if (ctx().dialogs)
        ctx().dialogs->error(QStringLiteral("题库没有打开，无法维护题目。") + (why.isEmpty() ? QString() : QStringLiteral("\n") + why));
    return false;
}

// Sizes the window only when the screen is top-level. Returns false when the bank is not open. All
// selector resets run under m_filling, and closeList leaves the list empty until a slot is chosen.
bool MaintenanceScreen::onShow()
{
    if (window() == this)
        setGeometry(0, 0, 1024, 768);
    if (!bankReady())
        return false;
    m_filling = true;
    // The issue box follows the current issue when it holds one.
    if (auto n = parseIssue(ctx().state.current_issue))
        issueBox->setValue(*n);
    ctx().state.current_issue = QString::number(issueBox->value());
    // Index -1 makes slot() empty, so no round is selected.
    slotList->setCurrentIndex(-1);
    roundNameBox->clear();
    m_roundName.clear();
    filterList->setCurrentIndex(0);
    itemCaption->setText(QStringLiteral("题号"));
    unitCaption->hide();
    numberCaption->hide();
    numberList->hide();
    itemList->clear();
    numberList->clear();
    itemList->setEnabled(false);
    numberList->setEnabled(false);
    colorPanel->hide();
    fontPanel->hide();
    // The font lists are refilled on each show, and both previews are reset to 宋体.
    fillFontList(questionFontList);
    fillFontList(answerFontList);
    selectFont(questionFontList, QStringLiteral("宋体"));
    selectFont(answerFontList, QStringLiteral("宋体"));
    m_filling = false;
    closeList();
    return true;
}

void MaintenanceScreen::onClose()
{
    closeList();
    colorPanel->hide();
    fontPanel->hide();
}

// reloadKeepingPlace returns at once when no list is open.
void MaintenanceScreen::onActivate()
{
    // Back from the editor or the import screen: the list shows what they
    // wrote, and the keys go to it again.
    reloadKeepingPlace();
    grid->setFocus(Qt::OtherFocusReason);
}

void MaintenanceScreen::closeList() { m_model->close(); }

// ---- selectors ----

QString MaintenanceScreen::slot() const { return slotList->currentIndex() < 0 ? QString() : slotList->currentData().toString(); }
bool MaintenanceScreen::isBoard() const { return round_slot::isBoard(slot()); }
bool MaintenanceScreen::isPointValue() const { return round_slot::isPointValue(slot()); }
QString MaintenanceScreen::item() const { return itemList->currentIndex() < 0 ? QString() : itemList->currentData().toString(); }
QString MaintenanceScreen::number() const
{
    return numberList->currentIndex() < 0 ? QString() : numberList->currentData().toString();
}
UsedFilter MaintenanceScreen::filter() const { return UsedFilter(filterList->currentData().toInt()); }

// The selectors as the editor needs them; empty strings where nothing is chosen.
EditorTarget MaintenanceScreen::target() const
{
    return EditorTarget{issueBox->value(), slot(), m_roundName, item(), number()};
}

// Setting the index fires slotChanged and then a query. A slot that is not in the list gives -1,
// which clears the choice.
void MaintenanceScreen::chooseSlot(const QString &s) { slotList->setCurrentIndex(slotList->findData(s)); }

// A new issue clears the slot, round and items with the handlers muted, then closes the list; a
// slot must be chosen again.
void MaintenanceScreen::issueChanged()
{
    if (m_filling)
        return;
    ctx().state.current_issue = QString::number(issueBox->value());
    m_filling = true;
    slotList->setCurrentIndex(-1);
    roundNameBox->clear();
    m_roundName.clear();
    itemList->clear();
    m_filling = false;
    closeList();
}

// Rebuilds the item and number lists for the chosen slot with the handlers muted. The round name
// comes from the bank, and a read failure shows the bank's error and leaves the name empty. The
// query runs only after m_filling is cleared.
void MaintenanceScreen::slotChanged()
{
    m_filling = true;
    itemList->clear();
    numberList->clear();
    const QString s = slot();
    m_roundName.clear();
    if (!s.isEmpty() && bankReady()) {
        if (auto name = ctx().bank->roundNameOfSlot(s))
            m_roundName = *name;
        else if (ctx().dialogs)
            ctx().dialogs->error(QStringLiteral("环节“%1”的名称无法从题库读出：%2").arg(s, ctx().bank->lastError()));
    }
    roundNameBox->setText(m_roundName);
    const bool value = round_slot::isPointValue(s);
    itemCaption->setText(value ? QStringLiteral("分值类型") : QStringLiteral("题号"));
    unitCaption->setVisible(value);
    numberCaption->setVisible(value);
    numberList->setVisible(value);
    if (value) {
        // Up to four point values from the settings, with blanks read as "0" and repeats dropped,
        // keeping the first. For example "10", "20", "20", "" becomes 10, 20, 0.
        QStringList values;
        for (int k = 1; k <= 4; ++k) {
            const QString v = ctx().settings.valueText(k).trimmed();
            values << (v.isEmpty() ? QStringLiteral("0") : v);
        }
        values.removeDuplicates();
        fillValues(itemList, values);
        fillValues(numberList, round_slot::questionNumbers());
    } else if (round_slot::isBoard(s)) {
        fillValues(itemList, round_slot::boardItems(s));
    }
    // The item list can be used only for board slots, and the number list only for point-value
    // slots.
    itemList->setEnabled(round_slot::isBoard(s));
    numberList->setEnabled(value);
    m_filling = false;
    // With no slot chosen no query runs.
    if (!s.isEmpty())
        runQuery();
}

// Builds the list filter from the selectors. The number counts only when an item is chosen: a
// point-value slot with "全部" lists all its numbers.
ListQuery MaintenanceScreen::listQuery() const
{
    ListQuery q;
    q.qs = issueBox->value();
    q.bshj = m_roundName;
    q.board = isBoard();
    if (q.board) {
        q.tmfz = item();
        if (isPointValue() && !q.tmfz.isEmpty())
            q.th = number();
    }
    q.filter = filter();
    return q;
}

// Stores the issue as current even when no round is chosen; with no round the list is closed. On
// success the first row, if any, becomes current.
bool MaintenanceScreen::runQuery()
{
    ctx().state.current_issue = QString::number(issueBox->value());
    if (m_roundName.isEmpty()) {
        closeList();
        return false;
    }
    if (!bankReady())
        return false;
    if (!m_model->setQuery(listQuery())) {
        if (ctx().dialogs)
            ctx().dialogs->error(m_model->lastError());
        return false;
    }
    if (m_model->rowCount() > 0)
        selectRow(0);
    return true;
}

// Rows out of range are ignored. ColCtsx is used as the current column, and the view scrolls to
// the row.
void MaintenanceScreen::selectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex i = m_model->index(row, QuestionListModel::ColCtsx);
    grid->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid->scrollTo(i);
}

// Refreshes the model and restores the scroll position and current row. It first tries the old
// row, then looks up the old rowid, and last clamps the old row to the new end. For example, with
// row 4 of 5 current and that question deleted, the lookup fails and min(4, 3) selects row 3. In
// an empty list the result is -1 and nothing is selected.
void MaintenanceScreen::reloadKeepingPlace()
{
    if (!m_model->isOpen())
        return;
    const qint64 current = currentRowid();
    const int row = grid->currentIndex().row();
    const int scroll = grid->verticalScrollBar()->value();
    m_model->refresh();
    grid->verticalScrollBar()->setValue(scroll);
    int at = -1;
    // The current row is usually where it was; look there first.
    if (current && m_model->rowidAt(row) == current)
        at = row;
    else if (current)
        at = m_model->rowOf(current);
    if (at < 0)
        at = std::min(row, m_model->rowCount() - 1);
    if (at >= 0) {
        const QModelIndex i = m_model->index(at, QuestionListModel::ColCtsx);
        grid->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

// 0 means no current row, and every caller treats it so.
qint64 MaintenanceScreen::currentRowid() const
{
    const QModelIndex i = grid->currentIndex();
    return i.isValid() ? m_model->rowidAt(i.row()) : 0;
}

// Row numbers are collected from every selection range, sorted and deduplicated, because ranges
// may overlap. Rows whose rowid is 0 are left out.
QList<qint64> MaintenanceScreen::selectedRowids() const
{
    QList<qint64> out;
    if (!grid->selectionModel())
        return out;
    // In the order the list shows them, top to bottom: copies are numbered so.
    QList<int> rows;
    for (const QItemSelectionRange &r : grid->selectionModel()->selection())
        for (int row = r.top(); row <= r.bottom(); ++row)
            rows << row;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows)
        if (const qint64 id = m_model->rowidAt(row))
            out << id;
    return out;
}

// Reloads after a failed write so the list shows what the store now holds.
void MaintenanceScreen::writeFailed(const QString &why)
{
    if (ctx().dialogs)
        ctx().dialogs->error(why);
    reloadKeepingPlace();
}

// ---- commands ----

void MaintenanceScreen::openEditor(EditorMode mode)
{
    m_mode = mode;
    if (!m_editor || !stack()) {
        if (ctx().dialogs)
            ctx().dialogs->error(QStringLiteral("题目录入界面无法打开。"));
        return;
    }
    m_editor->setMaintenance(this);
    stack()->push(m_editor);
}

// Checks in order that a round is chosen, that a board slot has an item, and that a point-value
// slot has a number, showing a message at the first one missing.
void MaintenanceScreen::addQuestion()
{
    m_mode = EditorMode::Add;
    Dialogs *d = ctx().dialogs;
    if (m_roundName.isEmpty()) {
        d->info(QStringLiteral("您没有选择题目输入的环节类型，请首先选择环节类型！"));
        return;
    }
    if (isBoard() && item().isEmpty()) {
        d->info(QStringLiteral("分值类型没有选择，请检查后进行选择！"));
        return;
    }
    if (isPointValue() && number().isEmpty()) {
        d->info(QStringLiteral("题目序号没有选择分值类型没有选择，请检查后进行选择！"));
        return;
    }
    openEditor(EditorMode::Add);
}

// Opens the editor only with a current row, and for point-value slots only with an item chosen.
void MaintenanceScreen::changeQuestion()
{
    m_mode = EditorMode::Change;
    if (isPointValue() && item().isEmpty()) {
        ctx().dialogs->info(QStringLiteral("分值类型不能为空，请检查！"));
        return;
    }
    if (!currentRowid()) {
        ctx().dialogs->info(QStringLiteral("请先在列表中选择要修改的题目！"));
        return;
    }
    openEditor(EditorMode::Change);
}

// Refuses to act under a display filter. After confirmation, a board slot with "全部" as its item
// asks again and deletes the whole round of this issue; a negative result from deleteRound counts
// as failure. Otherwise only the selected rows are deleted and renumbered.
void MaintenanceScreen::deleteQuestions()
{
    Dialogs *d = ctx().dialogs;
    if (m_roundName.isEmpty()) {
        d->info(QStringLiteral("请先选择环节的题目，再进行删除！"));
        return;
    }
    if (filter() != UsedFilter::All) {
        d->info(QStringLiteral("请先显示次环节的全部题目后，再进行删除，否则会出现题目排序错误！"));
        return;
    }
    if (!d->askYesNo(QStringLiteral("确定要删除题目吗？")))
        return;
    if (isBoard() && item().isEmpty()) {
        if (!d->askYesNo(QStringLiteral("确定要删除此环节全部题目吗？")))
            return;
        if (m_store.deleteRound(issueBox->value(), m_roundName) < 0)
            writeFailed(m_store.lastError());
        else
            reloadKeepingPlace();
        return;
    }
    const QList<qint64> rows = selectedRowids();
    if (rows.isEmpty())
        return;
    if (!m_store.deleteAndRenumberRows(rows)) {
        writeFailed(m_store.lastError());
        return;
    }
    reloadKeepingPlace();
}

void MaintenanceScreen::setUsedOnSelection(bool used)
{
    const QList<qint64> rows = selectedRowids();
    if (rows.isEmpty())
        return;
    if (!m_store.setUsed(rows, used)) {
        writeFailed(m_store.lastError());
        return;
    }
    // The selection stays on the same questions, so the next command acts on
    // them; under a display filter marked rows leave the list, and the rows
    // that took their places are not selected.
    const qint64 current = currentRowid();
    const int scroll = grid->verticalScrollBar()->value();
    m_model->refresh();
    grid->verticalScrollBar()->setValue(scroll);
    // After the refresh the selection is rebuilt by rowid. Marked rows that the filter has removed
    // are simply not found.
    const QSet<qint64> marked(rows.cbegin(), rows.cend());
    QItemSelection sel;
    int currentRow = -1;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const qint64 id = m_model->rowidAt(row);
        if (id == current)
            currentRow = row;
        if (marked.contains(id))
            sel.select(m_model->index(row, 0), m_model->index(row, QuestionListModel::ColumnCount - 1));
    }
    grid->selectionModel()->clearSelection();
    // NoUpdate moves the current row without touching the selection. If the current question has
    // left the list, there is no current row.
    grid->selectionModel()->setCurrentIndex(currentRow >= 0 ? m_model->index(currentRow, QuestionListModel::ColCtsx) : QModelIndex(),
                                            QItemSelectionModel::NoUpdate);
    grid->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
}

// Flips the 出题 mark of the current row only, then reloads in place.
void MaintenanceScreen::toggleUsedOnCurrent()
{
    const qint64 id = currentRowid();
    if (!id)
        return;
    if (!m_store.toggleUsed(id)) {
        writeFailed(m_store.lastError());
        return;
    }
    reloadKeepingPlace();
}

void MaintenanceScreen::moveCurrent(bool up)
{
    // Moving needs the list to be exactly one group: a round, an item on board slots, and no
    // display filter.
    if (m_roundName.isEmpty() || (isBoard() && item().isEmpty()) || filter() != UsedFilter::All) {
        ctx().dialogs->info(QStringLiteral("请选择环节名称以及类型！"));
        return;
    }
    const qint64 id = currentRowid();
    if (!id)
        return;
    GroupKey k;
    k.qs = issueBox->value();
    k.bshj = m_roundName;
    if (isBoard())
        k.tmfz = item();
    // Point-value slots always carry a number key, with an empty string when no number is chosen.
    if (isPointValue())
        k.th = number().isEmpty() ? QStringLiteral("") : number();
    // The row count is passed along with the group. Any result other than Moved or Failed leaves
    // the list untouched, for example a move at the edge.
    const MoveResult r = m_store.move(k, id, up, m_model->rowCount());
    if (r == MoveResult::Failed) {
        writeFailed(m_store.lastError());
        return;
    }
    if (r != MoveResult::Moved)
        return;
    // The row is read before the refresh. The moved question is expected one row up or down, and
    // is otherwise found by rowid.
    const int row = grid->currentIndex().row();
    m_model->refresh();
    const int target = up ? row - 1 : row + 1;
    selectRow(m_model->rowidAt(target) == id ? target : m_model->rowOf(id));
}

// The same group check as moveCurrent, shared by both move-to commands.
bool MaintenanceScreen::listIsOneGroup()
{
    if (m_roundName.isEmpty() || (isBoard() && item().isEmpty()) || filter() != UsedFilter::All) {
        ctx().dialogs->info(QStringLiteral("请选择环节名称以及类型！"));
        return false;
    }
    return true;
}

// With no selection, the current row is moved alone. newFirst receives the new position of the
// first moved row from the store.
void MaintenanceScreen::moveSelectionTo(int position)
{
    if (!listIsOneGroup())
        return;
    QList<qint64> rows = selectedRowids();
    if (rows.isEmpty() && currentRowid())
        rows << currentRowid();
    if (rows.isEmpty())
        return;
    int newFirst = 0;
    if (!m_store.moveTo(rows, position, &newFirst)) {
        writeFailed(m_store.lastError());
        return;
    }
    showMoved(rows, newFirst);
}

void MaintenanceScreen::moveRowsBefore(const QList<qint64> &rows, qint64 before)
{
    if (rows.isEmpty() || !listIsOneGroup())
        return;
    int newFirst = 0;
    if (!m_store.moveBefore(rows, before, &newFirst)) {
        writeFailed(m_store.lastError());
        return;
    }
    showMoved(rows, newFirst);
}

// Selects the moved rows and makes the topmost one current. Focus returns to the grid so keys go
// on acting on the list.
void MaintenanceScreen::showMoved(const QList<qint64> &rows, int newFirst)
{
    m_model->refresh();
    QItemSelection sel;
    int first = -1;
    // Where the list is the group, the rows now stand from the new number on;
    // elsewhere (a point value's list of several numbers) they are looked up.
    for (const qint64 id : rows) {
        int at = -1;
        // newFirst counts from 1, so the search starts at row newFirst − 1. For example, three
        // rows moved to place 5 are looked for in rows 4 to 6.
        for (int guess = newFirst - 1; guess < newFirst - 1 + rows.size() && at < 0; ++guess)
            if (m_model->rowidAt(guess) == id)
                at = guess;
        if (at < 0)
            at = m_model->rowOf(id);
        if (at < 0)
            continue;
        sel.select(m_model->index(at, 0), m_model->index(at, QuestionListModel::ColumnCount - 1));
        if (first < 0 || at < first)
            first = at;
    }
    if (first >= 0) {
        grid->selectionModel()->setCurrentIndex(m_model->index(first, QuestionListModel::ColCtsx), QItemSelectionModel::NoUpdate);
        grid->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
        grid->scrollTo(m_model->index(first, QuestionListModel::ColCtsx));
    }
    grid->setFocus(Qt::OtherFocusReason);
}

// Returns the number of hits. Empty text clears the result label.
int MaintenanceScreen::findText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        findResult->clear();
        return 0;
    }
    // F3 again on the same word: the next hit of the same list.
    if (!m_hits.isEmpty() && t == m_hitsText && m_model->isOpen()) {
        // Takes the first hit below the current row, wrapping to the first hit. With hits at 2, 7
        // and 12 and row 7 current it goes to 12; from row 12 it goes to 2.
        const int cur = grid->currentIndex().row();
        const auto next = std::find_if(m_hits.cbegin(), m_hits.cend(), [cur](const ListHit &h) { return h.position > cur; });
        const ListHit &h = next != m_hits.cend() ? *next : m_hits.first();
        grid->selectionModel()->setCurrentIndex(m_model->index(h.position, QuestionListModel::ColCtsx), QItemSelectionModel::NoUpdate);
        grid->scrollTo(m_model->index(h.position, QuestionListModel::ColCtsx));
        return int(m_hits.size());
    }
    // Searches only the open list, with the same filter the list uses.
    QList<ListHit> hits = m_model->isOpen() ? m_store.find(listQuery(), t) : QList<ListHit>();
    if (hits.isEmpty()) {
        // Not in this list: the first round of the issue that has it.
        for (const auto &[name, count] : m_store.findInIssue(issueBox->value(), t)) {
            if (count <= 0 || name == m_roundName)
                continue;
            QString other;
            for (const QString &s : Bank::roundSlots())
                if (ctx().bank->roundNameOfSlot(s).value_or(QString()) == name)
                    other = s;
            if (other.isEmpty())
                continue;
            chooseSlot(other);
            filterList->setCurrentIndex(0);
            hits = m_store.find(listQuery(), t);
            break;
        }
    }
    // The hits are kept even when empty, so the next F3 searches again.
    m_hits = hits;
    m_hitsText = t;
    if (hits.isEmpty()) {
        findResult->setText(QStringLiteral("没有找到"));
        return 0;
    }
    selectHits(hits);
    findResult->setText(QStringLiteral("找到 %1 道").arg(hits.size()));
    grid->setFocus(Qt::OtherFocusReason);
    return int(hits.size());
}

// Clears the saved hits so a later F3 starts a new search. When this list has no duplicates, the
// issue-wide count chooses between two messages and sets the tool tip.
int MaintenanceScreen::listDuplicates()
{
    if (!m_model->isOpen()) {
        findResult->clear();
        return 0;
    }
    const QList<ListHit> twins = m_store.duplicates(listQuery());
    m_hits.clear();
    if (twins.isEmpty()) {
        const int inIssue = m_store.duplicateCount(issueBox->value());
        findResult->setText(inIssue > 0 ? QStringLiteral("本环节无重复") : QStringLiteral("没有重复"));
        findResult->setToolTip(inIssue > 0 ? QStringLiteral("本期其他环节有 %1 道重复的题目").arg(inIssue) : QString());
        return 0;
    }
    selectHits(twins);
    findResult->setText(QStringLiteral("重复 %1 道").arg(twins.size()));
    findResult->setToolTip(QStringLiteral("选中的题目在本期中另有一道题型、题目、答案和选项都相同的题目"));
    grid->setFocus(Qt::OtherFocusReason);
    return int(twins.size());
}

// Expects at least one hit, which both callers ensure, with positions as row numbers. Runs of
// neighbouring positions become one range: positions 3, 4, 5 and 9 give ranges 3–5 and 9.
void MaintenanceScreen::selectHits(const QList<ListHit> &hits)
{
    // Runs of neighbouring hits become one range.
    QItemSelection sel;
    for (int i = 0; i < hits.size();) {
        int j = i;
        while (j + 1 < hits.size() && hits[j + 1].position == hits[j].position + 1)
            ++j;
        sel.select(m_model->index(hits[i].position, 0), m_model->index(hits[j].position, QuestionListModel::ColumnCount - 1));
        i = j + 1;
    }
    const QModelIndex first = m_model->index(hits.first().position, QuestionListModel::ColCtsx);
    grid->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    grid->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
    grid->scrollTo(first);
}

// The two panels share one place, so showing one hides the other.
void MaintenanceScreen::showFontPanel()
{
    colorPanel->hide();
    fontPanel->show();
    fontPanel->raise();
}

void MaintenanceScreen::showColorPanel()
{
    fontPanel->hide();
    colorPanel->show();
    colorPanel->raise();
}

// Sets only the two font fields. Each name must be non-empty and installed before anything is
// written. The fonts apply to the selected rows, and the panel stays open if the write fails.
void MaintenanceScreen::applyFonts()
{
    BulkLooks looks;
    looks.tmfont = questionFontList->currentText();
    looks.dafont = answerFontList->currentText();
    for (const QString &f : {*looks.tmfont, *looks.dafont})
        if (f.trimmed().isEmpty() || !QuestionDraft::fontInstalled(f)) {
            ctx().dialogs->info(QStringLiteral("字体“%1”没有安装，请选择列表中的字体。").arg(f));
            return;
        }
    if (!m_store.setLooks(selectedRowids(), looks)) {
        writeFailed(m_store.lastError());
        return;
    }
    fontPanel->hide();
}

// The colours are stored as the number from winFromColor, as text, for the selected rows. The
// panel closes only when the write succeeds.
void MaintenanceScreen::applyColors()
{
    BulkLooks looks;
    looks.tmcolor = QString::number(winFromColor(selectedColor(questionColorList)));
    looks.dacolor = QString::number(winFromColor(selectedColor(answerColorList)));
    if (!m_store.setLooks(selectedRowids(), looks)) {
        writeFailed(m_store.lastError());
        return;
    }
    colorPanel->hide();
}

// The panel is created once and centred horizontally at y = 240. Its callbacks give the selected
// rowids, or every rowid of the current query, paged from 0 with a count no lower than 0.
void MaintenanceScreen::openExport()
{
    if (!exportPanel) {
        exportPanel = new ExportPanel(ctx(), this);
        exportPanel->move((width() - exportPanel->width()) / 2, 240);
        exportPanel->selectedRows = [this] { return selectedRowids(); };
        exportPanel->listedRows = [this] {
            QList<qint64> ids;
            const ListQuery q = listQuery();
            for (const ListRow &r : m_store.page(q, 0, qMax(0, m_store.count(q))))
                ids << r.rowid;
            return ids;
        };
        // Copies may land in the listed group: show them.
        connect(exportPanel, &ExportPanel::exported, this, [this] { reloadKeepingPlace(); });
    }
    exportPanel->open(issueBox->text(), slot());
}

// A failure to open the import screen is reported on this screen.
void MaintenanceScreen::openImport()
{
    // Coming back from the import screen reloads the list (onActivate).
    if (!openScreen(ScreenId::QuestionImport))
        reportError(QStringLiteral("题目导入界面无法打开。"));
}
