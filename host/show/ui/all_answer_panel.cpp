/*
 * Paints the stage's all-answer reveal: a transparent child widget the size of the whole 1024 x
 * 768 panel draws the title, the optional key on the right, and up to twelve answer rows placed by
 * rowRect in two columns of six. setContent and setLook only store their values on the panel and
 * ask that child to repaint. The child reads the panel's title, key, rows and look directly on
 * each paint. Names and answers are sized by fitLines, which shrinks the font until the
 * word-wrapped lines fit their box.
 */
#include "host/show/ui/all_answer_panel.h"

#include "host/kit/fonts.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {
constexpr int kTop = 100;      // first row
constexpr int kRowHeight = 92; // six rows end at 652, above a two-row score bar
constexpr int kColumnWidth = 492;
// Column 0 starts at x 14 and column 1 at 518; with columns 492 wide the first ends at 506,
// leaving a 12-pixel gap between them.
constexpr int kLeft[2] = {14, 518};

// Draws text with a shadow one or two pixels to the lower right.
void shadowText(QPainter &p, const QRectF &r, int flags, const QString &text, const QColor &fg, const QColor &shadow)
{
    // The shadow is painted first at an offset of (2, 2), so the foreground text painted after it
    // lies on top.
    p.setPen(shadow);
    p.drawText(r.translated(2, 2), flags, text);
    p.setPen(fg);
    p.drawText(r, flags, text);
}

// The largest font (from size down to 14 pixels) in which text fits rect on
// word-wrapped lines; at the smallest size the last line that fits is elided.
QStringList fitLines(const QString &text, const QRectF &rect, QFont &font, int size)
{
    // Sizes step down by two. A start of 24 tries 24, 22, 20, 18, 16 and 14, while an odd start
    // such as 25 ends at 15. The font passed in is left at the size of the returned lines, and
    // callers paint with it.
    for (int px = size; px >= 14; px -= 2) {
        font.setPixelSize(px);
        const QFontMetricsF fm(font);
        QTextLayout layout(text, font);
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        QStringList lines;
        qreal y = 0;
        bool fits = true;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(rect.width());
            if (y + fm.height() > rect.height()) {
                fits = false;
                // Smallest size: the rest goes into the last line, elided.
                if (px - 2 < 14 && !lines.isEmpty()) {
                    // The last kept line is joined with all the text from where the overflowing
                    // line starts, so the ellipsis stands for everything that did not fit. When
                    // not even one line fits, lines stays empty.
                    const QString rest = lines.takeLast() + text.mid(line.textStart());
                    lines << fm.elidedText(rest, Qt::ElideRight, rect.width());
                }
                break;
            }
            // Lines are trimmed so spaces at a wrap point do not shift the left-aligned text.
            lines << text.mid(line.textStart(), line.textLength()).trimmed();
            y += fm.height();
        }
        layout.endLayout();
        // At the last size tried, the lines are returned even when they did not fit.
        if (fits || px - 2 < 14)
            return lines;
    }
    // Reached only when size is below 14 on entry, so no size is tried.
    return {};
}
} // namespace

// Child widget that does all the painting from its panel's private state; it lets mouse events
// pass through to what lies under it.
class AllAnswerPanel::Rows : public QWidget {
public:
    explicit Rows(AllAnswerPanel *panel) : QWidget(panel), m_panel(panel)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 1024, 768);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const Look &look = m_panel->m_look;
        // An empty look family falls back to a fixed family for all text except the station
        // number.
        const QString family = look.family.isEmpty() ? QStringLiteral("黑体") : look.family;

        QFont title = pixelFont(family, 40, true);
        p.setFont(title);
        // The title and the key share one header rect, the title aligned left and the key right.
        shadowText(p, QRectF(24, 18, 976, 60), Qt::AlignLeft | Qt::AlignVCenter, m_panel->m_title, look.text, look.shadow);
        if (!m_panel->m_key.isEmpty()) {
            QFont key = pixelFont(family, 34, true);
            p.setFont(key);
            shadowText(p, QRectF(24, 18, 976, 60), Qt::AlignRight | Qt::AlignVCenter, m_panel->m_key, QColor(255, 220, 60),
                       look.shadow);
        }
        const QList<Row> &rows = m_panel->m_rows;
        // The limit of twelve keeps rowRect within its two columns, since i / 6 is then 0 or 1.
        for (int i = 0; i < rows.size() && i < 12; ++i)
            paintRow(p, rowRect(i), rows[i], family, look);
    }

private:
    void paintRow(QPainter &p, const QRect &r, const Row &row, const QString &family, const Look &look)
    {
        using M = AllAnswerRound::Mark;
        // Translucent green for a right answer, red for a wrong one, dark grey for an unmarked
        // one.
        const QColor fill = row.mark == M::Right   ? QColor(24, 140, 60, 215)
                            : row.mark == M::Wrong ? QColor(170, 28, 28, 215)
                                                   : QColor(0, 0, 0, 150);
        QPainterPath box;
        // The box is inset 4 pixels at the top and bottom, leaving an 8-pixel gap between rows
        // stacked every 92 pixels.
        box.addRoundedRect(QRectF(r).adjusted(0, 4, 0, -4), 12, 12);
        p.fillPath(box, fill);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255, 90), 1.5));
        p.drawPath(box);

        // Station number in a circle.
        const QRectF disc(r.left() + 10, r.center().y() - 22, 44, 44);
        p.setBrush(QColor(255, 255, 255, 230));
        p.setPen(Qt::NoPen);
        p.drawEllipse(disc);
        p.setPen(QColor(20, 30, 60));
        p.setFont(pixelFont(QStringLiteral("Times New Roman"), 26, true));
        p.drawText(disc, Qt::AlignCenter, QString::number(row.station));

        // Team name (elided), with the points under it once scored.
        // A long name takes two lines in a smaller font before it is cut.
        const bool showPoints = row.scored && row.points != 0;
        // With points, the name gets 44 pixels above the points line at top + 52. Without them it
        // takes the row height less 16, which is 76 for a 92-pixel row.
        const QRectF nameRect(r.left() + 62, r.top() + 8, 150, showPoints ? 44 : r.height() - 16);
        QFont name = pixelFont(family, 24, true);
        // An empty team name falls back to the station number followed by 号.
        const QStringList nameLines = fitLines(row.team.isEmpty() ? QStringLiteral("%1号").arg(row.station) : row.team,
                                               nameRect, name, 24);
        p.setFont(name);
        const qreal nh = QFontMetricsF(name).height();
        qreal ny = nameRect.center().y() - nh * nameLines.size() / 2;
        for (const QString &l : nameLines) {
            shadowText(p, QRectF(nameRect.left(), ny, nameRect.width(), nh), Qt::AlignLeft | Qt::AlignVCenter, l, look.text,
                       look.shadow);
            ny += nh;
        }
        if (showPoints) {
            p.setFont(pixelFont(family, 22, true));
            // Positive points get a plus sign; a negative number already carries its minus.
            const QString pts = row.points > 0 ? QStringLiteral("+%1").arg(row.points) : QString::number(row.points);
            shadowText(p, QRectF(r.left() + 62, r.top() + 52, 150, 30), Qt::AlignLeft | Qt::AlignVCenter, pts,
                       row.points > 0 ? QColor(255, 230, 80) : look.text, look.shadow);
        }

        // The answer, as large as it fits in two or three lines.
        const QRectF answerRect(r.left() + 218, r.top() + 8, r.width() - 218 - 66, r.height() - 16);
        if (row.answer.isEmpty()) {
            p.setFont(pixelFont(family, 24, false));
            shadowText(p, answerRect, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("未作答"), QColor(200, 200, 200), look.shadow);
        } else {
            QFont f = pixelFont(family, 34, true);
            // Answers of up to six characters start at 40 pixels, longer ones at 30. The 34 set on
            // f is replaced by fitLines.
            const QStringList lines = fitLines(row.answer, answerRect, f, row.answer.size() <= 6 ? 40 : 30);
            p.setFont(f);
            const qreal lh = QFontMetricsF(f).height();
            qreal y = answerRect.center().y() - lh * lines.size() / 2;
            for (const QString &l : lines) {
                shadowText(p, QRectF(answerRect.left(), y, answerRect.width(), lh), Qt::AlignLeft | Qt::AlignVCenter, l, look.text,
                           look.shadow);
                y += lh;
            }
        }

        // The mark.
        if (row.mark != M::None) {
            const QRectF badge(r.right() - 58, r.center().y() - 24, 48, 48);
            p.setBrush(row.mark == M::Right ? QColor(255, 255, 255) : QColor(255, 235, 235));
            p.setPen(Qt::NoPen);
            p.drawEllipse(badge);
            p.setPen(row.mark == M::Right ? QColor(20, 130, 50) : QColor(190, 20, 20));
            p.setFont(pixelFont(family, 30, true));
            // The badge text comes from AllAnswerRound::markText, in green for right and red for
            // wrong.
            p.drawText(badge, Qt::AlignCenter, AllAnswerRound::markText(row.mark));
        }
    }

    AllAnswerPanel *m_panel;
};

// The panel's own background comes from ShowPanel with the two colours. The board is raised above
// the panel's other children.
AllAnswerPanel::AllAnswerPanel(QWidget *parent)
    : ShowPanel(QStringLiteral("Panel_qyzd"), QRect(0, 0, 1024, 768), parent, QColor(16, 64, 128), QColor(6, 22, 60))
{
    m_board = new Rows(this);
    m_board->raise();
}

// Column is i / 6 and row is i % 6. For i = 7 that is column 1, row 1, giving QRect(518, 192, 492,
// 92).
QRect AllAnswerPanel::rowRect(int i)
{
    const int column = i / 6;
    const int row = i % 6;
    return QRect(kLeft[column], kTop + row * kRowHeight, kColumnWidth, kRowHeight);
}

void AllAnswerPanel::setLook(const Look &look)
{
    m_look = look;
    m_board->update();
}

void AllAnswerPanel::setContent(const QString &title, const QString &key, const QList<Row> &rows)
{
    m_title = title;
    m_key = key;
    m_rows = rows;
    // Raised again with each new content so the board stays above the panel's other children.
    m_board->raise();
    m_board->update();
}

// Only the ShowPanel background is painted here; all text and rows come from the Rows child.
void AllAnswerPanel::paintEvent(QPaintEvent *e) { ShowPanel::paintEvent(e); }
