/*
 * Shows the standings as up to twelve fixed rows that are built once and filled on each show. Each
 * show reads the scores file with the current base score and team count and ranks the result with
 * rankTeams. It also collects every conversion or read problem into one error dialog. A close
 * command from the show model closes the screen as Esc does, and End toggles the award music
 * through the screen's player.
 */
#include "host/screens/ui/leaderboard_screen.h"

#include "common/text_codec.h"
#include "host/screens/ranking.h"
#include "host/screens/ui/stage_art.h"
#include "host/media/players.h"
#include "host/kit/app_context.h"
#include "host/show/show_model.h"
#include "host/kit/dialogs.h"
#include "host/kit/fonts.h"
#include "host/kit/shadow_label.h"

#include <QKeyEvent>
#include <QLabel>

namespace {
// One 30 px bold label inside a row bar, with a thin white shadow; the callers vary only its
// colour, place and alignment.
ShadowLabel *rowLabel(QWidget *parent, const QString &name, const QRect &r, const QColor &color, Qt::Alignment align)
{
    auto *l = new ShadowLabel(parent);
    l->setObjectName(name);
    l->setGeometry(r);
    l->setFont(pixelFont(QStringLiteral("黑体"), 30, true));
    l->setColor(color);
    l->setShadowColor(QColor(255, 255, 255, 200));
    l->setShadowDepth(1);
    l->setAlignment(align);
    return l;
}
} // namespace

LeaderboardScreen::LeaderboardScreen(AppContext &context, QWidget *parent)
    : BackdropScreen(context, ScreenId::Leaderboard, QStringLiteral("排行榜"), parent,
                     stage::kGold, QStringLiteral("排  行  榜"))
{
    // Another view's "返回" (the presenter's remote) closes it as Esc does.
    if (ShowModel *m = ctx().show)
        connect(m, &ShowModel::commandRequested, this, [this](const ShowCommand &c) {
            // Acts only while this screen is on top, so a command never closes it from behind
            // another screen.
            if (c.kind == ShowCommand::Kind::CloseDisplay && isOnTop())
                closeScreen();
        });
    const QColor blue(0x10, 0x30, 0xc0);
    for (int k = 1; k <= kRows; ++k) {
        auto *bar = new RankBar(this);
        bar->setObjectName(QStringLiteral("Panel%1").arg(k));
        // Row k sits at y = 73 + (k - 1) * 57 with a height of 52, so row 12 spans 700 to 752,
        // leaving 5 px gaps between bars.
        bar->setGeometry(112, 73 + (k - 1) * 57, 800, 52);
        m_rows[k - 1] = bar;
        m_ranks[k - 1] = rowLabel(bar, QStringLiteral("lab_mc%1").arg(k), QRect(6, 4, 70, 44), QColor(0xd0, 0x10, 0x10), Qt::AlignCenter);
        m_names[k - 1] = rowLabel(bar, QStringLiteral("lab_dw%1").arg(k), QRect(100, 4, 480, 44), blue, Qt::AlignCenter);
        m_totals[k - 1] = rowLabel(bar, QStringLiteral("lab_df%1").arg(k), QRect(590, 4, 180, 44), blue,
                                   Qt::AlignRight | Qt::AlignVCenter);
    }
    m_empty = addNoTeamsNotice(QStringLiteral("没有参赛队伍"));
    focusHolder();
}

bool LeaderboardScreen::onShow()
{
    placeOnStage();
    // The picture holds the heading; the painted one shows without it.
    backdrop()->setHeading(QStringLiteral("排  行  榜"));
    if (backdrop()->load(ctx().folder.picture(QStringLiteral("排行榜.jpg"))))
        backdrop()->setHeading({});
    QStringList problems;
    // A team count or base score that fails to convert stays 0, and its message joins the problem
    // list.
    int teams = 0, base = 0;
    try {
        teams = ctx().settings.teamCount();
    } catch (const ConversionError &e) {
        problems << e.message;
    }
    // The base score as it stands now (also before any round was entered).
    try {
        base = ctx().settings.baseScore();
    } catch (const ConversionError &e) {
        problems << e.message;
    }
    // readStandings may add its own problems through the pointer, and those go into the same
    // dialog.
    const QList<RankedTeam> rows = rankTeams(readStandings(ctx().folder.scoresIni(), base, teams, &problems));
    for (int k = 1; k <= kRows; ++k) {
        // Rows past the team count are hidden, and teams ranked past twelve get no row.
        const bool shown = k <= rows.size();
        m_rows[k - 1]->setVisible(shown);
        if (!shown)
            continue;
        const RankedTeam &r = rows[k - 1];
        m_rows[k - 1]->setRank(r.rank);
        m_ranks[k - 1]->setText(QString::number(r.rank));
        m_names[k - 1]->setText(r.name);
        m_totals[k - 1]->setText(QString::number(r.total));
    }
    // The no-teams notice shows only when the ranking returned no rows at all.
    m_empty->setVisible(rows.isEmpty());
    // All messages go into one dialog, one per line, and only when a dialog service exists.
    if (!problems.isEmpty() && ctx().dialogs)
        ctx().dialogs->error(problems.join(QLatin1Char('\n')));
    takeFocus();
    return true;
}

void LeaderboardScreen::onClose()
{
    if (MediaPlayer *p = player())
        p->close();
}

void LeaderboardScreen::toggleAwardMusic()
{
    const QString path = ctx().folder.sound(ctx().settings.awardMusic());
    // Any error that toggleMusic returns for the award music path is shown in a dialog.
    if (const auto err = toggleMusic(player(), path, true); err && ctx().dialogs)
        ctx().dialogs->error(*err);
}

bool LeaderboardScreen::handleKey(QKeyEvent *e)
{
    // Non-press events, and every key but Esc and End, are swallowed.
    if (e->type() != QEvent::KeyPress)
        return true;
    switch (e->key()) {
    case Qt::Key_Escape:
        closeScreen();
        return true;
    case Qt::Key_End:
        toggleAwardMusic();
        return true;
    default:
        return true;
    }
}
