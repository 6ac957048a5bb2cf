/*
 * Shows the current round's number and name, with a hint line, each time the screen is shown, and
 * waits for F1..F10. Such a key sets current_round, closes this screen and pushes the screen made
 * by the roundScreen factory onto the stack this screen was on. Any other key goes to the base
 * screen's handling.
 */
#include "host/show/title_placeholder.h"

#include "host/shell/ui/app_context.h"
#include "host/shell/ui/fonts.h"
#include "host/show/round_views.h"

#include <QKeyEvent>
#include <QLabel>

TitlePlaceholder::TitlePlaceholder(AppContext &ctx, std::function<Screen *()> roundScreen, QWidget *parent)
    : PlaceholderScreen(QStringLiteral("环节标题"), parent), m_ctx(ctx), m_roundScreen(std::move(roundScreen))
{
    setObjectName(QStringLiteral("Tfrm_biaoti"));
    m_round = new QLabel(this);
    m_round->setObjectName(QStringLiteral("lab_round"));
    m_round->setTextFormat(Qt::PlainText);
    m_round->setAlignment(Qt::AlignCenter);
    m_round->setFont(pixelFont(QStringLiteral("黑体"), 28));
    m_round->setStyleSheet(QStringLiteral("color:#ffffff;background:transparent;"));
    m_round->setGeometry(0, 520, 1024, 120);
}

bool TitlePlaceholder::onShow()
{
    const int r = m_ctx.state.current_round;
    // rounds::numeral gives the round's numeral, and the name from the settings is trimmed before
    // it is shown.
    m_round->setText(QStringLiteral("第%1环节  %2\n\nF1…F10 进入环节").arg(rounds::numeral(r), m_ctx.settings.roundName(r).trimmed()));
    return true;
}

void TitlePlaceholder::keyPressEvent(QKeyEvent *e)
{
    if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F10) {
        // The keys run in order, so F1 gives round 1 and F10 gives round 10; F3, for example,
        // gives 3 - 1 + 1 = 3.
        m_ctx.state.current_round = e->key() - Qt::Key_F1 + 1;
        Screen *round = m_roundScreen ? m_roundScreen() : nullptr;
        // The stack is read before closeScreen so that the push goes to the stack this screen was
        // on. With no factory or no stack, the key only closes the screen.
        ScreenStack *st = stack();
        closeScreen();
        if (round && st)
            st->push(round);
        return;
    }
    PlaceholderScreen::keyPressEvent(e);
}
