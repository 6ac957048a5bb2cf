// Paints the default artwork of the program folder: backgrounds, tile frames,
// prize pictures, question pictures and the frames of the animations. Pictures
// are written as PNG into the output folder (the asset script converts them to
// JPEG, BMP and GIF); animation frames go to anim/<name>/NNN.png with a
// delays.txt (one delay per frame, hundredths of a second).
// Usage: qd_artwork OUTDIR CONFIG_INI
#include "common/ini_file.h"
#include "host/kit/fonts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <QtMath>

namespace {

// The output folder is set once in main from the first argument. Every saved path and every Anim
// folder is built on it, so it must be set before any painting function runs.
QString g_out;
const QColor kGold(0xf2, 0xc1, 0x4e);
const QColor kNavyTop(0x0a, 0x14, 0x3c);
const QColor kNavyBottom(0x1b, 0x3a, 0x8c);

// The 黑体 face at pixel size px, through pixelFont; bold unless bold is passed as false.
QFont hei(int px, bool bold = true) { return pixelFont(QStringLiteral("黑体"), px, bold); }

QColor accentFor(int round)
{
    // One accent hue per round, all in the same saturation and value.
    static const int hues[] = {45, 200, 160, 20, 280, 0, 120, 330, 185, 50};
    // Rounds 1..10 map to entries 0..9, so round 3 gives hue 160 and round 10 gives hue 50. Every
    // caller here passes a round in 1..10.
    return QColor::fromHsv(hues[(round - 1) % 10], 150, 245);
}

// Every picture goes through here, with a path relative to g_out. The parent folders are made
// first, so a nested path such as anim/<name>/000.png works on an empty output folder. A failed
// write stops the whole program through qFatal, so no later picture is painted.
void save(const QImage &img, const QString &rel)
{
    const QString path = g_out + QLatin1Char('/') + rel;
    QDir().mkpath(QFileInfo(path).path());
    if (!img.save(path, "PNG"))
        qFatal("cannot write %s", qPrintable(path));
}

// The stage: a vertical navy gradient in bands (so BMP and GIF stay small),
// a soft top light, beams when `beams` is set, gold rules near the top and the
// bottom and a floor glow.
void stage(QPainter &p, const QSize &s, const QColor &accent, bool beams = true, bool flat = false)
{
    // The gradient is cut into 48 flat bands rather than painted smoothly, so each band is one
    // solid colour.
    const int bands = 48;
    for (int i = 0; i < bands; ++i) {
        // t runs from 0 for the first band to exactly 1 for the last, so the top band is kNavyTop
        // and the bottom band is kNavyBottom.
        const qreal t = qreal(i) / (bands - 1);
        QColor c = QColor::fromRgbF(kNavyTop.redF() + (kNavyBottom.redF() - kNavyTop.redF()) * t,
                                    kNavyTop.greenF() + (kNavyBottom.greenF() - kNavyTop.greenF()) * t,
                                    kNavyTop.blueF() + (kNavyBottom.blueF() - kNavyTop.blueF()) * t);
        // Integer bounds: on a 768-px image each band is 16 px. On odd heights the bands are 15 or
        // 16 px, but each band's y1 is the next band's y0, so no rows are left unfilled.
        const int y0 = s.height() * i / bands, y1 = s.height() * (i + 1) / bands;
        p.fillRect(0, y0, s.width(), y1 - y0, c);
    }
    // Antialiasing is switched on only after the axis-aligned band fills, so the band edges stay
    // hard.
    p.setRenderHint(QPainter::Antialiasing);
    // With flat set, the top light and the floor glow are left out and only the bands, the beams
    // and the rules remain.
    if (!flat) {
        // The light's centre sits above the image. On 1024x768 it is at (512, -115.2) with radius
        // 768, so only the lower part of the radial fade shows.
        QRadialGradient glow(QPointF(s.width() / 2.0, -s.height() * 0.15), s.width() * 0.75);
        glow.setColorAt(0, QColor(255, 255, 255, 70));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(QRect(QPoint(0, 0), s), glow);
        // The floor glow is centred below the bottom edge, at (512, 806.4) with radius 614.4 on
        // 1024x768. It uses the accent at alpha 90 and fades to transparent.
        QRadialGradient floor(QPointF(s.width() / 2.0, s.height() * 1.05), s.width() * 0.6);
        QColor a = accent;
        a.setAlpha(90);
        floor.setColorAt(0, a);
        floor.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(QRect(QPoint(0, 0), s), floor);
    }
    if (beams) {
        for (int k = 0; k < 2; ++k) {
            // The beams start 28 px wide at 12% and 88% of the width, near x 123 and x 901 on
            // 1024.
            const qreal x = k == 0 ? s.width() * 0.12 : s.width() * 0.88;
            QPainterPath beam;
            beam.moveTo(x - 14, 0);
            beam.lineTo(x + 14, 0);
            // The beam feet land near the middle. On 1024 the left foot spans x 252..452 and the
            // right foot spans x 572..772.
            beam.lineTo(s.width() / 2.0 + (k == 0 ? -60 : 260), s.height());
            beam.lineTo(s.width() / 2.0 + (k == 0 ? -260 : 60), s.height());
            beam.closeSubpath();
            QLinearGradient g(0, 0, 0, s.height());
            g.setColorAt(0, QColor(255, 255, 255, flat ? 26 : 40));
            g.setColorAt(1, QColor(255, 255, 255, 0));
            p.fillPath(beam, g);
        }
    }
    // The rule positions are designed for 1024x768 and scaled by sx and sy. Every current caller
    // paints a 1024x768 canvas, so both factors are 1.
    const qreal sx = s.width() / 1024.0, sy = s.height() / 768.0;
    p.setPen(QPen(kGold, 2 * sy));
    p.drawLine(QPointF(24 * sx, 8 * sy), QPointF(s.width() - 24 * sx, 8 * sy));
    p.drawLine(QPointF(24 * sx, s.height() - 8 * sy), QPointF(s.width() - 24 * sx, s.height() - 8 * sy));
    // A thicker 240-px accent bar is drawn over the middle of the top gold rule. It has to come
    // after that rule to cover it.
    p.setPen(QPen(accent, 4 * sy));
    p.drawLine(QPointF(s.width() / 2.0 - 120 * sx, 8 * sy), QPointF(s.width() / 2.0 + 120 * sx, 8 * sy));
}

// Text with a dark shadow.
void shadowText(QPainter &p, const QRectF &r, const QString &text, const QFont &f, const QColor &c, int flags = Qt::AlignCenter,
                int depth = 3)
{
    // The shadow is drawn first, offset by depth in both directions at alpha 150, and the text is
    // drawn over it. Reversing the order would hide the text.
    p.setFont(f);
    p.setPen(QColor(0, 0, 0, 150));
    p.drawText(r.translated(depth, depth), flags, text);
    p.setPen(c);
    p.drawText(r, flags, text);
}

// A translucent rounded box where the screens put their texts.
void panel(QPainter &p, const QRectF &r, const QColor &accent, int alpha = 70)
{
    // The outer box uses the accent pen and a white fill at the given alpha. The inner hairline is
    // inset 6 px with corner radius 13 instead of 18, so its corners follow the outer ones.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(accent, 3));
    p.setBrush(QColor(255, 255, 255, alpha));
    p.drawRoundedRect(r, 18, 18);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(6, 6, -6, -6), 13, 13);
}

QImage canvas(int w = 1024, int h = 768, bool transparent = false)
{
    // Opaque canvases are RGB32 filled black. Transparent ones are premultiplied ARGB cleared to
    // transparent, so their PNGs keep alpha; the tile frames and the 450x450 result animations use
    // these.
    QImage img(w, h, transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    img.fill(transparent ? Qt::transparent : Qt::black);
    return img;
}

// A full 1024x768 stage. A non-empty heading is drawn in gold at 40 px in the band y 14..74.
QImage background(const QColor &accent, const QString &heading = {}, bool beams = true)
{
    QImage img = canvas();
    QPainter p(&img);
    stage(p, img.size(), accent, beams);
    if (!heading.isEmpty())
        shadowText(p, QRectF(0, 14, 1024, 60), heading, hei(40), kGold);
    return img;
}

// ---- pictures ----

void roundPictures(const QStringList &roundNames)
{
    // Rounds 1..10. mid(r - 1, 1) picks the r-th numeral, so r = 3 gives the prefix 第三环节.
    for (int r = 1; r <= 10; ++r) {
        const QString w = QStringLiteral("一二三四五六七八九十").mid(r - 1, 1);
        const QString prefix = QStringLiteral("第") + w + QStringLiteral("环节");
        const QColor accent = accentFor(r);
        // Rounds 3 and 6 get no 首页 picture from this loop. The 选择题 and 问答题 pages below are still
        // written for every round.
        if (r != 3 && r != 6) {
            QImage img = background(accent);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            // An accent halo of radius 330 is centred a little above the middle, at (512, 360), at
            // alpha 80.
            QRadialGradient halo(512, 360, 330);
            QColor a = accent;
            a.setAlpha(80);
            halo.setColorAt(0, a);
            halo.setColorAt(1, QColor(0, 0, 0, 0));
            p.fillRect(img.rect(), halo);
            // Board rounds use their opening page as the board's background,
            // so it carries no big lettering for the tiles to cut through.
            const bool board = r == 2 || r == 7 || r == 8 || r == 9;
            if (!board) {
                shadowText(p, QRectF(0, 210, 1024, 150), prefix, hei(120), kGold, Qt::AlignCenter, 5);
                p.setPen(QPen(accent, 3));
                // A 400-px accent divider, centred on 512, runs between the round word and the
                // round name.
                p.drawLine(312, 380, 712, 380);
                // value() gives an empty string when the list is short, so a round with no name
                // draws no name line.
                shadowText(p, QRectF(0, 400, 1024, 120), roundNames.value(r - 1), hei(84), Qt::white, Qt::AlignCenter, 4);
            }
            save(img, QStringLiteral("系统图片/") + prefix + QStringLiteral("首页.png"));
        }
        {
            QImage img = background(accent);
            QPainter p(&img);
            // The text panel for the 选择题 page, placed in the upper part of the screen.
            panel(p, QRectF(36, 122, 951, 226), accent);
            save(img, QStringLiteral("系统图片/") + prefix + QStringLiteral("选择题.png"));
        }
        {
            QImage img = background(accent);
            QPainter p(&img);
            // The text panel for the 问答题 page.
            panel(p, QRectF(140, 166, 814, 494), accent);
            save(img, QStringLiteral("系统图片/") + prefix + QStringLiteral("问答题.png"));
        }
    }
}

// The matching background: flat shapes only (written as an RLE BMP).
QImage matchingPicture(const QColor &accent)
{
    QImage img = canvas();
    QPainter p(&img);
    stage(p, img.size(), accent, false, true);
    // Antialiasing is switched off after the stage, so the boxes keep hard single-colour edges.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(accent, 3));
    p.setBrush(QColor(0x24, 0x3f, 0x86));
    // The header bar spans x 66..957 and y 110..217.
    p.drawRect(66, 110, 891, 107);
    p.setBrush(QColor(0x1a, 0x30, 0x70));
    p.setPen(QPen(QColor(0x5a, 0x78, 0xc8), 2));
    for (int i = 0; i < 5; ++i) {
        // Five rows at y 251, 332, 413, 494 and 575, an 81-px pitch.
        const int y = 251 + i * 81;
        // Each row has a 345x68 box at the left edge (x 6..351) and one at the right (x
        // 671..1016), starting 6 px above the row's y. The last row ends at y 637.
        p.drawRect(6, y - 6, 345, 68);
        p.drawRect(671, y - 6, 345, 68);
    }
    return img;
}

void matchingPictures()
{
    for (int r = 1; r <= 10; ++r) {
        const QString w = QStringLiteral("一二三四五六七八九十").mid(r - 1, 1);
        // One picture per round in that round's accent.
        save(matchingPicture(accentFor(r)), QStringLiteral("系统图片/第") + w + QStringLiteral("环节连线题.png"));
    }
    // One more picture with the gold accent and no round in its name.
    save(matchingPicture(kGold), QStringLiteral("系统图片/连线题.png"));
}

void tileFrame(int board)
{
    // Board 8 gets a smaller 124x74 tile. The other boards get 160x104.
    const bool small = board == 8;
    QImage img = canvas(small ? 124 : 160, small ? 74 : 104, true);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The rect is inset 3 px so the 4-px pen, which reaches 2 px outside the path, is not clipped
    // at the image edge.
    const QRectF r = QRectF(img.rect()).adjusted(3, 3, -3, -3);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0x2c, 0x4f, 0xb0));
    g.setColorAt(1, QColor(0x0c, 0x1a, 0x4a));
    // Boards 7, 8 and 9 get their round's accent as the border. Board 2 falls through to gold.
    p.setPen(QPen(board == 8 ? accentFor(8) : board == 9 ? accentFor(9) : board == 7 ? accentFor(7) : kGold, 4));
    p.setBrush(g);
    p.drawRoundedRect(r, 14, 14);
    QPainterPath gloss;
    // The gloss covers roughly the upper 40% of the tile. On 160x104 the inner rect is 98 px high,
    // so the gloss runs from y 8 to about 47.
    gloss.addRoundedRect(r.adjusted(6, 5, -6, -r.height() * 0.55), 10, 10);
    p.fillPath(gloss, QColor(255, 255, 255, 45));
    save(img, QStringLiteral("系统图片/选题框%1.png").arg(board));
}

void boards()
{
    // Writes 选题框2, 选题框7, 选题框8 and 选题框9.png.
    for (int b : {2, 7, 8, 9})
        tileFrame(b);
    {
        QImage img = background(accentFor(3), QStringLiteral("抽题答题"));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kGold, 6));
        p.setBrush(QColor(255, 255, 255, 40));
        // Two concentric rings centred on the screen, with radius 230 in gold and 212 in faint
        // white.
        p.drawEllipse(QPointF(512, 384), 230, 230);
        p.setPen(QPen(QColor(255, 255, 255, 90), 2));
        p.drawEllipse(QPointF(512, 384), 212, 212);
        save(img, QStringLiteral("系统图片/抽题背景.png"));
    }
    // No heading: the round title sits at the top left and the question board
    // shows the chosen value's caption box at the top centre.
    save(background(accentFor(6)), QStringLiteral("系统图片/第六环节选分板.png"));
    // Written from the same plain round-6 background as the 选分板 page, under a second name.
    save(background(accentFor(6)), QStringLiteral("系统图片/第六环节选题板.png"));
}

void screens()
{
    {
        QImage img = background(kGold);
        QPainter p(&img);
        // The title and the subtitle below it, on the gold-accented stage.
        shadowText(p, QRectF(0, 40, 1024, 90), QStringLiteral("知识竞赛"), hei(64), kGold, Qt::AlignCenter, 4);
        shadowText(p, QRectF(0, 120, 1024, 40), QStringLiteral("QUIZ  CONTEST"), pixelFont(QStringLiteral("Times New Roman"), 26, true),
                   QColor(255, 255, 255, 200));
        save(img, QStringLiteral("系统图片/主界面.png"));
    }
    {
        QImage img = background(kGold);
        QPainter p(&img);
        shadowText(p, QRectF(0, 10, 1024, 60), QStringLiteral("排  行  榜"), hei(44), kGold);
        save(img, QStringLiteral("系统图片/排行榜.png"));
    }
    {
        QImage img = background(accentFor(4), QStringLiteral("倒 计 时"));
        QPainter p(&img);
        // Panel for the countdown, at a lower alpha of 40.
        panel(p, QRectF(162, 180, 700, 400), accentFor(4), 40);
        save(img, QStringLiteral("系统图片/倒计时.png"));
    }
    {
        QImage img = background(QColor(0xff, 0x60, 0x60), QStringLiteral("幸 运 抽 奖"));
        QPainter p(&img);
        panel(p, QRectF(112, 200, 800, 320), kGold, 40);
        save(img, QStringLiteral("系统图片/抽奖底图.png"));
    }
    // medals and prizes are parallel arrays: index i is prize i + 1 with its metal colour.
    const QColor medals[] = {kGold, QColor(0xd8, 0xdc, 0xe6), QColor(0xd0, 0x8a, 0x4a)};
    const QString prizes[] = {QStringLiteral("一等奖"), QStringLiteral("二等奖"), QStringLiteral("三等奖")};
    for (int i = 0; i < 3; ++i) {
        QImage img = background(medals[i]);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        for (int side = 0; side < 2; ++side) {
            // Two discs, at x 94 and x 930 at y 90, each 52 px in radius. Each carries the prize
            // number with a 1-px shadow.
            const QPointF c(side ? 930 : 94, 90);
            p.setPen(QPen(medals[i].darker(140), 4));
            p.setBrush(medals[i]);
            p.drawEllipse(c, 52, 52);
            shadowText(p, QRectF(c.x() - 52, c.y() - 52, 104, 104), QString::number(i + 1),
                       pixelFont(QStringLiteral("Times New Roman"), 64, true), QColor(0x5a, 0x3a, 0x00), Qt::AlignCenter, 1);
        }
        // The opacity stays on only for the large faint prize word near the bottom. The painter
        // ends with this picture.
        p.setOpacity(0.18);
        shadowText(p, QRectF(0, 560, 1024, 170), prizes[i], hei(150), medals[i]);
        save(img, QStringLiteral("系统图片/") + prizes[i] + QStringLiteral(".png"));
    }
    {
        QImage img = background(QColor(0xff, 0x70, 0x50));
        QPainter p(&img);
        // The slogan image: a large gold line and a smaller white line below it.
        shadowText(p, QRectF(0, 230, 1024, 130), QStringLiteral("以赛促学  以学促用"), hei(92), kGold, Qt::AlignCenter, 5);
        shadowText(p, QRectF(0, 390, 1024, 80), QStringLiteral("学习知识 · 展示风采 · 共同进步"), hei(44, false), Qt::white);
        save(img, QStringLiteral("系统图片/宣传口号.png"));
    }
    {
        QImage img = background(kGold);
        QPainter p(&img);
        // Panel behind the round rules text.
        panel(p, QRectF(60, 90, 904, 600), kGold, 35);
        save(img, QStringLiteral("环节规则/规则背景.png"));
    }
}

// Demo question pictures: count the triangles; continue the sequence.
void questionPictures()
{
    const QColor ink(0x22, 0x2e, 0x55);
    // Shared look of the demo question cards: a cream fill and a gold rounded border inset 8 px.
    auto card = [](QPainter &p, const QSize &s) {
        p.fillRect(QRect(QPoint(0, 0), s), QColor(0xfb, 0xf7, 0xec));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xc9, 0xa2, 0x4a), 6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(8, 8, s.width() - 16, s.height() - 16), 20, 20);
    };
    // answer 0 writes the question picture. Answer 1 repaints the same figure, adds the marks and
    // the answer line, and saves it to the answer folder.
    for (int answer = 0; answer < 2; ++answer) {
        QImage img = canvas(800, 600);
        QPainter p(&img);
        card(p, img.size());
        p.setFont(hei(40));
        p.setPen(ink);
        p.drawText(QRectF(0, 30, 800, 60), Qt::AlignCenter, QStringLiteral("图中一共有几个三角形？"));
        // A triangle with its median from the apex and a bar through the
        // midpoints of the sides: six triangles.
        const QPointF a(400, 130), b(150, 520), c(650, 520), m(400, 520);
        // l and r are the midpoints of sides ab and ac. For l, x = (400 + 150) / 2 = 275 and y =
        // (130 + 520) / 2 = 325.
        const QPointF l(275, 325), r(525, 325);
        p.setPen(QPen(ink, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolygon(QPolygonF{a, b, c});
        p.drawLine(a, m);
        p.drawLine(l, r);
        if (answer) {
            p.setPen(QPen(QColor(0xd0, 0x30, 0x30), 4, Qt::DashLine));
            // The dashed outlines mark the two small triangles between the apex, the bar and the
            // median, which meet at (400, 325).
            p.drawPolygon(QPolygonF{a, l, QPointF(400, 325)});
            p.drawPolygon(QPolygonF{a, r, QPointF(400, 325)});
            p.setFont(hei(44));
            p.setPen(QColor(0xd0, 0x30, 0x30));
            p.drawText(QRectF(0, 530, 800, 60), Qt::AlignCenter, QStringLiteral("答案：6 个"));
        }
        save(img, answer ? QStringLiteral("多媒体素材/答案/图片题答案/答案图1.png") : QStringLiteral("多媒体素材/题目/图片题/题图1.png"));
    }
    for (int answer = 0; answer < 2; ++answer) {
        QImage img = canvas(800, 600);
        QPainter p(&img);
        card(p, img.size());
        p.setFont(hei(40));
        p.setPen(ink);
        p.drawText(QRectF(0, 30, 800, 60), Qt::AlignCenter, QStringLiteral("按规律，问号处应是什么图形？"));
        const QColor cols[] = {QColor(0xe0, 0x4a, 0x3a), QColor(0x2f, 0x7f, 0xd8), QColor(0x3a, 0xa8, 0x5a)};
        for (int i = 0; i < 6; ++i) {
            // Boxes are 100 px wide at a 123-px pitch. Box 5 spans x 655..755, inside the 800-px
            // card.
            const QRectF box(40 + i * 123, 250, 100, 100);
            p.setPen(QPen(ink, 4));
            // Only the question version replaces the sixth shape with a "?" box.
            if (i == 5 && !answer) {
                p.setBrush(Qt::NoBrush);
                p.drawRect(box);
                p.setFont(hei(72));
                p.drawText(box, Qt::AlignCenter, QStringLiteral("?"));
                continue;
            }
            // Colour and shape both cycle with i % 3. Box 5 on the answer card is therefore colour
            // 2 and shape 2, a green triangle, matching the answer line.
            p.setBrush(cols[i % 3]);
            if (i % 3 == 0)
                p.drawEllipse(box);
            else if (i % 3 == 1)
                p.drawRect(box);
            else
                p.drawPolygon(QPolygonF{QPointF(box.center().x(), box.top()), box.bottomLeft(), box.bottomRight()});
        }
        if (answer) {
            p.setFont(hei(44));
            p.setPen(QColor(0xd0, 0x30, 0x30));
            p.drawText(QRectF(0, 450, 800, 60), Qt::AlignCenter, QStringLiteral("答案：绿色三角形"));
        }
        save(img, answer ? QStringLiteral("多媒体素材/答案/图片题答案/答案图2.png") : QStringLiteral("多媒体素材/题目/图片题/题图2.png"));
    }
}

// ---- animations ----

struct Anim {
    // Folder name under anim/.
    QString name;
    // One delay per frame, in the order the frames were added.
    QList<int> delays;
    // Number of the next frame file.
    int index = 0;
    // Clears any frames left from an earlier run, so a shorter animation leaves no stale files
    // behind.
    explicit Anim(const QString &n) : name(n) { QDir(g_out + "/anim/" + n).removeRecursively(); }
    void add(const QImage &frame, int delay)
    {
        // The frame number is zero-padded to three digits, so index 7 is written as 007.png.
        save(frame, QStringLiteral("anim/%1/%2.png").arg(name).arg(index++, 3, 10, QLatin1Char('0')));
        delays << delay;
    }
    // delays.txt is written only when the Anim goes out of scope. Any change to delays before
    // then, as in demoFlash, is kept.
    ~Anim()
    {
        QFile f(g_out + "/anim/" + name + "/delays.txt");
        f.open(QIODevice::WriteOnly);
        QTextStream ts(&f);
        for (int d : delays)
            ts << d << "\n";
    }
};

// Delays are in hundredths of a second, so 60000 is 600 s.
constexpr int kHold = 60000; // a hold frame: 600 s, longer than any screen shows it

void star(QPainter &p, const QPointF &c, qreal r, const QColor &col, qreal rot = 0)
{
    QPolygonF poly;
    // Ten points alternate between the full radius and 0.45 of it, 36° apart.
    for (int i = 0; i < 10; ++i) {
        // The -π/2 offset puts the first outer point straight up when rot is 0.
        const qreal a = rot + i * M_PI / 5 - M_PI / 2;
        const qreal rr = i % 2 ? r * 0.45 : r;
        poly << c + QPointF(qCos(a) * rr, qSin(a) * rr);
    }
    p.setPen(QPen(col.darker(150), 2));
    p.setBrush(col);
    p.drawPolygon(poly);
}

// Buzz result: frames 0-4 rest, 5-19 success, 20-29 foul; the last frame of
// each part holds, so a jump to 5 or 20 followed by play shows one result.
void buzzResult()
{
    Anim a(QStringLiteral("抢答结果界面"));
    // The result box. base() draws its frame 14 px outside it.
    const QRectF box(187, 208, 664, 366);
    // glow runs from 0 to 1 and widens the frame pen from 6 to 12 px.
    auto base = [&](const QColor &frameColor, qreal glow) {
        QImage img = canvas();
        QPainter p(&img);
        stage(p, img.size(), frameColor, false, true);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(frameColor, 6 + 6 * glow));
        p.setBrush(QColor(0x12, 0x22, 0x5a));
        p.drawRoundedRect(box.adjusted(-14, -14, 14, 14), 24, 24);
        return img;
    };
    // Frames 0..4 are the rest part. Only frame 4 holds.
    for (int i = 0; i < 5; ++i) {
        QImage img = base(kGold, 0);
        QPainter p(&img);
        shadowText(p, QRectF(0, 70, 1024, 100), QStringLiteral("抢 答"), hei(72), kGold, Qt::AlignCenter, 4);
        a.add(img, i == 4 ? kHold : 10);
    }
    // Frames 5..19 are the success part. t runs from 0 to 1 over these 15 frames.
    for (int i = 0; i < 15; ++i) {
        const qreal t = i / 14.0;
        QImage img = base(kGold, t);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // Twelve stars, 30° apart, turn 0.5 rad over the part. Their ring grows from radius 300 to
        // 560 and is squashed to 0.75 vertically around (512, 391).
        for (int k = 0; k < 12; ++k) {
            const qreal ang = k * M_PI / 6 + t * 0.5;
            const qreal rr = 300 + 260 * t;
            const QPointF c(512 + qCos(ang) * rr, 391 + qSin(ang) * rr * 0.75);
            // Stars within 40 px of the box are skipped, so none cover the box.
            if (!box.adjusted(-40, -40, 40, 40).contains(c))
                star(p, c, 16 + 14 * t, k % 2 ? kGold : QColor(0xff, 0xf0, 0xa0), ang);
        }
        // The text grows from 40 to 80 px and reaches full size at t = 0.5, frame 7 of the part.
        const int px = int(40 + 40 * qMin(1.0, t * 2));
        shadowText(p, QRectF(0, 60, 1024, 130), QStringLiteral("抢答成功"), hei(px), kGold, Qt::AlignCenter, 4);
        a.add(img, i == 14 ? kHold : 8);
    }
    const QColor red(0xff, 0x3b, 0x3b);
    // Frames 20..29 are the foul part.
    for (int i = 0; i < 10; ++i) {
        // Bright and dim alternate on even and odd frames. The last frame (i = 9) is forced bright
        // so the held frame is bright.
        const bool on = i % 2 == 0 || i == 9;
        QImage img = base(on ? red : QColor(0x80, 0x20, 0x20), on ? 1 : 0);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // The text shakes ±10 px for the first 7 frames and then stays centred.
        const qreal dx = i < 7 ? (i % 2 ? -10 : 10) : 0;
        shadowText(p, QRectF(dx, 60, 1024, 130), QStringLiteral("抢答犯规"), hei(80), on ? red : QColor(0xff, 0x9a, 0x9a),
                   Qt::AlignCenter, 4);
        p.setPen(QPen(red, 14, Qt::SolidLine, Qt::RoundCap));
        for (int side = 0; side < 2; ++side) {
            // A red cross sits at each lower corner, at x 84 and x 940, y 650.
            const QPointF c(side ? 940 : 84, 650);
            p.drawLine(c + QPointF(-40, -40), c + QPointF(40, 40));
            p.drawLine(c + QPointF(40, -40), c + QPointF(-40, 40));
        }
        a.add(img, i == 9 ? kHold : 12);
    }
}

void titleAnimations(const QStringList &roundNames)
{
    for (int r = 1; r <= 10; ++r) {
        const QString w = QStringLiteral("一二三四五六七八九十").mid(r - 1, 1);
        const QString prefix = QStringLiteral("第") + w + QStringLiteral("环节");
        Anim a(prefix + QStringLiteral("标题"));
        const QColor accent = accentFor(r);
        // Twelve frames per round title. Only the last one holds.
        const int n = 12;
        for (int i = 0; i < n; ++i) {
            // t reaches 1 at frame 6. u stays 0 up to frame 5 and reaches 1 at frame 10, so the
            // name starts appearing at frame 6.
            const qreal t = qMin(1.0, i / 6.0);               // the round word flies in
            const qreal u = qBound(0.0, (i - 5) / 5.0, 1.0); // then the name
            QImage img = canvas();
            QPainter p(&img);
            stage(p, img.size(), accent, false, true);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(accent, 4));
            // The accent line grows from the centre to a half-width of 420 px.
            const qreal half = 420 * t;
            p.drawLine(QPointF(512 - half, 384), QPointF(512 + half, 384));
            // Ease-out: the word's rect starts a full width off to the left. At frame 3, t = 0.5
            // gives ease = 0.75 and x = -256.
            const qreal ease = 1 - (1 - t) * (1 - t);
            shadowText(p, QRectF(-1024 * (1 - ease), 220, 1024, 150), prefix, hei(120), kGold, Qt::AlignCenter, 5);
            if (u > 0) {
                QColor c = Qt::white;
                c.setAlphaF(u);
                // The name fades in with alpha u, rises 40 px to y 400 and grows from 60 to 84 px.
                shadowText(p, QRectF(0, 400 + 40 * (1 - u), 1024, 120), roundNames.value(r - 1), hei(int(60 + 24 * u)), c,
                           Qt::AlignCenter, 4);
            }
            a.add(img, i == n - 1 ? kHold : 12);
        }
    }
}

void awardAnimation()
{
    // The award animation has no hold frame. All 12 frames use 15, so a looping player repeats it.
    Anim a(QStringLiteral("颁奖界面"));
    const int n = 12;
    for (int i = 0; i < n; ++i) {
        QImage img = canvas();
        QPainter p(&img);
        stage(p, img.size(), kGold, false, true);
        p.setRenderHint(QPainter::Antialiasing);
        // Trophy.
        p.setPen(QPen(QColor(0x9a, 0x6a, 0x10), 4));
        p.setBrush(kGold);
        QPainterPath cup;
        // The cup's rim runs from x 402 to 622 at y 250, and two curves close it at (512, 450).
        cup.moveTo(402, 250);
        cup.lineTo(622, 250);
        cup.cubicTo(622, 390, 560, 440, 512, 450);
        cup.cubicTo(464, 440, 402, 390, 402, 250);
        p.drawPath(cup);
        p.setBrush(Qt::NoBrush);
        // The handles are unfilled ellipses on either side of the cup. The brush is restored to
        // gold for the stem and the base.
        p.drawEllipse(QRectF(352, 275, 70, 90));
        p.drawEllipse(QRectF(602, 275, 70, 90));
        p.setBrush(kGold);
        p.drawRect(QRectF(492, 450, 40, 60));
        p.drawRoundedRect(QRectF(432, 510, 160, 36), 6, 6);
        shadowText(p, QRectF(0, 80, 1024, 130), QStringLiteral("颁 奖 典 礼"), hei(96), kGold, Qt::AlignCenter, 5);
        // Confetti falling in a loop.
        for (int k = 0; k < 40; ++k) {
            // Fixed multipliers spread the 40 pieces over the screen the same way in every frame.
            const qreal x = (k * 173) % 1024;
            // Each frame moves every piece 64 px down (768 / 12), wrapping at 768. After 12 frames
            // each piece is back where it started, so positions loop seamlessly.
            const qreal y = std::fmod((k * 97) % 768 + i * 768.0 / n, 768.0);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromHsv((k * 37) % 360, 200, 255));
            p.save();
            p.translate(x, y);
            p.rotate(k * 20 + i * 18);
            p.drawRect(QRectF(-7, -4, 14, 8));
            p.restore();
        }
        a.add(img, 15);
    }
}

// 450 x 450 success and failure animations on a transparent ground, 3 s.
void resultAnimations()
{
    // 15 frames at 20 hundredths each make the 3 s.
    const int n = 15; // 15 frames of 0.2 s
    const QColor green(0x3c, 0xc8, 0x5a), red(0xe8, 0x3a, 0x3a);
    const QString good[] = {QStringLiteral("答对了！"), QStringLiteral("太棒了！"), QStringLiteral("回答正确"), QStringLiteral("真厉害！")};
    const QString bad[] = {QStringLiteral("答错了"), QStringLiteral("很遗憾"), QStringLiteral("回答错误"), QStringLiteral("再接再厉")};
    // Each v writes one 高兴动画v and one 失败动画v folder.
    for (int v = 1; v <= 4; ++v) {
        Anim a(QStringLiteral("高兴动画%1").arg(v));
        for (int i = 0; i < n; ++i) {
            // t runs from 0 to 1 over the animation. pop reaches 1 at frame 4.
            const qreal t = i / qreal(n - 1);
            const qreal pop = qMin(1.0, i / 4.0);
            QImage img = canvas(450, 450, true);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            // Shapes are drawn around (225, 200) and scaled from 0.4 to full size as pop rises.
            p.translate(225, 200);
            p.scale(0.4 + 0.6 * pop, 0.4 + 0.6 * pop);
            if (v == 1) { // check mark in a green disc
                p.setPen(QPen(Qt::white, 8));
                p.setBrush(green);
                p.drawEllipse(QPointF(0, 0), 140, 140);
                p.setPen(QPen(Qt::white, 30, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.drawPolyline(QPolygonF{QPointF(-70, 0), QPointF(-15, 55), QPointF(80, -60)});
            } else if (v == 2) { // smiling face
                // |sin(4πt)| makes the face hop four times over the animation, up to 20 px.
                p.translate(0, -20 * qAbs(qSin(t * M_PI * 4)));
                p.setPen(QPen(QColor(0x9a, 0x6a, 0x10), 6));
                p.setBrush(kGold);
                p.drawEllipse(QPointF(0, 0), 140, 140);
                p.setBrush(QColor(0x3a, 0x2a, 0x10));
                p.drawEllipse(QPointF(-50, -40), 16, 24);
                p.drawEllipse(QPointF(50, -40), 16, 24);
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(QColor(0x3a, 0x2a, 0x10), 12, Qt::SolidLine, Qt::RoundCap));
                // Arc angles are in sixteenths of a degree. This arc starts at -20° and runs 140°
                // clockwise along the lower side, which makes the smile.
                p.drawArc(QRectF(-80, -50, 160, 130), -20 * 16, -140 * 16);
            } else if (v == 3) { // star burst
                for (int k = 0; k < 8; ++k) {
                    // Eight small stars, 45° apart, turn t rad and spread from radius 60 to 150
                    // with pop.
                    const qreal ang = k * M_PI / 4 + t;
                    star(p, QPointF(qCos(ang), qSin(ang)) * (60 + 90 * pop), 34, k % 2 ? kGold : QColor(0xff, 0xe0, 0x80), ang);
                }
                star(p, QPointF(0, 0), 80, kGold, t * 2);
            } else { // thumbs-up trophy
                // The trophy rocks ±8° through three sine periods.
                p.rotate(8 * qSin(t * M_PI * 6));
                p.setPen(QPen(QColor(0x9a, 0x6a, 0x10), 5));
                p.setBrush(kGold);
                QPainterPath cup;
                cup.moveTo(-100, -120);
                cup.lineTo(100, -120);
                cup.cubicTo(100, 10, 40, 50, 0, 60);
                cup.cubicTo(-40, 50, -100, 10, -100, -120);
                p.drawPath(cup);
                p.drawRect(QRectF(-18, 60, 36, 50));
                p.drawRoundedRect(QRectF(-70, 110, 140, 30), 6, 6);
            }
            // The transform is reset, so the caption is placed in image coordinates.
            p.resetTransform();
            // The caption appears from frame 3 on.
            if (i >= 3)
                shadowText(p, QRectF(0, 360, 450, 80), good[v - 1], hei(56), v == 1 ? green : kGold, Qt::AlignCenter, 3);
            a.add(img, 20);
        }
        Anim b(QStringLiteral("失败动画%1").arg(v));
        for (int i = 0; i < n; ++i) {
            const qreal t = i / qreal(n - 1);
            const qreal pop = qMin(1.0, i / 4.0);
            QImage img = canvas(450, 450, true);
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(225, 200);
            if (v == 1) { // a red cross that grows
                // The cross is scaled by pop from 0, so frame 0 draws nothing and full size is
                // reached at frame 4.
                p.scale(pop, pop);
                p.setPen(QPen(Qt::white, 8));
                p.setBrush(red);
                p.drawEllipse(QPointF(0, 0), 140, 140);
                p.setPen(QPen(Qt::white, 30, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(-60, -60), QPointF(60, 60));
                p.drawLine(QPointF(60, -60), QPointF(-60, 60));
            } else if (v == 2) { // sad face, sinking
                // The face sinks 30 px over the animation.
                p.translate(0, 30 * t);
                p.setPen(QPen(QColor(0x40, 0x50, 0x70), 6));
                p.setBrush(QColor(0x9a, 0xb4, 0xd8));
                p.drawEllipse(QPointF(0, 0), 140, 140);
                p.setBrush(QColor(0x20, 0x2a, 0x40));
                p.drawEllipse(QPointF(-50, -40), 14, 20);
                p.drawEllipse(QPointF(50, -40), 14, 20);
                p.setBrush(Qt::NoBrush);
                p.setPen(QPen(QColor(0x20, 0x2a, 0x40), 12, Qt::SolidLine, Qt::RoundCap));
                // Start 20° with a positive 140° span draws the upper side of a lower circle,
                // which makes the frown.
                p.drawArc(QRectF(-70, 40, 140, 100), 20 * 16, 140 * 16);
            } else if (v == 3) { // shaking text sign
                // The sign shakes ±12 px for the first 10 frames and then rests.
                p.translate(i < 10 ? (i % 2 ? -12 : 12) : 0, 0);
                p.setPen(QPen(Qt::white, 6));
                p.setBrush(red);
                p.drawRoundedRect(QRectF(-170, -90, 340, 180), 24, 24);
                shadowText(p, QRectF(-170, -90, 340, 180), QStringLiteral("×"), hei(150), Qt::white, Qt::AlignCenter, 3);
            } else { // rain cloud
                p.setPen(QPen(QColor(0x50, 0x58, 0x68), 5));
                p.setBrush(QColor(0x8a, 0x94, 0xa8));
                p.drawEllipse(QPointF(-70, -40), 80, 60);
                p.drawEllipse(QPointF(40, -70), 90, 75);
                p.drawEllipse(QPointF(100, -20), 70, 55);
                p.drawRoundedRect(QRectF(-140, -30, 300, 70), 30, 30);
                p.setPen(QPen(QColor(0x4a, 0x90, 0xe8), 6, Qt::SolidLine, Qt::RoundCap));
                for (int k = 0; k < 7; ++k) {
                    const qreal x = -110 + k * 38;
                    // The drops are 38 px apart. Each falls 24 px per frame inside a 110-px band
                    // below the cloud, offset by 23 px per drop.
                    const qreal y = 60 + std::fmod(k * 23 + i * 24.0, 110.0);
                    p.drawLine(QPointF(x, y), QPointF(x - 6, y + 20));
                }
            }
            p.resetTransform();
            // The caption appears from frame 3 on, in red for every variant.
            if (i >= 3)
                shadowText(p, QRectF(0, 360, 450, 80), bad[v - 1], hei(56), red, Qt::AlignCenter, 3);
            b.add(img, 20);
        }
    }
}

// The demo Flash question: a ball bounces three times; how many bounces?
void demoFlash()
{
    Anim a(QStringLiteral("动画1"));
    // 36 frames at 8 hundredths each.
    const int n = 36;
    for (int i = 0; i < n; ++i) {
        QImage img = canvas(480, 360);
        QPainter p(&img);
        p.fillRect(img.rect(), QColor(0xfb, 0xf7, 0xec));
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(hei(28));
        p.setPen(QColor(0x22, 0x2e, 0x55));
        p.drawText(QRectF(0, 12, 480, 40), Qt::AlignCenter, QStringLiteral("数一数：小球落地几次？"));
        p.fillRect(QRectF(40, 310, 400, 8), QColor(0x6a, 0x4a, 0x2a));
        // phase repeats every 12 frames, so the 36 frames make three arcs and three landings.
        const qreal phase = std::fmod(i / 12.0, 1.0);
        // A parabola: y is 300 at phase 0 and 100 at phase 0.5, where 4 × 0.5 × 0.5 = 1 gives the
        // full 200-px rise.
        const qreal y = 300 - 200 * 4 * phase * (1 - phase);
        p.setPen(QPen(QColor(0x90, 0x20, 0x20), 3));
        p.setBrush(QColor(0xe0, 0x4a, 0x3a));
        // The ball moves 9 px right per frame, from x 80 to 395. Its centre is 20 px above y, so
        // it touches y at the bottom.
        p.drawEllipse(QPointF(80 + i * 9, y - 20), 20, 20);
        a.add(img, 8);
    }
    // The last frame is turned into a hold before the Anim's destructor writes delays.txt.
    a.delays.last() = kHold;
}

// Frames of the demo video: a colour card that changes every second.
void demoVideo()
{
    const QColor cols[] = {QColor(0xe0, 0x4a, 0x3a), QColor(0x2f, 0x7f, 0xd8), QColor(0x3a, 0xa8, 0x5a), QColor(0xf2, 0xc1, 0x4e)};
    const QString names[] = {QStringLiteral("红"), QStringLiteral("蓝"), QStringLiteral("绿"), QStringLiteral("黄")};
    // Frames 0..3 show the four colours in turn. Frame 4 shows the prompt.
    for (int k = 0; k < 5; ++k) {
        QImage img = canvas(352, 288);
        QPainter p(&img);
        p.fillRect(img.rect(), QColor(0x10, 0x18, 0x30));
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(hei(24));
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 8, 352, 36), Qt::AlignCenter, QStringLiteral("视频中出现了几种颜色？"));
        if (k < 4) {
            p.setBrush(cols[k]);
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(176, 160), 80, 80);
            p.setFont(hei(48));
            p.setPen(Qt::white);
            p.drawText(QRectF(96, 80, 160, 160), Qt::AlignCenter, names[k]);
        } else {
            p.setFont(hei(40));
            p.setPen(kGold);
            p.drawText(QRectF(0, 100, 352, 120), Qt::AlignCenter, QStringLiteral("请抢答！"));
        }
        // Written as video/0.png .. video/4.png.
        save(img, QStringLiteral("video/%1.png").arg(k));
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Selecting the offscreen platform before QApplication is built lets the tool paint without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Both the output folder and the config file are required.
    if (argc < 3) {
        qWarning("usage: qd_artwork OUTDIR CONFIG_INI");
        return 2;
    }
    // Installed before any font is built, since every text goes through hei() or pixelFont().
    installFontSubstitutions();
    g_out = QString::fromLocal8Bit(argv[1]);
    IniFile ini(QString::fromLocal8Bit(argv[2]));
    QStringList roundNames;
    // Round names come from keys 第1环节..第10环节 of section 竞赛环节名称. Missing keys read as an empty
    // string, and those names are simply not drawn.
    for (int r = 1; r <= 10; ++r)
        roundNames << ini.read(QStringLiteral("竞赛环节名称"), QStringLiteral("第%1环节").arg(r), QString());
    // Each step paints and saves its own files and shares only g_out and the round names.
    roundPictures(roundNames);
    matchingPictures();
    boards();
    screens();
    questionPictures();
    // Each animation function writes its delays.txt on return, when its Anim objects go out of
    // scope.
    buzzResult();
    titleAnimations(roundNames);
    awardAnimation();
    resultAnimations();
    demoFlash();
    demoVideo();
    return 0;
}
