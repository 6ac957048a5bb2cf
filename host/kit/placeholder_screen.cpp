/*
 * Shows the screen's caption with an Esc hint, centred over a plain dark fill, and pops the screen
 * from the stack on Esc.
 */
#include "host/kit/placeholder_screen.h"
#include "common/ui/looks.h"

#include "host/kit/fonts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

PlaceholderScreen::PlaceholderScreen(AppContext &ctx, ScreenId id, const QString &caption, QWidget *parent)
    : ShowScreen(ctx, id, caption, parent), m_caption(caption)
{
    auto *l = new QLabel(this);
    l->setTextFormat(Qt::PlainText);
    // Plain text, so a caption is never read as markup.
    l->setText(caption + QStringLiteral("\n\n（Esc 返回）"));
    l->setAlignment(Qt::AlignCenter);
    l->setFont(pixelFont(QStringLiteral("黑体"), 40, true));
    l->setStyleSheet(looks::sheet(Look::KitPlaceholderCaption));
    l->setGeometry(0, 0, 1024, 768);
    setFocusPolicy(Qt::StrongFocus);
}

void PlaceholderScreen::paintBackground(QPainter &p) { p.fillRect(rect(), QColor(0x10, 0x23, 0x3f)); }

bool PlaceholderScreen::handleKey(QKeyEvent *e)
{
    // Only the press is consumed; the Esc release and all other keys still reach the control.
    if (e->type() == QEvent::KeyPress && e->key() == Qt::Key_Escape) {
        closeScreen();
        return true;
    }
    return false;
}
