#pragma once
// The picture of the matching panel with its ten number buttons. Lines are
// drawn straight onto the picture, so they stay until it is reloaded: the
// host's own lines (left button, then right button; black, 3 pixels) and the
// answer key's lines (red, 4 pixels).
#include <QImage>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QStringList>
#include <QWidget>
#include <array>

class MatchingBoard : public QWidget {
    Q_OBJECT
public:
    explicit MatchingBoard(QWidget *parent = nullptr);

    // Designed places of the buttons, in board coordinates.
    static QRect leftButtonRect(int k);  // k = 1..5
    static QRect rightButtonRect(int k); // k = 1..5
    // A button's centre: left + half the width and top + half the height, each
    // half rounded to the nearest integer with halves to the even neighbour.
    static QPoint buttonCentre(const QRect &r);

    // Loads the background picture, which wipes every line. A missing or
    // unreadable file leaves a plain background; returns false then.
    bool load(const QString &path);
    const QString &picturePath() const { return m_path; }
    const QImage &image() const { return m_image; }

    // The host's lines.
    void leftClicked(int k);
    void rightClicked(int k);
    bool lineStarted() const { return m_started; }
    // Draws the key's red lines: entries "lr" with l, r = "1".."5".
    void drawKey(const QStringList &key);

    QPushButton *leftButton(int k) const { return m_left[size_t(k - 1)]; }
    QPushButton *rightButton(int k) const { return m_right[size_t(k - 1)]; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void lineTo(const QPoint &to, const QColor &c, int width);
    QImage m_image;
    QString m_path;
    QPoint m_pen;
    bool m_started = false;
    std::array<QPushButton *, 5> m_left{}, m_right{};
};
