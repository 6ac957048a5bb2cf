/*
 * Shows the teams' names and totals on up to twelve painted cards laid out by station. The
 * constructor builds a card, a name label and a total label for every station and filters their
 * mouse presses. onShow reads the team count, base score and standings, shows one card per team
 * and collects any errors into a single dialog. A click on a name lights its background until the
 * next onShow. Shift-click on station 1's name or total changes the font for all names or all
 * totals and saves it. Key handling closes the screen or swaps it for the leaderboard.
 */
#include "host/screens/ui/team_display_screen.h"

#include "common/text_codec.h"
#include "host/screens/ranking.h"
#include "host/screens/ui/stage_art.h"
#include "host/kit/app_context.h"
#include "host/show/show_model.h"
#include "host/kit/dialogs.h"
#include "host/kit/fonts.h"
#include "host/kit/shadow_label.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {
const QColor kLime(0, 255, 0);
// Three columns of 300×150 cards with 30 px and 16 px gaps. For station 5, i = 4 gives column 1
// and row 1, so the card is at (367, 258).
QRect cardRect(int station)
{
    const int i = station - 1;
    return QRect(37 + (i % 3) * 330, 92 + (i / 3) * 166, 300, 150);
}
} // namespace

TeamDisplayScreen::TeamDisplayScreen(AppContext &context, QWidget *parent)
    : BackdropScreen(context, ScreenId::TeamDisplay, QStringLiteral("队伍得分"), parent,
                     stage::kGold, QStringLiteral("队 伍 得 分"))
{
    // Another view's "返回" (the presenter's remote) closes it as Esc does.
    if (ShowModel *m = ctx().show)
        connect(m, &ShowModel::commandRequested, this, [this](const ShowCommand &c) {
            if (c.kind == ShowCommand::Kind::CloseDisplay && isOnTop())
                closeScreen();
        });
    for (int s = 1; s <= kCards; ++s) {
        const QRect r = cardRect(s);
        auto *card = new TeamCard(s, this);
        card->setObjectName(QStringLiteral("Image_df%1").arg(s));
        card->setGeometry(r);
        auto *name = new ShadowLabel(this);
        name->setObjectName(QStringLiteral("lab_mc%1").arg(s));
        name->setGeometry(r.x() + 14, r.y() + 13, r.width() - 28, 48);
        name->setAlignment(Qt::AlignCenter);
        name->setShadowColor(QColor(0, 0, 0, 160));
        name->setShadowDepth(2);
        // The lime background only shows once highlight() makes the label opaque; onShow sets
        // every name back to transparent.
        name->setBackground(kLime);
        // Presses on the labels are handled in eventFilter below; the cards themselves get no
        // filter.
        name->installEventFilter(this);
        auto *total = new ShadowLabel(this);
        total->setObjectName(QStringLiteral("lab_df%1").arg(s));
        total->setGeometry(r.x() + 10, r.y() + 64, r.width() - 20, 78);
        total->setAlignment(Qt::AlignCenter);
        total->setShadowColor(QColor(0, 0, 0, 170));
        total->setShadowDepth(3);
        total->installEventFilter(this);
        m_cards[s - 1] = card;
        m_names[s - 1] = name;
        m_totals[s - 1] = total;
    }
    m_empty = addNoTeamsNotice(QStringLiteral("没有参赛队伍（参数设置中的参赛队伍个数为 0）"));
    focusHolder();
}

bool TeamDisplayScreen::onShow()
{
    placeOnStage();
    int base = 0;
    QStringList problems;
    // An unreadable team count shows no cards, and an unreadable base score falls back to 0. In
    // both cases the message is kept for the dialog at the end.
    try {
        m_teams = ctx().settings.teamCount();
    } catch (const ConversionError &e) {
        problems << e.message;
        m_teams = 0;
    }
    try {
        base = ctx().settings.baseScore();
    } catch (const ConversionError &e) {
        problems << e.message;
    }
    // readStandings can append its own messages to problems. Only the first twelve entries it
    // returns can get a card.
    const QList<TeamTotal> teams = readStandings(ctx().folder.scoresIni(), base, m_teams, &problems);
    for (int s = 1; s <= kCards; ++s) {
        const bool shown = s <= teams.size();
        m_cards[s - 1]->setVisible(shown);
        m_names[s - 1]->setVisible(shown);
        m_totals[s - 1]->setVisible(shown);
        // Highlights last only until the next show.
        m_highlight[s - 1] = false;
        m_names[s - 1]->setTransparent(true);
        if (shown) {
            m_names[s - 1]->setText(teams[s - 1].name);
            m_totals[s - 1]->setText(QString::number(teams[s - 1].total));
        }
    }
    m_empty->setVisible(teams.isEmpty());
    // Fonts are reapplied on every show, so a font saved in the settings in the meantime takes
    // effect here.
    applyFonts();
    // All problems go into a single error dialog, one per line, after the cards are already filled
    // in.
    if (!problems.isEmpty() && ctx().dialogs)
        ctx().dialogs->error(problems.join(QLatin1Char('\n')));
    takeFocus();
    return true;
}

void TeamDisplayScreen::applyFonts()
{
    QColor nameColor, totalColor;
    const QFont nameFont = ctx().settings.scoreScreenFont(cfg::kPlayerNames, &nameColor);
    const QFont totalFont = ctx().settings.scoreScreenFont(cfg::kPlayerScores, &totalColor);
    for (int s = 1; s <= kCards; ++s) {
        m_names[s - 1]->setFont(nameFont);
        m_names[s - 1]->setColor(nameColor);
        m_totals[s - 1]->setFont(totalFont);
        m_totals[s - 1]->setColor(totalColor);
    }
}

void TeamDisplayScreen::highlight(int station)
{
    m_highlight[station - 1] = true;
    m_names[station - 1]->setTransparent(false);
}

// Without a dialog service, or when the font dialog is cancelled, nothing changes.
void TeamDisplayScreen::chooseFont(bool names)
{
    if (!ctx().dialogs)
        return;
    const QString section = names ? cfg::kPlayerNames : cfg::kPlayerScores;
    QColor color;
    const QFont initial = ctx().settings.scoreScreenFont(section, &color);
    const auto chosen = ctx().dialogs->chooseFont(initial);
    if (!chosen)
        return;
    // The font dialog carries no colour of its own here: the colour stays.
    if (!ctx().settings.setScoreScreenFont(section, *chosen, color)) {
        ctx().dialogs->error(QStringLiteral("字体无法保存：%1").arg(ctx().settings.lastError()));
        return;
    }
    applyFonts();
}

bool TeamDisplayScreen::eventFilter(QObject *o, QEvent *e)
{
    // Only mouse presses are handled here; every other event is passed on.
    if (e->type() != QEvent::MouseButtonPress)
        return Screen::eventFilter(o, e);
    auto *me = static_cast<QMouseEvent *>(e);
    // A press that is not a left click is not consumed and goes on to the label.
    if (me->button() != Qt::LeftButton)
        return false;
    const bool shift = me->modifiers() & Qt::ShiftModifier;
    for (int s = 1; s <= kCards; ++s) {
        if (o == m_names[s - 1]) {
            if (s == 1 && shift)
                chooseFont(true);
            else
                highlight(s);
            return true;
        }
        // A plain click on a total is consumed but does nothing; only Shift-click on station 1
        // acts.
        if (o == m_totals[s - 1]) {
            if (s == 1 && shift)
                chooseFont(false);
            return true;
        }
    }
    return false;
}

bool TeamDisplayScreen::handleKey(QKeyEvent *e)
{
    // Key releases and other non-press key events are swallowed as well.
    if (e->type() != QEvent::KeyPress)
        return true;
    switch (e->key()) {
    case Qt::Key_Escape:
        closeScreen();
        return true;
    case Qt::Key_PageDown:
        // The stack is taken before closeScreen so the leaderboard can still be pushed once this
        // screen has closed, which makes it take this screen's place. Without a leaderboard screen
        // or a stack, Page Down does nothing.
        if (Screen *next = ctx().screens.get(ScreenId::Leaderboard); next && stack()) {
            ScreenStack *st = stack();
            closeScreen();
            st->push(next);
        }
        return true;
    default:
        return true; // every other key is swallowed
    }
}
