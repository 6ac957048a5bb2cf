#pragma once
// A picture component: shows an image file stretched over its rectangle, or
// nothing (transparent) when no picture is loaded.
#include <QPixmap>
#include <QWidget>

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);
    // Loads a picture file; false (and the box keeps its picture) when the file
    // cannot be read.
    bool load(const QString &path);
    void clear();
    bool hasPicture() const { return !m_pixmap.isNull(); }
    QString path() const { return m_path; }
    // Pixels held for the picture (bounded by the box's size).
    QSize pictureSize() const { return m_pixmap.size(); }
    // Painted while no picture is loaded (designed artwork stand-in); an
    // invalid fill colour (the default) paints nothing.
    void setFallback(const QColor &fill, const QColor &border, int radius = 12);
    // A letter drawn in a disc at the left end of the stand-in (option A..F).
    void setBadge(const QString &text);

signals:
    void pressed(Qt::KeyboardModifiers modifiers);
    void clicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QPixmap m_pixmap;
    QString m_path;
    QColor m_fill, m_border;
    int m_radius = 12;
    QString m_badge;
};

// A full-screen panel of the show screens: a fill colour (or gradient) under
// an optional background picture `background`.
class ShowPanel : public QWidget {
    Q_OBJECT
public:
    ShowPanel(const QString &name, const QRect &geometry, QWidget *parent, const QColor &top = QColor(12, 30, 70),
              const QColor &bottom = QColor(4, 12, 34));
    PictureBox *background = nullptr;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_top, m_bottom;
};
