/*
 * A full-screen editor for one question, opened from the maintenance screen either to add new
 * questions or to change the selected one. The kind list switches a stacked widget among five
 * pages (choice, question-and-answer, picture, matching, multimedia), and the top panel shows
 * either text-look groups or file buttons for that kind. Widgets and a QuestionDraft stay in step:
 * loadQuestion fills the widgets from the draft, collect copies them back, and saveDraft checks
 * the draft and writes it through QuestionStore. m_filling is raised while the code itself sets
 * widgets, so the signal handlers do not treat those changes as user edits. A stage preview is
 * built on first use and shows the draft as the show would.
 */
#include "host/bank/ui/editor_screen.h"
#include "common/ui/looks.h"

#include "common/text_codec.h"
#include "host/bank/media_files.h"
#include "host/bank/question_store.h"
#include "host/bank/ui/look_lists.h"
#include "host/bank/ui/question_maintenance_screen.h"
#include "host/media/players.h"
#include "host/kit/app_context.h"
#include "host/kit/dialogs.h"
#include "host/kit/fonts.h"
#include "host/kit/shadow_label.h"
#include "host/kit/key_preview.h"
#include "host/kit/picture_box.h"
#include "host/stageviews/question_panels.h"
#include "host/stageviews/question_presenter.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

namespace {
// The top panel is 94 pixels high. Each page fills the rest of the 1024x768 screen, which leaves
// 674 pixels.
const int kPageTop = 94;
const QRect kPageRect(0, kPageTop, 1024, 768 - kPageTop);
// The show's matching rows, scaled from the 768-pixel stage to the page.
const int kRowY[5] = {220, 292, 362, 435, 506};

// Sets the object name and geometry and returns the same pointer with its own type, so a widget
// can be created, named and stored in one expression.
template <class W> W *named(W *w, const QString &name, const QRect &r)
{
    w->setObjectName(name);
    w->setGeometry(r);
    return w;
}

// The label is parented to the given widget, which owns it through Qt's parent-child tree.
QLabel *smallCaption(QWidget *parent, const QString &text, const QRect &r)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(r);
    l->setStyleSheet(looks::sheet(Look::EditorSmallCaption));
    return l;
}

// A box's text in its look; the box turns dark under a light text colour so
// what is typed stays readable.
bool isLight(const QColor &c) { return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue() > 150; }

// Example: a white text colour scores 255 on the weighted sum (0.299R + 0.587G + 0.114B), which is
// above 150, so the box gets the dark blue back. Black text scores 0 and keeps the paper colour,
// white by default.
void styleBox(QWidget *box, const TextLook &look, const QColor &paper = Qt::white)
{
    QFont f = storedFont(look.font, look.size);
    box->setFont(f);
    const QColor back = isLight(look.color) ? QColor(43, 53, 80) : paper;
    box->setStyleSheet(looks::coloured(Look::EditorTextBox, look.color, back));
}

QString pageTitle(const QString &kind) { return kind + QStringLiteral("维护界面"); }

// The matching page's picture: the background and the joins of the draft, as
// red lines 4 pixels wide from left button K to right button J.
class JoinCanvas : public QWidget {
public:
    // Keeps pointers to the draft's join array and to the screen's two button arrays, not copies.
    // Each repaint therefore draws the current joins. The canvas is owned by the screen that holds
    // those arrays.
    JoinCanvas(QWidget *parent, const std::array<QString, 5> *pairs, const std::array<QPushButton *, 5> *left,
               const std::array<QPushButton *, 5> *right)
        : QWidget(parent), m_pairs(pairs), m_left(left), m_right(right)
    {
    }
    // On an empty path or a file that fails to load, the previous picture is kept and false is
    // returned.
    bool load(const QString &path)
    {
        QPixmap p;
        if (path.isEmpty() || !p.load(path))
            return false;
        m_picture = p;
        update();
        return true;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // With no picture, a dark-blue vertical gradient stands in for the background.
        if (!m_picture.isNull()) {
            p.drawPixmap(rect(), m_picture);
        } else {
            QLinearGradient g(0, 0, 0, height());
            g.setColorAt(0, QColor(20, 70, 140));
            g.setColorAt(1, QColor(6, 24, 64));
            p.fillRect(rect(), g);
        }
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::red, 4));
        for (const QString &pair : *m_pairs) {
            if (pair.size() != 2)
                continue;
            // A join "13" gives k=1 and j=3, so the line runs from the centre of left button 1 to
            // the centre of right button 3. The buttons are children of the matching page, and the
            // canvas sits at that page's origin, so their geometry is already in canvas
            // coordinates.
            const int k = pair[0].digitValue(), j = pair[1].digitValue();
            // Text that is not two digits in 1..5 is skipped rather than indexing the button
            // arrays out of range.
            if (k < 1 || k > 5 || j < 1 || j > 5)
                continue;
            p.drawLine((*m_left)[size_t(k - 1)]->geometry().center(), (*m_right)[size_t(j - 1)]->geometry().center());
        }
    }

private:
    QPixmap m_picture;
    const std::array<QString, 5> *m_pairs;
    const std::array<QPushButton *, 5> *m_left, *m_right;
};

// A transparent click area (the option letters).
class ClickArea : public QLabel {
public:
    using QLabel::QLabel;
    // Called only on a left-button release, and only when it is set.
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && onClick)
            onClick();
    }
};

// The stage preview: closes on a click or a key.
class StagePreview : public QWidget {
public:
    using QWidget::QWidget;
    // Set by showStagePreview. Any mouse release or key press calls it.
    std::function<void()> onClose;

protected:
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (onClose)
            onClose();
    }
    void keyPressEvent(QKeyEvent *) override
    {
        if (onClose)
            onClose();
    }
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::black); }
};
} // namespace

// All widgets are created once here. onShow later only fills them for each question.
QuestionEditorScreen::QuestionEditorScreen(AppContext &ctx, QWidget *parent)
    : ShowScreen(ctx, ScreenId::QuestionEditor, QStringLiteral("题目录入界面"), parent)
{
    // Right-button presses go nowhere; menus open on the release.
    installRightButtonDiscard();
    build();
}

QuestionEditorScreen::~QuestionEditorScreen() = default;

// Paints the same green that build puts into the palette.
void QuestionEditorScreen::paintBackground(QPainter &p) { p.fillRect(rect(), QColor(192, 220, 192)); } // money green

void QuestionEditorScreen::build()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 220, 192)); // money green
    setPalette(pal);

    auto *top = named(new QWidget(this), QStringLiteral("Panel_tmwh"), QRect(0, 0, 1024, kPageTop));
    top->setStyleSheet(looks::sheet(Look::EditorTopPanel));
    smallCaption(top, QStringLiteral("题目类型"), QRect(8, 4, 100, 20));
    // The kind list is filled before its signal is connected at the end of build. The item added
    // first therefore does not reach chooseKind.
    kindList = named(new QComboBox(top), QStringLiteral("Combo_tmlx"), QRect(8, 24, 104, 26));
    kindList->addItems(question_kind::all());
    questionRadio = named(new QRadioButton(QStringLiteral("题 目"), top), QStringLiteral("r_tm"), QRect(8, 60, 56, 24));
    answerRadio = named(new QRadioButton(QStringLiteral("答 案"), top), QStringLiteral("r_da"), QRect(62, 60, 56, 24));

    // Builds one look group with four combos and writes them through the pointer-to-pointer
    // arguments into the screen's members. The event filter on the group lets a left click toggle
    // the text preview (see eventFilter).
    auto lookGroup = [&](const QString &name, const QString &title, int x, QComboBox **font, QComboBox **size,
                         QComboBox **color, QComboBox **shadow, const QString &fontName, const QString &sizeName,
                         const QString &colorName, const QString &shadowName) {
        auto *g = named(new QGroupBox(title, top), name, QRect(x, 2, 300, 90));
        g->setToolTip(QStringLiteral("点击此框可显示或隐藏文字效果预览"));
        g->installEventFilter(this);
        smallCaption(g, QStringLiteral("字体"), QRect(6, 22, 30, 24));
        *font = named(new QComboBox(g), fontName, QRect(36, 22, 140, 24));
        smallCaption(g, QStringLiteral("大小"), QRect(184, 22, 30, 24));
        *size = named(new QComboBox(g), sizeName, QRect(216, 22, 76, 24));
        smallCaption(g, QStringLiteral("颜色"), QRect(6, 56, 30, 24));
        *color = named(new QComboBox(g), colorName, QRect(36, 56, 110, 24));
        smallCaption(g, QStringLiteral("背景色"), QRect(150, 56, 44, 24));
        *shadow = named(new QComboBox(g), shadowName, QRect(194, 56, 98, 24));
        fillColorList(*color);
        fillColorList(*shadow);
        fillSizeList(*size);
        return g;
    };
    // The question group sits at x 122, the same place as the picture and media groups.
    // setKindPage shows only one set at a time.
    questionLookGroup = lookGroup(QStringLiteral("GroupBox_tmsz"), QStringLiteral("------- 题目设置"), 122, &questionFontList,
                                  &questionSizeList, &questionColorList, &questionShadowList, QStringLiteral("Combo_font"),
                                  QStringLiteral("Combo_size"), QStringLiteral("Combo_color"), QStringLiteral("Combo_bjcolor"));
    answerLookGroup = lookGroup(QStringLiteral("GroupBox_dasz"), QStringLiteral("------- 答案设置"), 428, &answerFontList,
                                &answerSizeList, &answerColorList, &answerShadowList, QStringLiteral("Combo_dafont"),
                                QStringLiteral("Combo_dasize"), QStringLiteral("Combo_dacolor"), QStringLiteral("Combo_dabjcolor"));

    // Overlaps the question look group. It is visible only for picture questions.
    pictureGroup = named(new QGroupBox(QStringLiteral("------- 图片题设置"), top), QStringLiteral("GroupBox_tupianti"), QRect(122, 2, 300, 90));
    questionPictureButton = named(new QPushButton(QStringLiteral("选择题目图片"), pictureGroup), QStringLiteral("but_tptinputtm"), QRect(12, 30, 130, 40));
    answerPictureButton = named(new QPushButton(QStringLiteral("选择答案图片"), pictureGroup), QStringLiteral("but_tptinputda"), QRect(156, 30, 130, 40));
    // The media group is 400 pixels wide, so it also covers part of the answer look group.
    // setKindPage hides the look groups whenever the media group shows.
    mediaGroup = named(new QGroupBox(QStringLiteral("------- 多媒体题目设置"), top), QStringLiteral("GroupBox_duomeiti"), QRect(122, 2, 400, 90));
    mediaButton = named(new QPushButton(QStringLiteral("选择题目内容"), mediaGroup), QStringLiteral("but_duomeiti"), QRect(12, 30, 130, 40));
    playButton = named(new QPushButton(QStringLiteral("播放"), mediaGroup), QStringLiteral("but_play"), QRect(156, 30, 74, 40));
    pauseButton = named(new QPushButton(QStringLiteral("暂停"), mediaGroup), QStringLiteral("but_pause"), QRect(236, 30, 74, 40));
    stopButton = named(new QPushButton(QStringLiteral("停止"), mediaGroup), QStringLiteral("but_stop"), QRect(316, 30, 74, 40));

    previewButton = named(new QPushButton(QStringLiteral("预 览"), top), QStringLiteral("but_yulan"), QRect(738, 6, 88, 36));
    previewButton->setToolTip(QStringLiteral("按比赛时的样子全屏显示本题，点击或按任意键返回"));
    saveButton = named(new QPushButton(QStringLiteral("保 存"), top), QStringLiteral("but_baocun"), QRect(832, 6, 88, 36));
    exitButton = named(new QPushButton(QStringLiteral("退 出"), top), QStringLiteral("but_exit"), QRect(926, 6, 88, 36));
    hint = named(new QLabel(top), QStringLiteral("lab_tishi"), QRect(738, 46, 280, 46));
    hint->setWordWrap(true);
    hint->setStyleSheet(looks::sheet(Look::EditorHint));

    // Pages are switched with setCurrentWidget, so the order in which they are added does not
    // matter. buildMatchingPage must run after buildChoicePage and buildQaPage, because it puts
    // preview panels onto those two pages.
    pages = named(new QStackedWidget(this), QStringLiteral("PageControl1"), kPageRect);
    buildChoicePage();
    buildQaPage();
    buildPicturePage();
    buildMatchingPage();
    buildMediaPage();

    // Kind, side and look changes that the code makes itself under m_filling are ignored here.
    // Only user changes act.
    connect(kindList, &QComboBox::currentTextChanged, this, [this](const QString &k) {
        if (!m_filling)
            chooseKind(k);
    });
    connect(questionRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (!m_filling)
            showQuestionSide(on);
    });
    // Any change to a font, size, colour or shadow combo restyles every text box through
    // applyLooks.
    for (QComboBox *b : {questionFontList, questionColorList, questionShadowList, questionSizeList, answerFontList, answerColorList,
                         answerShadowList, answerSizeList})
        connect(b, &QComboBox::currentTextChanged, this, [this] {
            if (!m_filling)
                applyLooks();
        });
    connect(questionPictureButton, &QPushButton::clicked, this, [this] { chooseQuestionPicture(); });
    connect(answerPictureButton, &QPushButton::clicked, this, [this] { chooseAnswerPicture(); });
    connect(mediaButton, &QPushButton::clicked, this, [this] { chooseMedia(); });
    connect(playButton, &QPushButton::clicked, this, [this] { playMedia(); });
    connect(pauseButton, &QPushButton::clicked, this, [this] { pauseMedia(); });
    connect(stopButton, &QPushButton::clicked, this, [this] { stopMedia(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(previewButton, &QPushButton::clicked, this, [this] { showStagePreview(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { leave(); });

    // The keyboard: tooltips name the shortcuts; typing marks the question unsaved.
    kindList->setToolTip(QStringLiteral("题目类型（Ctrl+PageDown / Ctrl+PageUp 换下一种 / 上一种）"));
    saveButton->setToolTip(QStringLiteral("保存本题（Ctrl+Enter：保存并接着输入同类型的下一题）"));
    exitButton->setToolTip(QStringLiteral("退出（Esc）"));
    const QString boxTip = QStringLiteral("Tab / Shift+Tab：下一个 / 上一个输入框；Ctrl+Enter：保存并输入下一题；Esc：退出");
    // Tab moves focus instead of inserting a tab character. Typing marks the question unsaved,
    // except while m_filling is set.
    for (QPlainTextEdit *b : {choiceQuestionBox, qaQuestionBox, qaAnswerBox, matchingQuestionBox}) {
        b->setTabChangesFocus(true);
        b->setToolTip(boxTip);
        connect(b, &QPlainTextEdit::textChanged, this, [this] { markDirty(); });
    }
    // The Ctrl+1..6 and Alt shortcuts named in these tooltips are handled in handleKey.
    for (int i = 0; i < 6; ++i) {
        optionBoxes[size_t(i)]->setToolTip(boxTip + QStringLiteral("；Ctrl+%1：选项 %2 设为或取消正确答案").arg(i + 1).arg(QChar(u'A' + i)));
        optionMarkAreas[size_t(i)]->setToolTip(QStringLiteral("点击选项字母或按 Ctrl+%1，设为或取消正确答案").arg(i + 1));
        connect(optionBoxes[size_t(i)], &QLineEdit::textChanged, this, [this] { markDirty(); });
    }
    for (int i = 0; i < 5; ++i) {
        leftBoxes[size_t(i)]->setToolTip(boxTip);
        rightBoxes[size_t(i)]->setToolTip(boxTip);
        leftButtons[size_t(i)]->setToolTip(QStringLiteral("连线：先点左边一项（Alt+%1），再点右边一项（Alt+A..E）").arg(i + 1));
        rightButtons[size_t(i)]->setToolTip(QStringLiteral("连线：先点左边一项（Alt+1..5），再点右边一项（Alt+%1）").arg(QChar(u'A' + i)));
        connect(leftBoxes[size_t(i)], &QLineEdit::textChanged, this, [this] { markDirty(); });
        connect(rightBoxes[size_t(i)], &QLineEdit::textChanged, this, [this] { markDirty(); });
    }
}

// Text set by loadQuestion, reset or afterSave happens under m_filling, so it does not count as an
// unsaved change.
void QuestionEditorScreen::markDirty()
{
    if (!m_filling)
        m_dirty = true;
}

void QuestionEditorScreen::buildChoicePage()
{
    choicePage = named(new QWidget(pages), QStringLiteral("show_xuanzeti"), QRect(0, 0, 1024, kPageRect.height()));
    choicePage->setWindowTitle(pageTitle(question_kind::choice));
    pages->addWidget(choicePage);
    choiceBackground = named(new PictureBox(choicePage), QStringLiteral("Image1"), choicePage->rect());
    choiceBackground->setFallback(QColor(16, 64, 128), QColor(16, 64, 128), 0);
    choiceQuestionBox = named(new QPlainTextEdit(choicePage), QStringLiteral("ed_xzttm"), QRect(47, 12, 930, 202));
    // Six options in two columns of three rows: i%2 picks the column and i/2 the row. For example,
    // option D (i=3) lands at x 530, y 338.
    const int colX[2] = {35, 530}, rowY[3] = {236, 338, 440};
    for (int i = 0; i < 6; ++i) {
        const QChar letter(u'A' + i);
        const QRect art(colX[i % 2], rowY[i / 2], 470, 92);
        optionArt[size_t(i)] = named(new PictureBox(choicePage), QStringLiteral("Image%1").arg(i + 3), art);
        optionArt[size_t(i)]->setFallback(QColor(40, 90, 170), QColor(200, 220, 255), 40);
        optionArt[size_t(i)]->setBadge(QString(letter));
        // The click area covers the left 84 pixels of the option art, where the letter badge is.
        // The line edit starts 87 pixels in, just to the right of it.
        auto *area = named(new ClickArea(choicePage), QStringLiteral("lab_") + letter.toLower(), QRect(art.left(), art.top(), 84, 92));
        area->setCursor(Qt::PointingHandCursor);
        area->setToolTip(QStringLiteral("点击选项字母，设为或取消正确答案"));
        area->onClick = [this, i] { toggleOption(i); };
        optionMarkAreas[size_t(i)] = area;
        optionBoxes[size_t(i)] = named(new QLineEdit(choicePage), QStringLiteral("ed_da%1").arg(i + 1),
                                       QRect(art.left() + 87, art.top() + 11, 370, 70));
    }
}

void QuestionEditorScreen::buildQaPage()
{
    qaPage = named(new QWidget(pages), QStringLiteral("show_wendati"), QRect(0, 0, 1024, kPageRect.height()));
    qaPage->setWindowTitle(pageTitle(question_kind::qa));
    pages->addWidget(qaPage);
    // Both boxes share one rectangle. showQuestionSide shows one at a time.
    qaBackground = named(new PictureBox(qaPage), QStringLiteral("Image2"), qaPage->rect());
    qaBackground->setFallback(QColor(16, 64, 128), QColor(16, 64, 128), 0);
    qaQuestionBox = named(new QPlainTextEdit(qaPage), QStringLiteral("ed_wendati"), QRect(121, 40, 782, 464));
    qaAnswerBox = named(new QPlainTextEdit(qaPage), QStringLiteral("ed_wendatida"), QRect(121, 40, 782, 464));
}

void QuestionEditorScreen::buildPicturePage()
{
    picturePage = named(new QWidget(pages), QStringLiteral("show_tupianti"), QRect(0, 0, 1024, kPageRect.height()));
    picturePage->setWindowTitle(pageTitle(question_kind::picture));
    pages->addWidget(picturePage);
    // Both pictures fill the page. showQuestionSide decides which one is visible.
    questionPicture = named(new PictureBox(picturePage), QStringLiteral("Image_tpttm"), picturePage->rect());
    answerPicture = named(new PictureBox(picturePage), QStringLiteral("Image_tptda"), picturePage->rect());
    for (PictureBox *b : {questionPicture, answerPicture})
        b->setFallback(QColor(30, 30, 36), QColor(90, 90, 100), 0);
}

void QuestionEditorScreen::buildMatchingPage()
{
    matchingPage = named(new QWidget(pages), QStringLiteral("show_lianxianti"), QRect(0, 0, 1024, kPageRect.height()));
    matchingPage->setWindowTitle(pageTitle(question_kind::matching));
    pages->addWidget(matchingPage);
    // Passes the address of m_draft.pairs. Assigning a new draft to m_draft keeps the same member
    // address, so the canvas keeps drawing the current joins.
    auto *canvas = new JoinCanvas(matchingPage, &m_draft.pairs, &leftButtons, &rightButtons);
    // Stored as a plain QWidget pointer. Later static_cast calls back to JoinCanvas rely on this
    // being the only object ever stored there.
    joinCanvas = named(static_cast<QWidget *>(canvas), QStringLiteral("Image9"), matchingPage->rect());
    joinCanvas->setToolTip(QStringLiteral("清除题目连线，请按鼠标右键，点击清除连线即可！"));
    joinCanvas->installEventFilter(this);
    joinMenu = new QMenu(this);
    joinMenu->setObjectName(QStringLiteral("PopupMenu_lx"));
    QAction *clear = joinMenu->addAction(QStringLiteral("清除连线"));
    clear->setObjectName(QStringLiteral("N_qclx"));
    connect(clear, &QAction::triggered, this, [this] { clearJoins(); });
    // Created after the canvas, so the text box, option rows and join buttons stack above the
    // picture.
    matchingQuestionBox = named(new QPlainTextEdit(matchingPage), QStringLiteral("ed_lxttm"), QRect(47, 12, 930, 180));
    for (int i = 0; i < 5; ++i) {
        const int y = kRowY[i];
        leftBoxes[size_t(i)] = named(new QLineEdit(matchingPage), QStringLiteral("ed_lxtz%1").arg(i + 1), QRect(8, y, 330, 50));
        // Right alignment keeps the left items' text next to their join buttons.
        leftBoxes[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        leftButtons[size_t(i)] = named(new QPushButton(QString::number(i + 1), matchingPage), QStringLiteral("but_z%1").arg(i + 1),
                                       QRect(370, y + 5, 38, 40));
        leftButtons[size_t(i)]->setStyleSheet(looks::sheet(Look::EditorLeftJoinButton));
        rightButtons[size_t(i)] = named(new QPushButton(QString::number(i + 1), matchingPage), QStringLiteral("but_y%1").arg(i + 1),
                                        QRect(612, y + 5, 38, 40));
        rightButtons[size_t(i)]->setStyleSheet(looks::sheet(Look::EditorRightJoinButton));
        rightBoxes[size_t(i)] = named(new QLineEdit(matchingPage), QStringLiteral("ed_lxty%1").arg(i + 1), QRect(686, y, 330, 50));
        // A join takes two clicks: a left button records the left item, then a right button
        // completes the join (joinLeft, joinRight).
        connect(leftButtons[size_t(i)], &QPushButton::clicked, this, [this, i] { joinLeft(i + 1); });
        connect(rightButtons[size_t(i)], &QPushButton::clicked, this, [this, i] { joinRight(i + 1); });
    }
    // Previews of the three text pages, hidden until their group frame is clicked.
    QWidget *textPages[3] = {choicePage, qaPage, matchingPage};
    // Vertical place of the preview panels on the choice, question-and-answer and matching pages,
    // in that order.
    const int previewY[3] = {548, 520, 562};
    for (int p = 0; p < 3; ++p)
        for (int side = 0; side < 2; ++side) {
            // Indexed by [page][side][panel, label]. Side 0 is the question text and side 1 the
            // answer text.
            static const char *const names[3][2][2] = {{{"Panel_tmxg", "Lab_tmxg"}, {"Panel_daxg", "Lab_daxg"}},
                                                       {{"panel_wendatmxg", "lab_wendatmxg"}, {"panel_wendadaxg", "lab_wendadaxg"}},
                                                       {{"Panel_lxttmxg", "Lab_lxttmxg"}, {"Panel_lxtdaxg", "Lab_lxtdaxg"}}};
            auto *panel = named(new QWidget(textPages[p]), QLatin1String(names[p][side][0]),
                                QRect(side == 0 ? 47 : 527, previewY[p], 450, 104));
            panel->setAutoFillBackground(true);
            QPalette pp = panel->palette();
            pp.setColor(QPalette::Window, QColor(12, 36, 84));
            panel->setPalette(pp);
            auto *label = named(new ShadowLabel(panel), QLatin1String(names[p][side][1]), QRect(0, 0, 450, 104));
            label->setText(side == 0 ? QStringLiteral("题目文字效果") : QStringLiteral("答案文字效果"));
            label->setAlignment(Qt::AlignCenter);
            label->setShadowDepth(3);
            // Panels stay hidden until togglePreview shows them.
            panel->hide();
            previewPanels[size_t(p)][size_t(side)] = panel;
            previewLabels[size_t(p)][size_t(side)] = label;
        }
}

void QuestionEditorScreen::buildMediaPage()
{
    mediaPage = named(new QWidget(pages), QStringLiteral("show_media"), QRect(0, 0, 1024, kPageRect.height()));
    mediaPage->setWindowTitle(pageTitle(question_kind::multimedia));
    pages->addWidget(mediaPage);
    playArea = named(new QLabel(QStringLiteral("播放区"), mediaPage), QStringLiteral("Panel_media"), mediaPage->rect());
    static_cast<QLabel *>(playArea)->setAlignment(Qt::AlignCenter);
    playArea->setStyleSheet(looks::sheet(Look::EditorPlayArea));
    // Without a players service, mediaPlayer and flashPlayer stay null. Every media call below
    // checks them before use.
    if (ctx().players) {
        mediaPlayer = ctx().players->createEmbeddedPlayer(playArea);
        mediaPlayer->setObjectName(QStringLiteral("Media"));
        mediaPlayer->setGeometry(playArea->rect());
        mediaPlayer->hide();
        flashPlayer = ctx().players->createAnimationPlayer(playArea);
        flashPlayer->setObjectName(QStringLiteral("Flash1"));
        flashPlayer->setGeometry(playArea->rect());
        flashPlayer->hide();
    }
}

// ---- show ----

bool QuestionEditorScreen::onShow()
{
    // When the screen is its own top-level window it takes the 1024x768 stage size.
    if (window() == this)
        setGeometry(0, 0, 1024, 768);
    // The editor takes its target, mode and selected row from the maintenance screen, so it
    // refuses to show without one.
    if (!m_maintenance) {
        ctx().dialogs->error(QStringLiteral("题目录入界面只能从题目维护界面打开。"));
        return false;
    }
    if (!ctx().bank || !ctx().bank->isOpen()) {
        ctx().dialogs->error(QStringLiteral("题库没有打开，无法录入题目。"));
        return false;
    }
    m_target = m_maintenance->target();
    m_changeMode = m_maintenance->editorMode() == MaintenanceScreen::EditorMode::Change;
    m_rowid = 0;
    std::optional<Question> current;
    if (m_changeMode) {
        m_rowid = m_maintenance->currentRowid();
        // Row id 0 means nothing is selected, and the bank is not asked.
        current = m_rowid ? ctx().bank->byRowid(m_rowid) : std::nullopt;
        if (!current) {
            ctx().dialogs->info(QStringLiteral("请先在列表中选择要修改的题目！"));
            return false;
        }
        // In change mode a kind outside question_kind::all() cannot be edited, because no page
        // shows it. The stored kind is trimmed before the check.
        if (!question_kind::all().contains(current->tmlx.trimmed())) {
            ctx().dialogs->error(QStringLiteral("这道题的题目类型“%1”无法识别，不能修改。").arg(current->tmlx));
            return false;
        }
    }
    // The font lists are refilled with m_filling raised, so their change signals do not run
    // applyLooks halfway through.
    m_filling = true;
    fillFontList(questionFontList);
    fillFontList(answerFontList);
    m_filling = false;
    // reset runs before loading, so nothing from the previous session stays in the boxes or the
    // draft.
    reset();
    // Page backgrounds of the round slot, each only when its file exists.
    const int round = round_slot::number(m_target.slot);
    // Clears the box, then loads only a file that exists. An empty name leaves the page on its
    // fallback colour.
    auto background = [&](PictureBox *box, const QString &name) {
        box->clear();
        const QString path = ctx().folder.picture(name);
        if (!name.isEmpty() && QFileInfo::exists(path))
            box->load(path);
    };
    background(choiceBackground, ProgramFolder::roundChoiceName(round));
    background(qaBackground, ProgramFolder::roundQaName(round));
    const QString matching = ctx().folder.picture(ProgramFolder::roundMatchingName(round));
    if (round > 0 && QFileInfo::exists(matching))
        static_cast<JoinCanvas *>(joinCanvas)->load(matching);
    // Only change mode has a question to load. Add mode starts from the reset draft.
    if (current)
        loadQuestion(*current);
    m_dirty = false;
    // Ready to type: the first box of the page.
    const QList<QWidget *> order = readingOrder();
    if (!order.isEmpty())
        order.first()->setFocus(Qt::OtherFocusReason);
    return true;
}

void QuestionEditorScreen::onClose()
{
    closeStagePreview();
    stopMedia();
    if (mediaPlayer)
        mediaPlayer->close();
}

void QuestionEditorScreen::reset()
{
    m_filling = true;
    // With no stored fonts, collect requires every font of a new question to be installed.
    m_draft = QuestionDraft();
    m_storedFonts[0].clear();
    m_storedFonts[1].clear();
    m_mediaExt.clear();
    // In change mode the kind cannot be switched.
    kindList->setEnabled(!m_changeMode);
    // Set under m_filling, so chooseKind does not run. setKindPage is called explicitly further
    // down instead.
    kindList->setCurrentText(question_kind::choice);
    questionRadio->setChecked(true);
    selectFont(questionFontList, m_draft.questionLook.font);
    selectFont(answerFontList, m_draft.answerLook.font);
    questionSizeList->setCurrentText(QString::number(m_draft.questionLook.size));
    answerSizeList->setCurrentText(QString::number(m_draft.answerLook.size));
    selectColor(questionColorList, m_draft.questionLook.color);
    selectColor(questionShadowList, m_draft.questionLook.shadow);
    selectColor(answerColorList, m_draft.answerLook.color);
    selectColor(answerShadowList, m_draft.answerLook.shadow);
    for (QPlainTextEdit *b : {choiceQuestionBox, qaQuestionBox, qaAnswerBox, matchingQuestionBox})
        b->clear();
    for (QLineEdit *b : optionBoxes)
        b->clear();
    for (int i = 0; i < 5; ++i) {
        leftBoxes[size_t(i)]->clear();
        rightBoxes[size_t(i)]->clear();
    }
    questionPicture->clear();
    answerPicture->clear();
    for (auto &page : previewPanels)
        for (QWidget *p : page)
            p->hide();
    hint->clear();
    // Lowered before the calls below. showQuestionSide raises it again around its own radio
    // changes.
    m_filling = false;
    stopMedia();
    setKindPage(question_kind::choice);
    applyLooks();
    paintOptionMarks();
    joinCanvas->update();
}

void QuestionEditorScreen::loadQuestion(const Question &q)
{
    m_draft = QuestionDraft::fromQuestion(q);
    // Remembering the question's own fonts lets collect accept a font that is not installed, as
    // long as it is kept unchanged.
    m_storedFonts[0] = m_draft.questionLook.font;
    m_storedFonts[1] = m_draft.answerLook.font;
    m_filling = true;
    kindList->setCurrentText(m_draft.kind);
    selectFont(questionFontList, m_draft.questionLook.font);
    selectFont(answerFontList, m_draft.answerLook.font);
    questionSizeList->setCurrentText(QString::number(m_draft.questionLook.size));
    answerSizeList->setCurrentText(QString::number(m_draft.answerLook.size));
    selectColor(questionColorList, m_draft.questionLook.color);
    selectColor(questionShadowList, m_draft.questionLook.shadow);
    selectColor(answerColorList, m_draft.answerLook.color);
    selectColor(answerShadowList, m_draft.answerLook.shadow);
    // The same text goes into all three pages' question boxes. collect reads back only the box of
    // the current kind.
    const QString box = m_draft.question;
    choiceQuestionBox->setPlainText(box);
    qaQuestionBox->setPlainText(box);
    matchingQuestionBox->setPlainText(box);
    qaAnswerBox->setPlainText(m_draft.answer);
    for (int i = 0; i < 6; ++i)
        optionBoxes[size_t(i)]->setText(m_draft.options[size_t(i)]);
    for (int i = 0; i < 5; ++i) {
        leftBoxes[size_t(i)]->setText(m_draft.left[size_t(i)]);
        rightBoxes[size_t(i)]->setText(m_draft.right[size_t(i)]);
    }
    m_filling = false;
    setKindPage(m_draft.kind);
    applyLooks();
    paintOptionMarks();
    joinCanvas->update();
    QStringList notes;
    // Font notes are only for kinds that show text. If both sides use the same missing font,
    // removeDuplicates leaves one note.
    if (m_draft.kind == question_kind::choice || m_draft.kind == question_kind::qa || m_draft.kind == question_kind::matching)
        for (const QString &f : {m_draft.questionLook.font, m_draft.answerLook.font})
            if (!QuestionDraft::fontInstalled(f))
                notes << QStringLiteral("字体“%1”未安装，比赛时以替代字体显示。").arg(f);
    notes.removeDuplicates();
    hint->setText(notes.join(QLatin1Char(' ')));
    // Each missing picture raises its own notice. The question side is shown last.
    if (m_draft.kind == question_kind::picture) {
        loadPictureFile(answerPicture, ProgramFolder::answerPictureFolder(), m_draft.answerPicture,
                        QStringLiteral("此道题答案图片不存在或者位置不正确，请重新选择答案图片！"));
        loadPictureFile(questionPicture, ProgramFolder::questionPictureFolder(), m_draft.questionPicture,
                        QStringLiteral("此道题题目图片不存在或者位置不正确，请重新选择题目图片！"));
        showQuestionSide(true);
    } else if (m_draft.kind == question_kind::multimedia) {
        // A multimedia question starts playing its stored file as soon as it is loaded.
        playFile(ctx().folder.questionMedia(m_draft.mediaName));
    }
}

void QuestionEditorScreen::loadPictureFile(PictureBox *box, const QString &folder, const QString &name, const QString &missing)
{
    box->clear();
    const QString path = ctx().folder.fileIn(folder, name);
    // An empty resolved path, a missing file or a failed load all raise the notice and leave the
    // box cleared.
    if (path.isEmpty() || !QFileInfo::exists(path) || !box->load(path))
        notice(missing);
}

void QuestionEditorScreen::notice(const QString &text)
{
    // Without a dialogs service the notice is dropped.
    if (ctx().dialogs)
        ctx().dialogs->info(text);
}

// ---- pages and looks ----

int QuestionEditorScreen::textPageIndex() const
{
    const QString k = m_draft.kind;
    // 0, 1 and 2 are also the first index into previewPanels and previewLabels. -1 marks the
    // picture and multimedia kinds, which have no text preview.
    return k == question_kind::choice ? 0 : k == question_kind::qa ? 1 : k == question_kind::matching ? 2 : -1;
}

void QuestionEditorScreen::setKindPage(const QString &kind)
{
    // The draft's kind changes here, so the page switch also decides what collect and saveDraft
    // work on.
    m_draft.kind = kind;
    const bool picture = kind == question_kind::picture, media = kind == question_kind::multimedia;
    pictureGroup->setVisible(picture);
    mediaGroup->setVisible(media);
    // For picture and multimedia kinds the look groups give way to the file buttons at the same
    // place.
    questionLookGroup->setVisible(!picture && !media);
    answerLookGroup->setVisible(!picture && !media);
    if (kind == question_kind::choice)
        pages->setCurrentWidget(choicePage);
    else if (kind == question_kind::qa)
        pages->setCurrentWidget(qaPage);
    else if (kind == question_kind::matching) {
        pages->setCurrentWidget(matchingPage);
        // Entering the matching page drops a half-made join whose left item was picked earlier.
        m_draft.pendingLeft = 0;
    } else if (picture)
        pages->setCurrentWidget(picturePage);
    else if (media) {
        pages->setCurrentWidget(mediaPage);
        if (flashPlayer)
            flashPlayer->hide();
    }
    // Reapplies the current question/answer choice to the newly shown page.
    showQuestionSide(questionRadio->isChecked());
}

void QuestionEditorScreen::chooseKind(const QString &kind)
{
    // Ignored in change mode and for text that is not a known kind.
    if (m_changeMode || !question_kind::all().contains(kind))
        return;
    // Stops playback so that leaving the multimedia page does not leave media running.
    stopMedia();
    setKindPage(kind);
    applyLooks();
}

void QuestionEditorScreen::showQuestionSide(bool question)
{
    // The radios are set under m_filling, so the toggled signal does not call this method again.
    m_filling = true;
    questionRadio->setChecked(question);
    answerRadio->setChecked(!question);
    m_filling = false;
    qaQuestionBox->setVisible(question);
    qaAnswerBox->setVisible(!question);
    questionPicture->setVisible(question);
    answerPicture->setVisible(!question);
    // Only the look group of the visible side can be edited. eventFilter also uses this enabled
    // state to decide which preview a click toggles.
    questionLookGroup->setEnabled(question);
    answerLookGroup->setEnabled(!question);
}

void QuestionEditorScreen::applyLooks()
{
    TextLook q, a;
    q.font = questionFontList->currentText();
    a.font = answerFontList->currentText();
    // If the size text does not parse, the draft's size is used, so the boxes keep a size while
    // the user is still typing.
    q.size = QuestionDraft::parseFontSize(questionSizeList->currentText()).value_or(m_draft.questionLook.size);
    a.size = QuestionDraft::parseFontSize(answerSizeList->currentText()).value_or(m_draft.answerLook.size);
    q.color = selectedColor(questionColorList);
    q.shadow = selectedColor(questionShadowList);
    a.color = selectedColor(answerColorList);
    a.shadow = selectedColor(answerShadowList);
    // The question look goes to the three question boxes. The answer look goes to the
    // question-and-answer page's answer box and the ten matching item boxes. Option boxes are
    // styled in paintOptionMarks.
    for (QWidget *b : {static_cast<QWidget *>(choiceQuestionBox), static_cast<QWidget *>(qaQuestionBox),
                       static_cast<QWidget *>(matchingQuestionBox)})
        styleBox(b, q);
    styleBox(qaAnswerBox, a);
    for (int i = 0; i < 5; ++i) {
        styleBox(leftBoxes[size_t(i)], a);
        styleBox(rightBoxes[size_t(i)], a);
    }
    // All six preview labels are restyled, including those on pages not currently shown.
    for (int p = 0; p < 3; ++p) {
        for (int side = 0; side < 2; ++side) {
            const TextLook &l = side == 0 ? q : a;
            ShadowLabel *lab = previewLabels[size_t(p)][size_t(side)];
            lab->setFont(storedFont(l.font, l.size));
            lab->setColor(l.color);
            lab->setShadowColor(l.shadow);
        }
    }
    // Options are painted last, from the answer look and the draft's marks.
    paintOptionMarks();
}

void QuestionEditorScreen::paintOptionMarks()
{
    TextLook a;
    a.font = answerFontList->currentText();
    // Falls back to 24 when the answer size does not parse.
    a.size = QuestionDraft::parseFontSize(answerSizeList->currentText()).value_or(24);
    a.color = selectedColor(answerColorList);
    for (int i = 0; i < 6; ++i) {
        QLineEdit *b = optionBoxes[size_t(i)];
        b->setFont(storedFont(a.font, a.size));
        const QColor paper = m_draft.marks[size_t(i)] ? QColor(255, 0, 0) : unmarkedColor();
        // The marks are the box colours; the text keeps its colour where it can be read on them.
        const bool clash = isLight(a.color) == isLight(paper);
        const QColor ink = clash ? (isLight(paper) ? QColor(Qt::black) : QColor(Qt::white)) : a.color;
        b->setStyleSheet(looks::coloured(Look::EditorOptionBox, ink, paper));
        // Also exposes the mark as a dynamic property on the box.
        b->setProperty("marked", m_draft.marks[size_t(i)]);
    }
}

void QuestionEditorScreen::togglePreview(bool question)
{
    // Picture and multimedia pages have no preview panels.
    const int p = textPageIndex();
    if (p < 0)
        return;
    QWidget *panel = previewPanels[size_t(p)][question ? 0 : 1];
    // Each click flips the panel. It is raised above the page's boxes.
    panel->setVisible(!panel->isVisible());
    panel->raise();
}

bool QuestionEditorScreen::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        auto *m = static_cast<QMouseEvent *>(e);
        // The right-button release opens the clear-joins menu at the cursor. Presses are already
        // discarded by installRightButtonDiscard.
        if (o == joinCanvas && m->button() == Qt::RightButton) {
            joinMenu->popup(m->globalPosition().toPoint());
            return true;
        }
        // Only the enabled group, the one of the visible side, toggles its preview.
        if (m->button() == Qt::LeftButton && o == questionLookGroup && questionLookGroup->isEnabled()) {
            togglePreview(true);
            return true;
        }
        if (m->button() == Qt::LeftButton && o == answerLookGroup && answerLookGroup->isEnabled()) {
            togglePreview(false);
            return true;
        }
    }
    return Screen::eventFilter(o, e);
}

void QuestionEditorScreen::keyPressEvent(QKeyEvent *e)
{
    // While the stage preview shows, any key only closes it and is not passed on.
    if (m_stage && m_stage->isVisible()) {
        closeStagePreview();
        return;
    }
    Screen::keyPressEvent(e);
}

// ---- marks and joins ----

void QuestionEditorScreen::toggleOption(int option)
{
    m_draft.toggleMark(option);
    markDirty();
    paintOptionMarks();
}

// Only records the left item. The draft is not yet changed in a way that needs saving.
void QuestionEditorScreen::joinLeft(int k) { m_draft.leftClicked(k); }

void QuestionEditorScreen::joinRight(int k)
{
    // Marks the question unsaved and repaints only when the right click actually completed a join.
    if (m_draft.rightClicked(k)) {
        markDirty();
        joinCanvas->update();
    }
}

void QuestionEditorScreen::clearJoins()
{
    m_draft.clearJoins();
    // Replaces the canvas picture with the plain matching picture from the program folder. If that
    // file does not load, the previous picture stays.
    static_cast<JoinCanvas *>(joinCanvas)->load(ctx().folder.picture(QStringLiteral("连线题.bmp")));
    joinCanvas->update();
}

// ---- files ----

QString QuestionEditorScreen::pictureName(bool question)
{
    // Returns an empty name on cancel, on a file that does not decode as an image, or on a failed
    // copy. The dialog opens in the target picture folder.
    const QString folder = question ? ProgramFolder::questionPictureFolder() : ProgramFolder::answerPictureFolder();
    const QString chosen = ctx().dialogs->openFileName(question ? QStringLiteral("选择题目图片") : QStringLiteral("选择答案图片"),
                                                       ctx().folder.path(folder),
                                                       QStringLiteral("图片文件 (*.jpg *.jpeg *.bmp *.png *.gif);;所有文件 (*.*)"));
    if (chosen.isEmpty())
        return {};
    // Decodes the file before anything is copied, so a file that cannot be shown never enters the
    // folder.
    if (QImage(chosen).isNull()) {
        notice(QStringLiteral("“%1”不是可以显示的图片。").arg(QFileInfo(chosen).fileName()));
        return {};
    }
    // The question stores c.name, the name under which the file was placed in the program folder.
    // That name may differ from the chosen file's name when a different file already had it.
    const MediaCopy c = bringIntoFolder(ctx().folder, folder, chosen);
    if (!c.error.isEmpty()) {
        ctx().dialogs->error(c.error);
        return {};
    }
    if (c.renamed)
        notice(QStringLiteral("文件夹“%1”里已有另一张同名图片，所选图片已存为“%2”。").arg(folder, c.name));
    return c.name;
}

// The question's or the answer's picture. Cancelling (or a file that cannot
// be taken) clears the picture of a new question and keeps the one a changed
// question already has.
void QuestionEditorScreen::choosePicture(bool question)
{
    // A reference into the draft, so the assignment below updates the question or answer picture
    // directly.
    QString &stored = question ? m_draft.questionPicture : m_draft.answerPicture;
    PictureBox *box = question ? questionPicture : answerPicture;
    const QString name = pictureName(question);
    if (name.isEmpty()) {
        if (!m_changeMode) {
            stored.clear();
            box->clear();
        }
        return;
    }
    stored = name;
    markDirty();
    // Loads the copy in the program folder, not the chosen original. Then shows the side just
    // chosen.
    box->load(question ? ctx().folder.questionPicture(name) : ctx().folder.answerPicture(name));
    showQuestionSide(question);
}

void QuestionEditorScreen::chooseMedia()
{
    const QString chosen = ctx().dialogs->openFileName(
        QStringLiteral("选择题目内容"), ctx().folder.questionMediaPath(),
        QStringLiteral("视频文件（*.dat *.mpg *.mpeg *.avi *.wmv） (*.dat *.mpg *.mpeg *.avi *.wmv);;Flash文件（*.swf） (*.swf);;"
                       "音频文件（*.mp3 *.wav *.wma） (*.mp3 *.wav *.wma);;所有文件（*.*） (*)"));
    if (chosen.isEmpty()) {
        // Cancelling clears the media name of a new question only. A changed question keeps its
        // file.
        if (!m_changeMode)
            m_draft.mediaName.clear();
        return;
    }
    const ProgramFolder::MediaKind kind = ProgramFolder::mediaKind(chosen);
    if (kind == ProgramFolder::MediaKind::None) {
        notice(QStringLiteral("“%1”不是可以播放的题目文件（音频 mp3/wav/wma，视频 dat/mpg/mpeg/avi/wmv，动画 swf）。")
                   .arg(QFileInfo(chosen).fileName()));
        return;
    }
    const QString folder = ProgramFolder::mediaFolder(kind);
    const MediaCopy c = bringIntoFolder(ctx().folder, folder, chosen);
    if (!c.error.isEmpty()) {
        ctx().dialogs->error(c.error);
        return;
    }
    // The companion files share the chosen file's base name and are copied under the stem the copy
    // received. For example, if x.swf was stored as y.swf, x.gif is copied as y.gif. Files already
    // present in the folder are not overwritten.
    if (kind == ProgramFolder::MediaKind::Flash) {
        // The animation plays from a picture or video of the same name beside it.
        const QFileInfo src(chosen);
        const QString stem = QFileInfo(c.name).completeBaseName();
        for (const char *ext : {"gif", "webp", "mp4", "webm"}) {
            const QString original = src.dir().filePath(src.completeBaseName() + QLatin1Char('.') + QLatin1String(ext));
            const QString target = ctx().folder.path(folder) + QLatin1Char('/') + stem + QLatin1Char('.') + QLatin1String(ext);
            if (QFileInfo::exists(original) && !QFileInfo::exists(target))
                QFile::copy(original, target);
        }
    }
    if (c.renamed)
        notice(QStringLiteral("文件夹“%1”里已有另一个同名文件，所选文件已存为“%2”。").arg(folder, c.name));
    m_draft.mediaName = c.name;
    markDirty();
    playFile(ctx().folder.fileIn(folder, c.name));
}

void QuestionEditorScreen::playFile(const QString &path)
{
    stopMedia();
    // The extension is recorded before the existence check, so play and pause still route to the
    // player matching this file.
    m_mediaExt = QuestionPresenter::mediaExtension(QFileInfo(path).fileName());
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        hint->setText(QStringLiteral("媒体文件“%1”在其文件夹中不存在，请重新选择。").arg(m_draft.mediaName));
        return;
    }
    // An animation plays in the flash player and the embedded player is closed and hidden. Any
    // other kind plays in the embedded player with the flash player hidden.
    if (m_mediaExt == QLatin1String("swf")) {
        if (mediaPlayer) {
            mediaPlayer->close();
            mediaPlayer->hide();
        }
        if (flashPlayer) {
            flashPlayer->show();
            flashPlayer->setMovie(path);
            flashPlayer->play();
        }
        return;
    }
    if (flashPlayer)
        flashPlayer->hide();
    if (mediaPlayer) {
        mediaPlayer->show();
        mediaPlayer->setUrl(path);
        mediaPlayer->play();
    }
}

void QuestionEditorScreen::playMedia()
{
    // Only the player for the current extension is driven. For an animation, pausing stops it.
    if (m_mediaExt == QLatin1String("swf")) {
        if (flashPlayer)
            flashPlayer->play();
    } else if (mediaPlayer) {
        mediaPlayer->play();
    }
}

void QuestionEditorScreen::pauseMedia()
{
    if (m_mediaExt == QLatin1String("swf")) {
        if (flashPlayer)
            flashPlayer->stop();
    } else if (mediaPlayer) {
        mediaPlayer->pause();
    }
}

void QuestionEditorScreen::stopMedia()
{
    // Both players are stopped whatever is loaded, so this works before any file was chosen.
    if (flashPlayer)
        flashPlayer->stop();
    if (mediaPlayer)
        mediaPlayer->stop();
}

// ---- save ----

bool QuestionEditorScreen::collect()
{
    // Both sizes are checked before anything is written to the draft, so a failed collect leaves
    // the draft as it was. parseFontSize fills the message, and the side name is put in front of
    // it.
    QString message;
    const auto qSize = QuestionDraft::parseFontSize(questionSizeList->currentText(), &message);
    if (!qSize) {
        notice(QStringLiteral("题目") + message);
        return false;
    }
    const auto aSize = QuestionDraft::parseFontSize(answerSizeList->currentText(), &message);
    if (!aSize) {
        notice(QStringLiteral("答案") + message);
        return false;
    }
    const bool texts = textPageIndex() >= 0;
    const QString fonts[2] = {questionFontList->currentText(), answerFontList->currentText()};
    for (int side = 0; side < 2; ++side) {
        const QString &f = fonts[side];
        // A font the question already had may stay: the hint says it is shown
        // with a substitute; only a newly chosen font must be installed.
        const bool kept = !m_storedFonts[side].isEmpty() && f == m_storedFonts[side];
        // Fonts are checked only for text kinds. An empty font always fails. An uninstalled font
        // passes only when it is the one the question already had. For example, keeping a stored
        // missing font is accepted, but switching to another missing font is refused.
        if (texts && (f.trimmed().isEmpty() || (!kept && !QuestionDraft::fontInstalled(f)))) {
            notice(QStringLiteral("字体“%1”没有安装，请在列表中选择一种字体。").arg(f));
            return false;
        }
    }
    // Looks are written for every kind, including picture and multimedia questions.
    m_draft.questionLook = {questionFontList->currentText(), *qSize, selectedColor(questionColorList), selectedColor(questionShadowList)};
    m_draft.answerLook = {answerFontList->currentText(), *aSize, selectedColor(answerColorList), selectedColor(answerShadowList)};
    const QString kind = m_draft.kind;
    // Only the boxes of the current kind are read. Fields of other kinds keep what the draft
    // already held.
    if (kind == question_kind::choice) {
        m_draft.question = choiceQuestionBox->toPlainText();
        for (int i = 0; i < 6; ++i)
            m_draft.options[size_t(i)] = optionBoxes[size_t(i)]->text();
    } else if (kind == question_kind::qa) {
        m_draft.question = qaQuestionBox->toPlainText();
        m_draft.answer = qaAnswerBox->toPlainText();
    } else if (kind == question_kind::matching) {
        m_draft.question = matchingQuestionBox->toPlainText();
        for (int i = 0; i < 5; ++i) {
            m_draft.left[size_t(i)] = leftBoxes[size_t(i)]->text();
            m_draft.right[size_t(i)] = rightBoxes[size_t(i)]->text();
        }
    }
    return true;
}

bool QuestionEditorScreen::save() { return saveDraft(false); }

bool QuestionEditorScreen::quickSave() { return saveDraft(true); }

// quiet, used by Ctrl+Enter, skips the success dialog and reports through the hint instead.
bool QuestionEditorScreen::saveDraft(bool quiet)
{
    if (!collect())
        return false;
    // check returns an empty text when the draft may be saved.
    const QString problem = m_draft.check();
    if (!problem.isEmpty()) {
        notice(problem);
        return false;
    }
    QuestionStore store(ctx().bank);
    Question q = m_draft.toQuestion(m_target);
    const QString kind = m_draft.kind;
    bool ok = false;
    if (m_changeMode) {
        // The row id captured in onShow, so change overwrites the selected question.
        q.rowid = m_rowid;
        ok = store.change(q);
    } else {
        ok = store.add(q);
    }
    if (!ok) {
        ctx().dialogs->error(store.lastError());
        return false;
    }
    const bool matchingText = kind == question_kind::matching;
    // The change message is used only for change-mode saves of kinds other than matching. Every
    // other save gets the save message.
    if (!quiet)
        notice(QStringLiteral("此道") + kind + (m_changeMode && !matchingText ? QStringLiteral("修改成功！") : QStringLiteral("保存成功！")));
    m_dirty = false;
    if (m_changeMode) {
        // Back to the list, which shows the change; no second save over emptied boxes.
        exitEditor();
        return true;
    }
    // Add mode stays on the screen with the boxes cleared for the next question.
    afterSave();
    if (quiet)
        hint->setText(QStringLiteral("已保存第 %1 题（%2），请输入下一题").arg(q.ctsx).arg(kind));
    return true;
}

void QuestionEditorScreen::afterSave()
{
    // Ready for the next question of the same kind and looks.
    const QString kind = m_draft.kind;
    // Kind and looks are kept across the fresh draft, so the next question starts with the same
    // page and text styles.
    const TextLook q = m_draft.questionLook, a = m_draft.answerLook;
    // Boxes are cleared under m_filling, so their textChanged signals do not mark the new, empty
    // question as unsaved.
    m_filling = true;
    for (QPlainTextEdit *b : {choiceQuestionBox, qaQuestionBox, qaAnswerBox, matchingQuestionBox})
        b->clear();
    for (QLineEdit *b : optionBoxes)
        b->clear();
    for (int i = 0; i < 5; ++i) {
        leftBoxes[size_t(i)]->clear();
        rightBoxes[size_t(i)]->clear();
    }
    m_filling = false;
    m_draft = QuestionDraft();
    m_draft.kind = kind;
    m_draft.questionLook = q;
    m_draft.answerLook = a;
    questionPicture->clear();
    answerPicture->clear();
    stopMedia();
    if (mediaPlayer)
        mediaPlayer->close();
    // Runs after the fresh draft is assigned, so the canvas shows no joins and the plain matching
    // picture.
    clearJoins();
    paintOptionMarks();
    showQuestionSide(true);
    if (kind == question_kind::choice)
        choiceQuestionBox->setFocus();
    else if (kind == question_kind::matching)
        matchingQuestionBox->setFocus();
    else if (kind == question_kind::qa)
        qaQuestionBox->setFocus();
    // Set again because the calls above may have gone through markDirty.
    m_dirty = false;
}

void QuestionEditorScreen::leave()
{
    // Asks only when there are unsaved changes. Without a dialogs service the editor leaves at
    // once.
    if (m_dirty && ctx().dialogs && !ctx().dialogs->askYesNo(QStringLiteral("本题还没有保存，确定要退出吗？")))
        return;
    exitEditor();
}

// ---- keyboard ----

QList<QWidget *> QuestionEditorScreen::readingOrder() const
{
    // Focus order per kind: choice is the question box then the six options; question-and-answer
    // is its two boxes; matching is the question box then each left/right pair row by row. Other
    // kinds have an empty order.
    QList<QWidget *> order;
    const QString k = m_draft.kind;
    if (k == question_kind::choice) {
        order << choiceQuestionBox;
        for (QLineEdit *b : optionBoxes)
            order << b;
    } else if (k == question_kind::qa) {
        order << qaQuestionBox << qaAnswerBox;
    } else if (k == question_kind::matching) {
        order << matchingQuestionBox;
        for (int i = 0; i < 5; ++i)
            order << leftBoxes[size_t(i)] << rightBoxes[size_t(i)];
    }
    return order;
}

void QuestionEditorScreen::moveFocus(bool next)
{
    const QList<QWidget *> order = readingOrder();
    if (order.isEmpty())
        return;
    const int n = int(order.size());
    const int at = int(order.indexOf(focusWidget())); // the window's, also while it is not the active one
    // Wraps at both ends. On the matching page n is 11: Tab from index 10 goes to 0, and Shift+Tab
    // from 0 goes to (0+10)%11 = 10. With no focused box, Tab starts at the first box and
    // Shift+Tab at the last.
    const int to = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
    QWidget *w = order[to];
    // The question-and-answer page shows one of its two boxes at a time.
    if (m_draft.kind == question_kind::qa)
        showQuestionSide(w == qaQuestionBox);
    // The reason tells the target widget whether focus arrived forward or backward.
    w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool QuestionEditorScreen::handleKey(QKeyEvent *e)
{
    // Only key presses count, and none while the stage preview is visible.
    if (e->type() != QEvent::KeyPress || (m_stage && m_stage->isVisible()))
        return false;
    // The keypad modifier is stripped, so Ctrl with the keypad Enter matches the same test as
    // Ctrl+Return.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int key = e->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::ControlModifier) {
        quickSave();
        return true;
    }
    // Shift+Tab arrives as Key_Backtab. On pages with no boxes, false is returned and the key gets
    // the default handling.
    if ((key == Qt::Key_Tab && mods == Qt::NoModifier) || key == Qt::Key_Backtab) {
        if (readingOrder().isEmpty())
            return false;
        moveFocus(key == Qt::Key_Tab);
        return true;
    }
    // Ctrl+1..6 toggles options 0..5, on the choice page only.
    if (mods == Qt::ControlModifier && key >= Qt::Key_1 && key <= Qt::Key_6 && m_draft.kind == question_kind::choice) {
        toggleOption(key - Qt::Key_1);
        return true;
    }
    if (mods == Qt::AltModifier && m_draft.kind == question_kind::matching) {
        if (key >= Qt::Key_1 && key <= Qt::Key_5) {
            joinLeft(key - Qt::Key_1 + 1);
            hint->setText(QStringLiteral("左边第 %1 项：按 Alt+A..E 连到右边一项").arg(key - Qt::Key_1 + 1));
            return true;
        }
        if (key >= Qt::Key_A && key <= Qt::Key_E) {
            // pendingLeft is read before joinRight runs, so the hint names the left item of this
            // join. With no left item picked, no hint is set.
            if (m_draft.pendingLeft > 0)
                hint->setText(QStringLiteral("已连线：左 %1 → 右 %2").arg(m_draft.pendingLeft).arg(key - Qt::Key_A + 1));
            joinRight(key - Qt::Key_A + 1);
            return true;
        }
    }
    if (mods == Qt::ControlModifier && (key == Qt::Key_PageDown || key == Qt::Key_PageUp)) {
        if (!m_changeMode) {
            const int n = kindList->count();
            // Adding n-1 steps back one without going negative. For example, with five kinds,
            // Ctrl+PageUp from index 0 goes to 4. The index change reaches chooseKind through
            // currentTextChanged.
            kindList->setCurrentIndex((kindList->currentIndex() + (key == Qt::Key_PageDown ? 1 : n - 1)) % n);
            const QList<QWidget *> order = readingOrder();
            if (!order.isEmpty())
                order.first()->setFocus(Qt::OtherFocusReason);
        }
        // The key is consumed even in change mode, where the kind stays fixed.
        return true;
    }
    if (key == Qt::Key_Escape && mods == Qt::NoModifier) {
        leave();
        return true;
    }
    // false leaves the key to the caller's default handling.
    return false;
}

void QuestionEditorScreen::exitEditor()
{
    // Closes the preview and stops and closes the players before the screen closes, so no playback
    // outlives the editor.
    closeStagePreview();
    stopMedia();
    if (mediaPlayer)
        mediaPlayer->close();
    closeScreen();
}

// ---- stage preview ----

bool QuestionEditorScreen::showStagePreview()
{
    // collect writes the current boxes into the draft, so the preview shows unsaved edits. Nothing
    // is stored in the bank.
    if (!collect())
        return false;
    const QString kind = m_draft.kind;
    if (kind == question_kind::picture && m_draft.questionPicture.isEmpty()) {
        notice(QStringLiteral("还没有选择题目图片，无法预览。"));
        return false;
    }
    if (kind == question_kind::multimedia && m_draft.mediaName.isEmpty()) {
        notice(QStringLiteral("还没有选择题目内容，无法预览。"));
        return false;
    }
    stopMedia();
    const int round = round_slot::number(m_target.slot);
    // The stage, its three panels, the presenter and the caption are built on the first preview
    // and reused afterwards. The stage is parented to the editor.
    if (!m_stage) {
        auto *stage = new StagePreview(this);
        stage->setObjectName(QStringLiteral("Panel_yulan"));
        stage->setGeometry(0, 0, 1024, 768);
        stage->onClose = [this] { closeStagePreview(); };
        m_stage = stage;
        m_stagePanels = std::make_unique<QuestionPanels>();
        auto *choice = new ShowPanel(QStringLiteral("Panel_xzt"), QRect(0, 0, 1024, 768), stage, QColor(16, 64, 128), QColor(6, 22, 60));
        auto *qa = new ShowPanel(QStringLiteral("panel_wendati"), QRect(0, 0, 1024, 768), stage, QColor(16, 64, 128), QColor(6, 22, 60));
        auto *matching = new ShowPanel(QStringLiteral("Panel_lianxianti"), QRect(0, 0, 1024, 768), stage, QColor(16, 64, 128), QColor(6, 22, 60));
        for (QWidget *w : {static_cast<QWidget *>(choice), static_cast<QWidget *>(qa), static_cast<QWidget *>(matching)})
            w->hide();
        m_stagePanels->choicePanel = choice;
        m_stagePanels->qaPanel = qa;
        m_stagePanels->matchingPanel = matching;
        m_stagePanels->populate(stage, ctx().players);
        for (ShadowLabel *l : m_stagePanels->countdownLabels())
            if (l)
                l->hide();
        m_presenter = new QuestionPresenter(ctx(), *m_stagePanels, stage);
        auto *caption = named(new QLabel(QStringLiteral("预览：点击或按任意键返回"), stage), QStringLiteral("lab_yulan"), QRect(0, 744, 1024, 24));
        caption->setAlignment(Qt::AlignCenter);
        caption->setStyleSheet(looks::sheet(Look::EditorPreviewCaption));
    }
    // The panels' backgrounds of this round, as the round screen loads them.
    auto background = [&](QWidget *panel, const QString &name) {
        // Only panels that are ShowPanels with a background box are given the round picture. The
        // matching panel gets none here.
        if (auto *sp = qobject_cast<ShowPanel *>(panel); sp && sp->background) {
            sp->background->clear();
            const QString path = ctx().folder.picture(name);
            if (!name.isEmpty() && QFileInfo::exists(path))
                sp->background->load(path);
        }
    };
    background(m_stagePanels->choicePanel, ProgramFolder::roundChoiceName(round));
    background(m_stagePanels->qaPanel, ProgramFolder::roundQaName(round));
    // Apart from the round number, the presenter uses default round settings.
    QuestionRoundSettings settings;
    settings.round = round;
    m_presenter->setRoundSettings(settings);
    m_stage->show();
    m_stage->raise();
    Question q = m_draft.toQuestion(m_target);
    // If the presenter cannot show the question, the stage is hidden again and false is returned.
    if (!m_presenter->preview(q)) {
        closeStagePreview();
        return false;
    }
    // Raised after the presenter has laid out the question, so the return hint stays on top. It is
    // found by the object name given when the stage was built.
    m_stage->findChild<QLabel *>(QStringLiteral("lab_yulan"))->raise();
    // Focus on the stage lets its keyPressEvent close the preview on any key.
    m_stage->setFocus();
    return true;
}

void QuestionEditorScreen::closeStagePreview()
{
    // Does nothing before the first preview or while the stage is hidden.
    if (!m_stage || !m_stage->isVisible())
        return;
    // The question area is reset before hiding, so the next preview starts from an empty stage.
    if (m_presenter)
        m_presenter->resetQuestionArea();
    m_stage->hide();
}
