/*
 * Decodes an image file into a pixmap no larger than the box needs and stretches it over the
 * widget's rectangle. With no picture, it paints either an optional gradient rounded rectangle
 * with a lettered disc, or nothing. A left press emits pressed with the keyboard modifiers, and a
 * left release inside the box emits clicked. ShowPanel fills itself with a vertical gradient and
 * lays a full-size PictureBox, named after the panel, over it as its background.
 */
#include "host/kit/picture_box.h"

#include <QImageReader>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

PictureBox::PictureBox(QWidget *parent) : QWidget(parent) {}

bool PictureBox::load(const QString &path)
{
    QImageReader r(path);
    // The format is taken from the file's bytes, so a picture with a misleading suffix still
    // loads.
    r.setDecideFormatFromContent(true);
    // The picture is only ever drawn over this box: a camera photo is decoded
    // at no more than twice the box's pixels (sharp on a scaled projector too)
    // instead of holding tens of megabytes per picture.
    const QSize box = size() * devicePixelRatioF() * 2;
    const QSize full = r.size();
    // Example at pixel ratio 1 in a 400 x 300 box: the limit is 800 x 600, and a 4000 x 2000 photo
    // decodes at 1200 x 600, which covers the limit with its aspect kept; boundedTo never
    // enlarges. An unsized box decodes the full image.
    if (!box.isEmpty() && full.isValid() && (full.width() > box.width() || full.height() > box.height()))
        r.setScaledSize(full.scaled(box, Qt::KeepAspectRatioByExpanding).boundedTo(full));
    const QImage img = r.read();
    // On a failed read, the previous pixmap and path stay in place.
    if (img.isNull())
        return false;
    m_pixmap = QPixmap::fromImage(img);
    m_path = path;
    update();
    return true;
}

void PictureBox::clear()
{
    m_pixmap = QPixmap();
    m_path.clear();
    update();
}

void PictureBox::setFallback(const QColor &fill, const QColor &border, int radius)
{
    m_fill = fill;
    m_border = border;
    m_radius = radius;
    update();
}

void PictureBox::setBadge(const QString &text)
{
    m_badge = text;
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    if (m_pixmap.isNull()) {
        // An invalid fill leaves the widget transparent.
        if (!m_fill.isValid())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, m_fill.lighter(130));
        g.setColorAt(1, m_fill.darker(140));
        p.setBrush(g);
        p.setPen(QPen(m_border, 3));
        // Inset by 2 so the 3 px border is not clipped at the widget's edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), m_radius, m_radius);
        if (!m_badge.isEmpty()) {
            // Disc radius is capped at 34; a 60 px tall box gets 22 (30 - 8); its centre sits 44
            // px from the left.
            const qreal r = qMin(34.0, height() / 2.0 - 8);
            const QPointF c(44, height() / 2.0);
            p.setPen(QPen(m_border, 2));
            p.setBrush(QColor(255, 200, 60));
            p.drawEllipse(c, r, r);
            QFont f = font();
            f.setPixelSize(int(r * 1.2));
            f.setBold(true);
            p.setFont(f);
            p.setPen(QColor(120, 30, 0));
            p.drawText(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), Qt::AlignCenter, m_badge);
        }
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretched to the full rectangle; the aspect is not kept here.
    p.drawPixmap(rect(), m_pixmap);
}

void PictureBox::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        emit pressed(e->modifiers());
    QWidget::mousePressEvent(e);
}

void PictureBox::mouseReleaseEvent(QMouseEvent *e)
{
    // A release outside the box, after dragging off it, gives no click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(e);
}

ShowPanel::ShowPanel(const QString &name, const QRect &geometry, QWidget *parent, const QColor &top, const QColor &bottom)
    : QWidget(parent), m_top(top), m_bottom(bottom)
{
    setObjectName(name);
    setGeometry(geometry);
    // paintEvent fills every pixel, so Qt need not erase the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    background = new PictureBox(this);
    background->setObjectName(name + QStringLiteral("_bj"));
    background->setGeometry(0, 0, geometry.width(), geometry.height());
}

void ShowPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, m_top);
    g.setColorAt(1, m_bottom);
    p.fillRect(rect(), g);
}
