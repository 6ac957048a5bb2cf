/*
 * Keeps a 1024×768 picture with five left and five right number buttons laid over it, and paints
 * lines into that picture. A left click stores that button's centre as the pen. A later right
 * click paints a black line from the pen to the right button's centre and clears the started flag.
 * drawKey paints red lines the same way, moving the pen each time. load replaces the picture and
 * resets pen and flag, and paintEvent only stretches the picture over the widget.
 */
#include "host/stageviews/matching_board.h"

#include "common/ui/looks.h"
#include "host/kit/fonts.h"

#include <QPainter>
#include <cmath>

namespace {
// Top edges of button rows 1..5, indexed by k - 1 in both button rects.
const int kRowsY[5] = {260, 341, 421, 504, 583};
const QSize kBoardSize(1024, 768);
const QColor kPlain(0x10, 0x30, 0x70);

// Example: halfEven(31) is 16, because 15.5 goes to the even 16, and halfEven(44) is 22. For left
// button 1 at (375, 260), the centre is therefore (391, 282).
int halfEven(int v) { return int(std::nearbyint(v / 2.0)); } // default rounding: ties to even

QPushButton *numberButton(QWidget *parent, const QString &name, int k, const QColor &color)
{
    auto *b = new QPushButton(QString::number(k), parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(pixelFont(QStringLiteral("Times New Roman"), 48, true));
    b->setStyleSheet(looks::sheet(Look::RoundMatchingNumber).arg(color.name()));
    return b;
}
} // namespace

MatchingBoard::MatchingBoard(QWidget *parent) : QWidget(parent), m_image(kBoardSize, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("Image_lianxianti"));
    setGeometry(QRect(QPoint(0, 0), kBoardSize));
    // Until a load succeeds, the board shows only this plain fill.
    m_image.fill(kPlain);
    for (int k = 1; k <= 5; ++k) {
        m_left[size_t(k - 1)] = numberButton(this, QStringLiteral("but_z%1").arg(k), k, QColor(Qt::blue));
        m_left[size_t(k - 1)]->setGeometry(leftButtonRect(k));
        // k is captured by value, so each button reports its own number.
        connect(m_left[size_t(k - 1)], &QPushButton::clicked, this, [this, k] { leftClicked(k); });
        m_right[size_t(k - 1)] = numberButton(this, QStringLiteral("but_y%1").arg(k), k, QColor(Qt::yellow));
        m_right[size_t(k - 1)]->setGeometry(rightButtonRect(k));
        connect(m_right[size_t(k - 1)], &QPushButton::clicked, this, [this, k] { rightClicked(k); });
    }
}

QRect MatchingBoard::leftButtonRect(int k) { return QRect(375, kRowsY[k - 1], 31, 44); }
QRect MatchingBoard::rightButtonRect(int k) { return QRect(615, kRowsY[k - 1], 31, 44); }

QPoint MatchingBoard::buttonCentre(const QRect &r) { return QPoint(r.left() + halfEven(r.width()), r.top() + halfEven(r.height())); }

bool MatchingBoard::load(const QString &path)
{
    m_path = path;
    m_started = false;
    m_pen = QPoint(0, 0);
    QImage img;
    // An empty path counts as a failure without any attempt to read a file.
    const bool ok = !path.isEmpty() && img.load(path);
    if (ok)
        m_image = img.convertToFormat(QImage::Format_RGB32).scaled(kBoardSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    else {
        m_image = QImage(kBoardSize, QImage::Format_RGB32);
        m_image.fill(kPlain);
    }
    update();
    return ok;
}

void MatchingBoard::lineTo(const QPoint &to, const QColor &c, int width)
{
    QPainter p(&m_image);
    // Lines are aliased and painted into the image itself, not the widget, so they last until the
    // next load.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(m_pen, to);
    // The pen moves to the line's end, so the next lineTo continues from there.
    m_pen = to;
    update();
}

void MatchingBoard::leftClicked(int k)
{
    if (k < 1 || k > 5)
        return;
    m_pen = buttonCentre(leftButtonRect(k));
    m_started = true;
}

void MatchingBoard::rightClicked(int k)
{
    // A right click with no left click before it, or a second right click, draws nothing.
    if (k < 1 || k > 5 || !m_started)
        return;
    lineTo(buttonCentre(rightButtonRect(k)), Qt::black, 3);
    m_started = false;
}

void MatchingBoard::drawKey(const QStringList &key)
{
    for (int i = 0; i < 5 && i < key.size(); ++i) {
        const QString e = key[i];
        if (e.isEmpty())
            continue;
        // Reads the character at the given index as a digit 1..5, else -1. For example, entry "3x"
        // gives l = 3 and r = -1, and "4" gives r = -1 because it has no second character.
        auto number = [&](int at) { return e.size() > at && e[at] >= u'1' && e[at] <= u'5' ? e[at].unicode() - u'0' : -1; };
        const int l = number(0);
        const int r = number(1);
        // A bad left number draws from wherever the pen stands; a bad right
        // number draws nothing.
        if (l >= 1 && l <= 5)
            m_pen = buttonCentre(leftButtonRect(l));
        if (r >= 1 && r <= 5)
            lineTo(buttonCentre(rightButtonRect(r)), Qt::red, 4);
    }
}

void MatchingBoard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(rect(), m_image);
}
