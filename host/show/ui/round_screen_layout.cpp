/*
 * Builds the round screen's widget tree and the small pieces it needs: the ShapeDot indicator, the
 * panel lists of BoardViews and BuzzShells, and helpers that give labels, titles, countdowns,
 * buttons and board tiles one look. build() creates the widgets in a fixed order: the home panel,
 * the question panels, the boards, the buzz shells, the score bar, the help bar and then the
 * control bar. Because Qt paints a later-created sibling above an earlier one, that order is also
 * the stacking order when several are visible. Every widget gets an object name, which is how
 * other code and tests find it.
 */
#include "host/show/ui/round_screen.h"

// The round screen's construction: every panel, board, bar and control at its
// designed place (stage coordinates, 1024 x 768) with its look. The rules live
// in round_screen.cpp and the desks.
#include "common/ui/looks.h"
#include "host/kit/fonts.h"
#include "host/kit/picture_box.h"
#include "host/kit/shadow_label.h"
#include "host/show/round_views.h"
#include "host/show/score_bar_layout.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

// ---------------------------------------------------------------- ShapeDot

ShapeDot::ShapeDot(QWidget *parent) : QWidget(parent) { setFixedSize(8, 8); }

// Stores the colour and schedules a repaint; several calls before the next paint give one repaint.
void ShapeDot::setColor(const QColor &c)
{
    m_color = c;
    update();
}

// The ellipse is inset by half a pixel on each side, so the 1 px black pen, which is centred on
// the outline, stays inside the fixed 8 x 8 widget and is not clipped.
void ShapeDot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(m_color);
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

// Only the left button emits. Qt delivers the release to the widget that got the press, so a press
// on the dot that is released elsewhere still emits clicked.
void ShapeDot::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        emit clicked();
}

// The six full-stage board and draw panels in a fixed order, so callers can hide or show them all
// in one loop.
QList<QWidget *> BoardViews::all() const
{
    return {board2, board7, board8, valueBoard, round6Board, drawPanel};
}

// The five buzz-related panels (result, start countdown, multi timer, stopwatch, score), listed
// for the same batch handling.
QList<QWidget *> BuzzShells::all() const
{
    return {result, startCountdown, multiTimer, stopwatch, score};
}

// ---------------------------------------------------------------- helpers

namespace {
// The colour of every board tile number made by makeTile.
const QColor kLime(0, 255, 0);

// Every ShadowLabel made here gets the same dark shadow, 2 px deep, on a transparent background.
// Callers that need something else (the value tiles, the draw number, the score labels) override
// it after the call. By default text sits top-left and does not wrap.
ShadowLabel *makeLabel(QWidget *parent, const QString &name, const QRect &g, const QFont &f, const QColor &c,
                       Qt::Alignment a = Qt::AlignLeft | Qt::AlignTop, bool wrap = false)
{
    auto *l = new ShadowLabel(parent);
    l->setObjectName(name);
    l->setGeometry(g);
    l->setFont(f);
    l->setColor(c);
    l->setShadowColor(QColor(40, 40, 40));
    l->setShadowDepth(2);
    l->setTransparent(true);
    l->setAlignment(a);
    l->setWordWrap(wrap);
    return l;
}

// A panel title starts at (40, 24) in 36 px bold 黑体 and auto-sizes to its text, so 600 x 50 is
// only its starting size. It is created hidden and stays hidden until other code shows it.
ShadowLabel *makeTitle(QWidget *parent, const QString &name)
{
    auto *l = makeLabel(parent, name, QRect(40, 24, 600, 50), pixelFont(QStringLiteral("黑体"), 36, true), Qt::white);
    l->setAutoSize(true);
    l->hide();
    return l;
}

// A 130 x 80 red, centred countdown label in 67 px Times New Roman. It is placed either directly
// on a panel or at (0, 0) inside a box of the same size.
ShadowLabel *makeCountdown(QWidget *parent, const QString &name, const QPoint &at)
{
    return makeLabel(parent, name, QRect(at, QSize(130, 80)), pixelFont(QStringLiteral("Times New Roman"), 67, true),
                     Qt::red, Qt::AlignCenter);
}

// NoFocus means clicking a control button leaves keyboard focus where it was. The key handling
// that goes through the focus holder therefore keeps receiving keys.
QToolButton *makeButton(QWidget *parent, const QString &name, const QString &caption, const QRect &g)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setGeometry(g);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The frame picture is created before the label, so the label is painted over it. The caller
// passes both rectangles, usually with the frame a few pixels larger on every side than the label.
BoardTile makeTile(QWidget *parent, const QString &labelName, const QString &frameName, const QRect &frame,
                   const QRect &label, int px)
{
    BoardTile t;
    t.frame = new PictureBox(parent);
    t.frame->setObjectName(frameName);
    t.frame->setGeometry(frame);
    t.frame->setFallback(QColor(30, 70, 150), QColor(255, 214, 102));
    t.label = makeLabel(parent, labelName, label, pixelFont(QStringLiteral("Times New Roman"), px, true), kLime,
                        Qt::AlignCenter);
    return t;
}

} // namespace
// Children are created in stacking order. The home panel is first, so it sits under everything;
// the control bar is last, so it sits on top. Creating a panel out of this order would change what
// covers what.
void RoundScreen::build()
{
    auto *home = new ShowPanel(QStringLiteral("Panel_home"), QRect(0, 0, 1024, 768), this, QColor(20, 50, 110),
                               QColor(5, 15, 40));
    m_homePicture = new PictureBox(home);
    m_homePicture->setObjectName(QStringLiteral("image_sy"));
    m_homePicture->setGeometry(0, 0, 1024, 768);
    // The home panel's own background widget is deleted and replaced by image_sy. Assigning the
    // field straight after the delete keeps it from pointing at the deleted widget.
    delete home->background;
    home->background = m_homePicture;

    buildQuestionPanels();
    buildBoards();
    buildShells();
    buildScoreBar();

    // The help bar (y 705..737) overlaps the score bar and lies under the control bar that is
    // built after it. It starts hidden.
    m_helpBar = new QWidget(this);
    m_helpBar->setObjectName(QStringLiteral("panel_help"));
    m_helpBar->setAttribute(Qt::WA_StyledBackground, true);
    m_helpBar->setStyleSheet(looks::sheet(Look::RoundHelpBar));
    m_helpBar->setGeometry(0, 705, 1024, 32);
    // PlainText makes the help line render helpText() literally, even if it contains characters
    // that look like markup.
    m_helpLine = new QLabel(helpText(), m_helpBar);
    m_helpLine->setObjectName(QStringLiteral("lab_help"));
    m_helpLine->setTextFormat(Qt::PlainText);
    m_helpLine->setWordWrap(true);
    m_helpLine->setStyleSheet(looks::sheet(Look::RoundHelpLine));
    m_helpLine->setGeometry(4, 0, 1016, 32);
    m_helpBar->hide();

    buildControlBar();

    // The key-focus edit is the one ShowScreen provides, not a new widget.
    m_keyFocus = focusHolder();
    // What the panels above do not build themselves: the matching board.
    m_question.populate(this, nullptr);
}

// Each question panel covers the whole stage. They are created in this order, so a later panel is
// painted over an earlier one if both are visible.
void RoundScreen::buildQuestionPanels()
{
    // Choice.
    m_question.choicePanel = new ShowPanel(QStringLiteral("Panel_xzt"), QRect(0, 0, 1024, 768), this, QColor(16, 64, 128), QColor(6, 22, 60));
    m_choiceTitle = makeTitle(m_question.choicePanel, QStringLiteral("lab_xzt"));
    m_question.choiceQuestion = makeLabel(m_question.choicePanel, QStringLiteral("lab_xzttm"), QRect(46, 133, 931, 204),
                          pixelFont(QStringLiteral("黑体"), 32, true), Qt::white, Qt::AlignLeft | Qt::AlignTop, true);
    // Options are laid out in two columns and three rows: column i % 2, row i / 2. For example, i
    // = 3 gives x 530, y 473, the right option of the second row. Each option's text starts 87 px
    // into its 470 x 110 picture, which leaves the left part for the letter badge.
    const int colX[2] = {35, 530};
    const int rowY[3] = {362, 473, 583};
    const QString letters = QStringLiteral("abcdef");
    for (int i = 0; i < 6; ++i) {
        const QPoint at(colX[i % 2], rowY[i / 2]);
        auto *img = new PictureBox(m_question.choicePanel);
        img->setObjectName(QStringLiteral("Image_") + letters[i]);
        img->setGeometry(QRect(at, QSize(470, 110)));
        img->setFallback(QColor(40, 90, 170), QColor(200, 220, 255), 40);
        // The badge is the upper-case letter: i = 0 gives "A" and i = 5 gives "F". The object
        // names use the lower-case letter, as in Image_a and lab_a.
        img->setBadge(letters.mid(i, 1).toUpper());
        m_question.optionPictures[i] = img;
        m_question.optionLabels[i] = makeLabel(m_question.choicePanel, QStringLiteral("lab_") + letters[i], QRect(at + QPoint(87, 10), QSize(369, 91)),
                               pixelFont(QStringLiteral("黑体"), 26, true), Qt::white, Qt::AlignLeft | Qt::AlignVCenter, true);
    }
    m_question.choiceCountdown = makeCountdown(m_question.choicePanel, QStringLiteral("lab_time"), {878, 23});

    // Question and answer.
    m_question.qaPanel = new ShowPanel(QStringLiteral("panel_wendati"), QRect(0, 0, 1024, 768), this, QColor(20, 80, 90),
                                  QColor(4, 26, 34));
    m_qaTitle = makeTitle(m_question.qaPanel, QStringLiteral("lab_wdt"));
    m_question.qaQuestion = makeLabel(m_question.qaPanel, QStringLiteral("ed_wendati"), QRect(156, 181, 782, 464),
                           pixelFont(QStringLiteral("黑体"), 32, true), Qt::white, Qt::AlignLeft | Qt::AlignTop, true);
    // The answer uses exactly the same rectangle as the question text, in yellow, and starts
    // hidden.
    m_question.qaAnswer = makeLabel(m_question.qaPanel, QStringLiteral("ed_wendatida"), QRect(156, 181, 782, 464),
                             pixelFont(QStringLiteral("黑体"), 32, true), Qt::yellow, Qt::AlignLeft | Qt::AlignTop, true);
    m_question.qaAnswer->hide();
    m_question.qaCountdown = makeCountdown(m_question.qaPanel, QStringLiteral("lab_wdttime"), {857, 42});

    // Matching.
    m_question.matchingPanel = new ShowPanel(QStringLiteral("Panel_lianxianti"), QRect(0, 0, 1024, 768), this, QColor(60, 40, 110),
                                     QColor(20, 10, 44));
    m_matchingTitle = makeTitle(m_question.matchingPanel, QStringLiteral("lab_lxt"));
    m_question.matchingQuestion = makeLabel(m_question.matchingPanel, QStringLiteral("lab_lianxianti_tm"), QRect(76, 120, 871, 87),
                                  pixelFont(QStringLiteral("黑体"), 28, true), Qt::white, Qt::AlignLeft | Qt::AlignTop, true);
    // Left items are right-aligned and end at x 339; right items start at x 677. This leaves a 338
    // px gap between the two columns, and row i of both columns shares one y.
    const int rows[5] = {251, 333, 413, 496, 577};
    for (int i = 0; i < 5; ++i) {
        m_question.matchingLeftItems[i] = makeLabel(m_question.matchingPanel, QStringLiteral("lab_lianxianti_daz%1").arg(i + 1),
                                          QRect(0, rows[i], 339, 56), pixelFont(QStringLiteral("黑体"), 24, true), Qt::white,
                                          Qt::AlignRight | Qt::AlignVCenter, true);
        m_question.matchingRightItems[i] = makeLabel(m_question.matchingPanel, QStringLiteral("lab_lianxianti_day%1").arg(i + 1),
                                          QRect(677, rows[i], 339, 56), pixelFont(QStringLiteral("黑体"), 24, true), Qt::white,
                                          Qt::AlignLeft | Qt::AlignVCenter, true);
    }
    // A styled 130 x 80 box at (872, 10). The countdown label is placed at (0, 0) inside it with
    // the same size, so the label exactly fills the box. The matching panel and the picture panel
    // use it.
    auto yellowBox = [](QWidget *parent, const QString &name) {
        auto *box = new QWidget(parent);
        box->setObjectName(name);
        box->setAttribute(Qt::WA_StyledBackground, true);
        box->setStyleSheet(looks::sheet(Look::RoundCountdownBox));
        box->setGeometry(872, 10, 130, 80);
        return box;
    };
    m_question.matchingCountdown = makeCountdown(yellowBox(m_question.matchingPanel, QStringLiteral("Shape_lxttime")), QStringLiteral("lab_lxttime"), {0, 0});

    // Picture.
    m_question.picturePanel = new ShowPanel(QStringLiteral("Panel_tupianti"), QRect(0, 0, 1024, 768), this, QColor(30, 30, 30),
                                   QColor(0, 0, 0));
    // The question picture covers the whole picture panel; only its boxed countdown is created
    // after it and drawn above.
    m_question.questionPicture = new PictureBox(m_question.picturePanel);
    m_question.questionPicture->setObjectName(QStringLiteral("image_tupianti"));
    m_question.questionPicture->setGeometry(0, 0, 1024, 768);
    m_question.pictureCountdown = makeCountdown(yellowBox(m_question.picturePanel, QStringLiteral("Shape_tpttime")), QStringLiteral("lab_tpttime"), {0, 0});

    // Audio and video.
    m_question.mediaPanel = new ShowPanel(QStringLiteral("Panel_duomeiti"), QRect(0, 0, 1024, 768), this, QColor(40, 40, 60),
                                   QColor(10, 10, 20));
    // The three media buttons sit on one row at y 623, each 4 px after the previous one ends.
    m_question.mediaPlayButton = makeButton(m_question.mediaPanel, QStringLiteral("but_play"), QStringLiteral("开始播放"), QRect(690, 623, 70, 28));
    m_question.mediaPauseButton = makeButton(m_question.mediaPanel, QStringLiteral("but_pause"), QStringLiteral("暂停"), QRect(764, 623, 68, 28));
    m_question.mediaStopButton = makeButton(m_question.mediaPanel, QStringLiteral("but_stop"), QStringLiteral("停止"), QRect(836, 623, 68, 28));
    m_question.mediaCountdown = makeCountdown(m_question.mediaPanel, QStringLiteral("lab_mediatime"), {866, 12});

    // Animation.
    m_question.animationPanel = new ShowPanel(QStringLiteral("Panel_flash"), QRect(0, 0, 1024, 768), this, QColor(0, 0, 0), QColor(0, 0, 0));
}

// Board tiles are kept in lists in the same order as their numbered object names, so list index k
// holds the tile whose names end in k + 1.
void RoundScreen::buildBoards()
{
    const int cols25[5] = {80, 263, 441, 620, 799};
    const int rows25[5] = {134, 249, 365, 479, 594};
    // Tile i goes to column i % 5 and row i / 5. For example, i = 7 gives x 441, y 249, so the
    // frame is at (423, 237), 168 x 106, and the label at (437, 249), 140 x 82, named prefix +
    // "8".
    auto grid25 = [&](ShowPanel *panel, const QString &labelPrefix, const QString &framePrefix, QList<BoardTile> &out) {
        for (int i = 0; i < 25; ++i) {
            const int x = cols25[i % 5], y = rows25[i / 5];
            out << makeTile(panel, labelPrefix + QString::number(i + 1), framePrefix + QString::number(i + 1),
                            QRect(x - 18, y - 12, 168, 106), QRect(x - 4, y, 140, 82), 67);
        }
    };
    m_boards.board2 = new ShowPanel(QStringLiteral("Panel_xztm2"), QRect(0, 0, 1024, 768), this, QColor(110, 20, 30), QColor(40, 0, 10));
    m_boards.board2Title = makeTitle(m_boards.board2, QStringLiteral("lab_2_bt"));
    grid25(m_boards.board2, QStringLiteral("lab_2_tm"), QStringLiteral("Image_2_tm"), m_boards.tiles2);

    m_boards.board7 = new ShowPanel(QStringLiteral("Panel_xztm7"), QRect(0, 0, 1024, 768), this, QColor(20, 90, 60), QColor(0, 30, 20));
    m_boards.board7Title = makeTitle(m_boards.board7, QStringLiteral("lab_7_bt"));
    // Board 7 uses the prefixes without a board number, lab_tm and Image_tm, unlike boards 2 and
    // 8.
    grid25(m_boards.board7, QStringLiteral("lab_tm"), QStringLiteral("Image_tm"), m_boards.tiles7);

    m_boards.board8 = new ShowPanel(QStringLiteral("Panel_xztm8"), QRect(0, 0, 1024, 768), this, QColor(90, 50, 120), QColor(30, 10, 50));
    m_boards.board8Title = makeTitle(m_boards.board8, QStringLiteral("lab_8_bt"));
    // Board 8 is 7 columns by 8 rows, 56 tiles, with x = 40 + 136 * (i % 7). For the last tile, i
    // = 55 gives x 856, y 665, and its frame spans 852..980 by 661..737.
    const int rows8[8] = {99, 181, 262, 342, 423, 505, 585, 665};
    for (int i = 0; i < 56; ++i) {
        const int x = 40 + 136 * (i % 7), y = rows8[i / 7];
        m_boards.tiles8 << makeTile(m_boards.board8, QStringLiteral("lab_8_tm%1").arg(i + 1), QStringLiteral("Image_8_tm%1").arg(i + 1),
                           QRect(x - 4, y - 4, 128, 76), QRect(x, y, 120, 68), 53);
    }

    // Round 6: value board and question board.
    m_boards.valueBoard = new ShowPanel(QStringLiteral("Panel_zhyb_xzfz"), QRect(0, 0, 1024, 768), this, QColor(120, 70, 10),
                                    QColor(50, 20, 0));
    m_boards.valueBoardTitle = makeTitle(m_boards.valueBoard, QStringLiteral("lab_6_xf"));
    const QStringList valueFrames = {QStringLiteral("image_fz1"), QStringLiteral("Image_fz2"), QStringLiteral("Image_fz3"),
                                     QStringLiteral("Image_fz4")};
    // The positions of the four value tiles come from rounds::valueTiles; each supplies a picture
    // origin and a label origin.
    const auto places = rounds::valueTiles(4);
    for (int k = 0; k < 4; ++k) {
        BoardTile t = makeTile(m_boards.valueBoard, QStringLiteral("lab_zhyb_%1").arg(k + 1), valueFrames[k],
                               QRect(places[k].picture, QSize(376, 191)), QRect(places[k].label, QSize(310, 150)), 133);
        // Value tiles override makeTile's defaults: a different frame fallback, blue text and a
        // white shadow.
        t.frame->setFallback(QColor(240, 200, 80), QColor(255, 255, 255), 30);
        t.label->setColor(Qt::blue);
        t.label->setShadowColor(Qt::white);
        // Tile k shows 10 * (k + 1), that is 10, 20, 30 and 40.
        t.label->setText(QString::number(10 * (k + 1)));
        m_boards.valueTiles << t;
    }
    m_boards.round6Board = new ShowPanel(QStringLiteral("Panel_zhyb_xztm"), QRect(0, 0, 1024, 768), this, QColor(120, 40, 10),
                                    QColor(40, 10, 0));
    m_boards.round6BoardTitle = makeTitle(m_boards.round6Board, QStringLiteral("lab_6_xt"));
    // Round-6 tiles are 142 x 92 labels in 170 x 112 frames. Each tile's label text is set to its
    // number, 1..25, as it is built.
    const int cols6[5] = {64, 249, 437, 620, 805};
    const int rows6[5] = {134, 256, 377, 497, 619};
    for (int i = 0; i < 25; ++i) {
        const int x = cols6[i % 5], y = rows6[i / 5];
        m_boards.tiles6 << makeTile(m_boards.round6Board, QStringLiteral("lab_xztm_%1").arg(i + 1), QStringLiteral("Image_tk%1").arg(i + 1),
                           QRect(x - 14, y - 10, 170, 112), QRect(x, y, 142, 92), 80);
        m_boards.tiles6.last().label->setText(QString::number(i + 1));
    }
    // The caption box belongs to the round-6 board. It is centred on the stage (x 392..632) above
    // the tiles and starts hidden.
    m_boards.valueCaptionBox = new QWidget(m_boards.round6Board);
    m_boards.valueCaptionBox->setObjectName(QStringLiteral("Shape1"));
    m_boards.valueCaptionBox->setAttribute(Qt::WA_StyledBackground, true);
    m_boards.valueCaptionBox->setStyleSheet(looks::sheet(Look::RoundValueCaptionBox));
    m_boards.valueCaptionBox->setGeometry(392, 40, 240, 76);
    m_boards.valueCaption = makeLabel(m_boards.valueCaptionBox, QStringLiteral("lab_zhyb_tmfzlx"), QRect(0, 0, 240, 76),
                                pixelFont(QStringLiteral("黑体"), 48, true), Qt::red, Qt::AlignCenter);
    m_boards.valueCaptionBox->hide();

    // Round 3: the draw.
    m_boards.drawPanel = new ShowPanel(QStringLiteral("panel_chouti"), QRect(0, 0, 1024, 768), this, QColor(140, 20, 40), QColor(50, 0, 10));
    // The draw number is a 600 x 300 label centred on x 512 in a 200 px font. It starts at "0",
    // with a white shadow in place of the default.
    m_boards.drawNumber = makeLabel(m_boards.drawPanel, QStringLiteral("lab_ctnum"), QRect(212, 190, 600, 300),
                          pixelFont(QStringLiteral("黑体"), 200, true), Qt::red, Qt::AlignCenter);
    m_boards.drawNumber->setShadowColor(Qt::white);
    m_boards.drawNumber->setText(QStringLiteral("0"));
    // The draw list starts hidden; the draw count label starts at "0".
    m_boards.drawList = new QListWidget(m_boards.drawPanel);
    m_boards.drawList->setObjectName(QStringLiteral("listbox_ct"));
    m_boards.drawList->setGeometry(10, 10, 80, 200);
    m_boards.drawList->hide();
    m_boards.drawCount = new QLabel(QStringLiteral("0"), m_boards.drawPanel);
    m_boards.drawCount->setObjectName(QStringLiteral("Label9"));
    m_boards.drawCount->setGeometry(20, 640, 120, 30);
    m_boards.drawCount->setStyleSheet(looks::sheet(Look::RoundDrawCount));
    // The start and stop buttons sit below the draw number (which ends at y 490), 16 px apart.
    m_boards.drawStartButton = makeButton(m_boards.drawPanel, QStringLiteral("but_ctks"), QStringLiteral("开始"), QRect(404, 560, 100, 40));
    m_boards.drawStopButton = makeButton(m_boards.drawPanel, QStringLiteral("but_cttz"), QStringLiteral("停止"), QRect(520, 560, 100, 40));
    for (auto *b : {m_boards.drawStartButton, m_boards.drawStopButton})
        b->setStyleSheet(looks::sheet(Look::RoundDrawButton));
}

// The start-countdown shell is a plain QWidget, 785 x 569 at (120, 80), with no background of its
// own. The other four shells are full-stage ShowPanels.
void RoundScreen::buildShells()
{
    m_shells.result = new ShowPanel(QStringLiteral("panel_qiangda"), QRect(0, 0, 1024, 768), this, QColor(160, 20, 20), QColor(60, 0, 0));
    m_shells.startCountdown = new QWidget(this);
    m_shells.startCountdown->setObjectName(QStringLiteral("panel_qddjs"));
    m_shells.startCountdown->setGeometry(120, 80, 785, 569);
    m_shells.multiTimer = new ShowPanel(QStringLiteral("Panel_jishi"), QRect(0, 0, 1024, 768), this, QColor(20, 40, 80), QColor(0, 10, 30));
    m_shells.stopwatch = new ShowPanel(QStringLiteral("Panel_dgjishi"), QRect(0, 0, 1024, 768), this, QColor(230, 230, 230),
                                  QColor(180, 180, 180));
    m_shells.score = new ShowPanel(QStringLiteral("Panel_jifen"), QRect(0, 0, 1024, 768), this, QColor(20, 60, 130), QColor(0, 20, 50));
}

// All twelve station panels are created at x 0 with ScoreBarLayout::kPanelWidth, so they overlap
// until their x positions are set elsewhere.
void RoundScreen::buildScoreBar()
{
    m_scoreBar.bar = new QWidget(this);
    m_scoreBar.bar->setObjectName(QStringLiteral("Panel1"));
    m_scoreBar.bar->setAttribute(Qt::WA_StyledBackground, true);
    m_scoreBar.bar->setStyleSheet(looks::sheet(Look::RoundScoreBar));
    m_scoreBar.bar->setGeometry(0, 720, 1024, 45);
    for (int i = 0; i < 12; ++i) {
        auto *p = new QWidget(m_scoreBar.bar);
        p->setObjectName(QStringLiteral("Panel_dw%1").arg(i + 1));
        p->setAttribute(Qt::WA_StyledBackground, true);
        // arg(i + 1) fills the station number into the %1 of the station panel sheet, so each
        // panel can get its own style.
        p->setStyleSheet(looks::sheet(Look::RoundStationPanel).arg(i + 1));
        p->setGeometry(0, 3, ScoreBarLayout::kPanelWidth, 36);
        auto *num = new QLabel(QString::number(i + 1), p);
        num->setObjectName(QStringLiteral("lab_dwh%1").arg(i + 1));
        num->setAlignment(Qt::AlignCenter);
        num->setGeometry(1, 1, 22, 34);
        num->setStyleSheet(looks::sheet(Look::RoundStationNumber));
        auto *lab = makeLabel(p, QStringLiteral("lab_fz%1").arg(i + 1), QRect(23, 2, 80, 32),
                              pixelFont(QStringLiteral("Times New Roman"), 24, true), Qt::white, Qt::AlignCenter);
        lab->setBackground(QColor(255, 230, 80));
        // Each score label starts showing 1000 on a yellow background; its transparent default is
        // replaced by setBackground.
        lab->setText(QStringLiteral("1000"));
        m_scoreBar.stationPanels[i] = p;
        m_scoreBar.scoreLabels[i] = lab;
    }
    // The buzz-mode digit and the 8 x 8 indicator dot share the bar's left edge: the digit at y
    // 2..18 and the dot at y 20..28.
    m_scoreBar.buzzModeDigit = new QLabel(QStringLiteral("1"), m_scoreBar.bar);
    m_scoreBar.buzzModeDigit->setObjectName(QStringLiteral("lab_qdms_bz"));
    m_scoreBar.buzzModeDigit->setGeometry(2, 2, 12, 16);
    m_scoreBar.buzzModeDigit->setStyleSheet(looks::sheet(Look::RoundBuzzModeDigit));
    m_scoreBar.buzzIndicator = new ShapeDot(m_scoreBar.bar);
    m_scoreBar.buzzIndicator->setObjectName(QStringLiteral("Shape_qdxs"));
    m_scoreBar.buzzIndicator->move(4, 20);
}

// x is a running cursor shared by the two lambdas. A label advances it by exactly its width, while
// buttons, the spin box and the combo boxes advance it by their width plus 3. For example, the 台号
// label takes 4..38, the spin box 38..82, x becomes 85, and 出题 takes 85..129, leaving x at 132.
void RoundScreen::buildControlBar()
{
    m_controls.bar = addBar(QStringLiteral("Panel_kongzhitai"), QRect(0, 702, 1024, 66),
                              controlBarStyle(QStringLiteral("Panel_kongzhitai"), 12, 12, 1)
                                  + looks::sheet(Look::RoundControlBarFields));

    int x = 4, y = 3;
    auto label = [&](const QString &t, int w) {
        auto *l = new QLabel(t, m_controls.bar);
        l->setGeometry(x, y, w, 28);
        l->setAlignment(Qt::AlignCenter);
        x += w;
        return l;
    };
    auto button = [&](const char *name, const QString &caption, int w) {
        auto *b = makeButton(m_controls.bar, QLatin1String(name), caption, QRect(x, y, w, 28));
        x += w + 3;
        return b;
    };
    label(QStringLiteral("台号:"), 34);
    m_controls.stationSelector = new QSpinBox(m_controls.bar);
    m_controls.stationSelector->setObjectName(QStringLiteral("ed_th"));
    // The spin box accepts -1..99. With ClickFocus it takes keyboard focus only when clicked,
    // never by tabbing.
    m_controls.stationSelector->setRange(-1, 99);
    m_controls.stationSelector->setGeometry(x, y, 44, 28);
    m_controls.stationSelector->setFocusPolicy(Qt::ClickFocus);
    x += 47;
    m_controls.nextQuestionButton = button("but_chuti", QStringLiteral("出题"), 44);
    m_controls.countdownButton = button("but_time", QStringLiteral("计时开始"), 62);
    m_controls.revealAnswerButton = button("SpeedButton7", QStringLiteral("显示答案"), 62);
    m_controls.hideQuestionButton = button("SpeedButton5", QStringLiteral("隐藏题目"), 62);
    m_controls.addPointsButton = button("but_jiafen", QStringLiteral("加分"), 40);
    m_controls.takePointsButton = button("but_jianfen", QStringLiteral("减分"), 40);
    m_controls.teamDisplayButton = button("but_defen", QStringLiteral("显示得分"), 62);
    m_controls.leaderboardButton = button("but_paihangbang", QStringLiteral("排行榜"), 52);
    m_controls.rulesButtons[0] = button("SpeedButton3", QStringLiteral("规则1"), 44);
    m_controls.rulesButtons[1] = button("SpeedButton6", QStringLiteral("规则2"), 44);
    m_controls.rulesButtons[2] = button("SpeedButton8", QStringLiteral("规则3"), 44);
    m_controls.countdownScreenButton = button("but_mjs", QStringLiteral("进入倒计时"), 72);
    label(QStringLiteral("抢答模式:"), 58);
    m_controls.buzzModeBox = new QComboBox(m_controls.bar);
    m_controls.buzzModeBox->setObjectName(QStringLiteral("combo_qdms"));
    // Buzz modes are the strings "1".."4" and scoring modes "1".."3"; neither combo box ever takes
    // focus.
    m_controls.buzzModeBox->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    m_controls.buzzModeBox->setGeometry(x, y, 40, 28);
    m_controls.buzzModeBox->setFocusPolicy(Qt::NoFocus);
    x += 43;
    label(QStringLiteral("记分模式:"), 58);
    m_controls.scoringModeBox = new QComboBox(m_controls.bar);
    m_controls.scoringModeBox->setObjectName(QStringLiteral("combo_jfms"));
    m_controls.scoringModeBox->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    m_controls.scoringModeBox->setGeometry(x, y, 40, 28);
    m_controls.scoringModeBox->setFocusPolicy(Qt::NoFocus);
    x += 43;
    m_controls.allAnswerButton = button("AllAnswerButton", QStringLiteral("全员作答"), 66);

    // Second row.
    x = 4;
    // The second row starts again at x 4, 32 px below the first; each row is 28 px tall inside the
    // 66 px bar.
    y = 35;
    label(QStringLiteral("小"), 16);
    m_controls.volumeSlider = new QSlider(Qt::Horizontal, m_controls.bar);
    m_controls.volumeSlider->setObjectName(QStringLiteral("Track1"));
    // The volume runs 0..255 and starts at the maximum.
    m_controls.volumeSlider->setRange(0, 255);
    m_controls.volumeSlider->setValue(255);
    m_controls.volumeSlider->setFocusPolicy(Qt::NoFocus);
    m_controls.volumeSlider->setGeometry(x, y, 96, 28);
    x += 96;
    label(QStringLiteral("音量 大"), 46);
    // Index i of each array names the button captioned 正确(i + 1) or 错误(i + 1). The rightButtons
    // and wrongButtons arrays keep that index.
    const char *rightNames[4] = {"SpeedButton9", "SpeedButton10", "SpeedButton11", "SpeedButton12"};
    const char *wrongNames[4] = {"SpeedButton17", "SpeedButton14", "SpeedButton18", "SpeedButton19"};
    for (int i = 0; i < 4; ++i)
        m_controls.rightButtons[i] = button(rightNames[i], QStringLiteral("正确%1").arg(i + 1), 44);
    for (int i = 0; i < 4; ++i)
        m_controls.wrongButtons[i] = button(wrongNames[i], QStringLiteral("错误%1").arg(i + 1), 44);
    m_controls.sendScoresButton = button("SpeedButton4", QStringLiteral("刷新记分屏分数"), 94);
    m_controls.sendTeamNamesButton = button("SpeedButton20", QStringLiteral("刷新队伍名称"), 82);
    m_controls.music1Button = button("SpeedButton13", QStringLiteral("背景音乐1"), 62);
    m_controls.music2Button = button("SpeedButton15", QStringLiteral("背景音乐2"), 62);
    m_controls.stopMusicButton = button("SpeedButton16", QStringLiteral("音乐停止"), 58);
    // The host button is the last in the second row; x is not used after it.
    m_controls.hostButton = button("but_zcr", QStringLiteral("主持人键"), 58);
}
