/*
 * Shows a placeholder round title and lets F1 to F10 choose the round. The label shows the current
 * round's numeral and trimmed name. A function key sets the current round and replaces this screen
 * with the round screen.
 */
#include "host/show/ui/title_placeholder.h"

#include "common/text_codec.h"
#include "host/kit/app_context.h"
#include "host/kit/fonts.h"
#include "host/show/round_views.h"

#include <QKeyEvent>
#include <QLabel>

TitlePlaceholder::TitlePlaceholder(AppContext &ctx, QWidget *parent)
    : PlaceholderScreen(ctx, ScreenId::RoundTitle, QStringLiteral("环节标题"), parent)
{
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
    const int r = ctx().state.current_round;
    m_round->setText(QStringLiteral("第%1环节  %2\n\nF1…F10 进入环节").arg(chineseNumeral(r), ctx().settings.roundName(r).trimmed()));
    return true;
}

bool TitlePlaceholder::handleKey(QKeyEvent *e)
{
    if (e->type() == QEvent::KeyPress && e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F10) {
        // F1 selects round 1 and F10 selects round 10.
        ctx().state.current_round = e->key() - Qt::Key_F1 + 1;
        // The round screen and the stack are read before closeScreen(). The push happens only when
        // both exist, and the key is consumed either way.
        Screen *round = ctx().screens.get(ScreenId::Round);
        ScreenStack *st = stack();
        closeScreen();
        if (round && st)
            st->push(round);
        return true;
    }
    // Every other key goes to the placeholder base.
    return PlaceholderScreen::handleKey(e);
}
