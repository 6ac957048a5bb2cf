/*
 * Paints plain text twice: first offset by the shadow depth in the shadow colour, then in the text
 * colour, over an opaque fill unless transparent. Setters that change the text's extent (text,
 * depth, wrap, auto-size) and font changes call fit. fit resizes the widget to the measured text
 * only while auto-size is on.
 */
#include "host/kit/shadow_label.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

ShadowLabel::ShadowLabel(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground, false); }

void ShadowLabel::setText(const QString &t)
{
    m_text = t;
    fit();
    update();
}
void ShadowLabel::setColor(const QColor &c) { m_color = c; update(); }
void ShadowLabel::setShadowColor(const QColor &c) { m_shadow = c; update(); }
void ShadowLabel::setShadowDepth(int px) { m_depth = px; fit(); update(); }
void ShadowLabel::setTransparent(bool on) { m_transparent = on; update(); }
void ShadowLabel::setBackground(const QColor &c) { m_bg = c; update(); }
void ShadowLabel::setWordWrap(bool on) { m_wrap = on; fit(); update(); }
void ShadowLabel::setAlignment(Qt::Alignment a) { m_align = a; update(); }
void ShadowLabel::setAutoSize(bool on) { m_auto = on; fit(); }

void ShadowLabel::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::FontChange)
        fit();
    QWidget::changeEvent(e);
}

void ShadowLabel::fit()
{
    if (!m_auto)
        return;
    QFontMetrics fm(font());
    // Wrapped text is measured within the current width; unwrapped text is measured against a very
    // wide rectangle, so it stays on one line.
    QRect r = m_wrap ? fm.boundingRect(QRect(0, 0, width(), 10000), Qt::TextWordWrap, m_text)
                     : fm.boundingRect(QRect(0, 0, 100000, 10000), 0, m_text);
    // Room for the shadow plus 2 px: text measuring 100 x 20 with depth 2 gives 104 x 24.
    resize(r.width() + m_depth + 2, r.height() + m_depth + 2);
}

void ShadowLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_transparent)
        p.fillRect(rect(), m_bg);
    p.setFont(font());
    int flags = int(m_align);
    if (m_wrap)
        flags |= Qt::TextWordWrap;
    // The text area is shrunk by the depth so the offset shadow stays inside the widget.
    const QRect r = rect().adjusted(0, 0, -m_depth, -m_depth);
    if (m_depth > 0) {
        p.setPen(m_shadow);
        p.drawText(r.translated(m_depth, m_depth), flags, m_text);
    }
    p.setPen(m_color);
    p.drawText(r, flags, m_text);
}

void ShadowLabel::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(e);
}
