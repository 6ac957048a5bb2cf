#pragma once
// A label that paints plain text with a drop shadow (colour and depth), over a
// transparent or opaque background, optionally word-wrapped. Never rich text.
#include <QColor>
#include <QWidget>

class ShadowLabel : public QWidget {
    Q_OBJECT
public:
    explicit ShadowLabel(QWidget *parent = nullptr);
    void setText(const QString &t);
    QString text() const { return m_text; }
    void setColor(const QColor &c);
    QColor color() const { return m_color; }
    void setShadowColor(const QColor &c);
    QColor shadowColor() const { return m_shadow; }
    void setShadowDepth(int px);
    void setTransparent(bool on);
    bool isTransparent() const { return m_transparent; }
    void setBackground(const QColor &c);
    void setWordWrap(bool on);
    void setAlignment(Qt::Alignment a);
    // Resizes to the text (like an auto-sized label) keeping the top-left corner.
    void setAutoSize(bool on);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void fit();
    QString m_text;
    QColor m_color = Qt::black;
    QColor m_shadow = Qt::gray;
    QColor m_bg = Qt::white;
    int m_depth = 2;
    bool m_transparent = true;
    bool m_wrap = false;
    bool m_auto = false;
    Qt::Alignment m_align = Qt::AlignLeft | Qt::AlignTop;
};
