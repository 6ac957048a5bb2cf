/*
 * Shows its caption centred on a dark stage background with an Esc hint below it, closes itself on
 * Esc, and passes every other key to the base Screen.
 */
#include "host/shell/ui/placeholder_screen.h"
#include "host/shell/ui/fonts.h"

#include <QKeyEvent>
#include <QLabel>

PlaceholderScreen::PlaceholderScreen(const QString &caption, QWidget *parent) : Screen(parent), m_caption(caption)
{
    setObjectName(caption);
    setStyleSheet(QStringLiteral("background:#10233f;"));
    auto *l = new QLabel(this);
    l->setTextFormat(Qt::PlainText);
    l->setText(caption + QStringLiteral("\n\n（Esc 返回）"));
    l->setAlignment(Qt::AlignCenter);
    l->setFont(pixelFont(QStringLiteral("黑体"), 40, true));
    l->setStyleSheet(QStringLiteral("color:#f5d76e;background:transparent;"));
    l->setGeometry(0, 0, 1024, 768);
    // StrongFocus lets the screen take keyboard focus, so keyPressEvent sees Esc at all.
    setFocusPolicy(Qt::StrongFocus);
}

void PlaceholderScreen::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        closeScreen();
        return;
    }
    Screen::keyPressEvent(e);
}
