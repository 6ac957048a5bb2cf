/*
 * Paints the show's stage art entirely from code, at whatever size the widget has. StageBackdrop
 * draws a blue gradient stage with glows, light beams, gold rules and an optional heading, and
 * carries a PictureBox child sized to cover it, so a loaded picture is drawn over the painted
 * stage and a failed load leaves the stage visible. TeamCard paints a framed plate with a name
 * strip and its station number, and RankBar paints a rounded bar whose medal disc colour depends
 * on the rank. Setters store the new value and call update() so the next paint uses it.
 */
#include "host/screens/ui/stage_art.h"

#include "host/kit/fonts.h"
#include "host/kit/picture_box.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace stage {
QColor accentFor(int round)
{
    // HSV hues, one per round; rounds past the tenth wrap around.
    static const int hues[] = {45, 200, 160, 20, 280, 0, 120, 330, 185, 50};
    // Rounds of zero or below count as round 1. Round 3 gives index 2 and hue 160, and round 11
    // gives index 0 and hue 45, the same as round 1.
    return QColor::fromHsv(hues[((round > 0 ? round : 1) - 1) % 10], 150, 245);
}
} // namespace stage

StageBackdrop::StageBackdrop(QWidget *parent, const QColor &accent, const QString &heading)
    : QWidget(parent), m_accent(accent), m_heading(heading)
{
    setObjectName(QStringLiteral("StageBackdrop"));
    // The picture is a child, so Qt paints it after paintEvent here and it covers the painted
    // stage wherever it draws.
    m_picture = new PictureBox(this);
    m_picture->setGeometry(rect());
}

bool StageBackdrop::load(const QString &path)
{
    // Clearing on failure keeps an earlier picture from staying on screen after a later load
    // fails.
    if (path.isEmpty() || !m_picture->load(path)) {
        m_picture->clear();
        return false;
    }
    return true;
}

void StageBackdrop::clear() { m_picture->clear(); }
bool StageBackdrop::hasPicture() const { return m_picture->hasPicture(); }

void StageBackdrop::setHeading(const QString &heading)
{
    m_heading = heading;
    update();
}

void StageBackdrop::setAccent(const QColor &accent)
{
    m_accent = accent;
    update();
}

// Keeps the picture covering the whole backdrop whenever the widget is resized.
void StageBackdrop::resizeEvent(QResizeEvent *) { m_picture->setGeometry(rect()); }

void StageBackdrop::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = width(), h = height();
    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0, QColor(0x0a, 0x14, 0x3c));
    bg.setColorAt(1, QColor(0x1b, 0x3a, 0x8c));
    p.fillRect(rect(), bg);
    // The glow's centre sits above the top edge, so only its lower part lightens the top of the
    // stage.
    QRadialGradient glow(QPointF(w / 2, -h * 0.15), w * 0.75);
    glow.setColorAt(0, QColor(255, 255, 255, 70));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(rect(), glow);
    QRadialGradient floor(QPointF(w / 2, h * 1.05), w * 0.6);
    QColor a = m_accent;
    // The floor glow uses the accent colour at reduced opacity.
    a.setAlpha(90);
    floor.setColorAt(0, a);
    floor.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(rect(), floor);
    // Two beams start 28 px wide at 12 % and 88 % of the width and widen towards the bottom. The
    // left one ends between w/2−260 and w/2−60, and the right one between w/2+60 and w/2+260.
    for (int k = 0; k < 2; ++k) {
        const qreal x = k == 0 ? w * 0.12 : w * 0.88;
        QPainterPath beam;
        beam.moveTo(x - 14, 0);
        beam.lineTo(x + 14, 0);
        beam.lineTo(w / 2 + (k == 0 ? -60 : 260), h);
        beam.lineTo(w / 2 + (k == 0 ? -260 : 60), h);
        beam.closeSubpath();
        QLinearGradient g(0, 0, 0, h);
        g.setColorAt(0, QColor(255, 255, 255, 40));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillPath(beam, g);
    }
    p.setPen(QPen(stage::kGold, 2));
    p.drawLine(QPointF(24, 8), QPointF(w - 24, 8));
    p.drawLine(QPointF(24, h - 8), QPointF(w - 24, h - 8));
    p.setPen(QPen(m_accent, 4));
    // A thicker 240 px accent segment is centred on the top gold rule.
    p.drawLine(QPointF(w / 2 - 120, 8), QPointF(w / 2 + 120, 8));
    // The heading is drawn twice: first a dark copy offset by 3 px as a shadow, then in gold.
    if (!m_heading.isEmpty()) {
        p.setFont(pixelFont(QStringLiteral("黑体"), 40, true));
        const QRectF r(0, 14, w, 60);
        p.setPen(QColor(0, 0, 0, 150));
        p.drawText(r.translated(3, 3), Qt::AlignCenter, m_heading);
        p.setPen(stage::kGold);
        p.drawText(r, Qt::AlignCenter, m_heading);
    }
}

TeamCard::TeamCard(int station, QWidget *parent) : QWidget(parent), m_station(station) {}

void TeamCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
    // Plate.
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0xa8, 0x18, 0x2c));
    g.setColorAt(1, QColor(0x52, 0x06, 0x16));
    p.setPen(QPen(stage::kGold, 3));
    p.setBrush(g);
    p.drawRoundedRect(r, 16, 16);
    // Name strip.
    const QRectF strip(r.left() + 10, r.top() + 10, r.width() - 20, r.height() * 0.34);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 45));
    p.drawRoundedRect(strip, 10, 10);
    // Station number in a corner disc.
    const QPointF c(r.right() - 20, r.bottom() - 20);
    p.setBrush(stage::kGold);
    p.drawEllipse(c, 14, 14);
    p.setPen(QColor(0x5a, 0x0a, 0x10));
    p.setFont(pixelFont(QStringLiteral("Times New Roman"), 16, true));
    p.drawText(QRectF(c.x() - 14, c.y() - 14, 28, 28), Qt::AlignCenter, QString::number(m_station));
}

RankBar::RankBar(QWidget *parent) : QWidget(parent) {}

void RankBar::setRank(int rank)
{
    m_rank = rank;
    update();
}

void RankBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(255, 255, 255, 235));
    g.setColorAt(1, QColor(0xdc, 0xe6, 0xff, 235));
    p.setPen(QPen(stage::kGold, 2));
    p.setBrush(g);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    QColor medal(0xf2, 0xc1, 0x4e);
    // Rank 2 and rank 3 replace the gold, and ranks above 3 get a pale colour. Rank 1, and the
    // default rank 0, keep the gold.
    if (m_rank == 2)
        medal = QColor(0xc8, 0xcc, 0xd6);
    else if (m_rank == 3)
        medal = QColor(0xd0, 0x8a, 0x4a);
    else if (m_rank > 3)
        medal = QColor(0xff, 0xe8, 0xb0);
    // The disc is 3 px inside the plate, as high as the plate minus 6 px and 1.6 times as wide as
    // it is high.
    const qreal d = r.height() - 6;
    p.setPen(QPen(medal.darker(150), 2));
    p.setBrush(medal);
    p.drawEllipse(QRectF(r.left() + 3, r.top() + 3, d * 1.6, d));
}
