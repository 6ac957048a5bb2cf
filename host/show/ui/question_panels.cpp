/*
 * Builds the round screen's question panels on demand. populate() tests every pointer and creates
 * only the ones still null, so panels and controls the host already made are kept and a bare host
 * gets a full set. Each panel is a hidden, stage-sized child with a solid fill, and its labels,
 * picture boxes, countdown label and media buttons sit at fixed coordinates on it. The embedded
 * and animation players are made only when a factory is passed. The remaining methods read the
 * pointers back: as a list, as the five countdown labels, by question kind, or as a test for any
 * visible panel.
 */
#include "host/show/ui/question_panels.h"

#include "host/media/players.h"
#include "host/kit/fonts.h"
#include "host/kit/shadow_label.h"
#include "host/config/settings.h"
#include "host/show/ui/matching_board.h"
#include "host/kit/picture_box.h"

#include <QPushButton>

namespace {
// Covers the whole 1024x768 stage; the Window palette colour together with autoFillBackground
// gives the solid fill, and the panel starts hidden so nothing shows until a question picks it.
QWidget *panel(QWidget *host, const char *name, const QColor &fill)
{
    auto *w = new QWidget(host);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(0, 0, 1024, 768);
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, fill);
    w->setPalette(pal);
    w->hide();
    return w;
}

// Word-wrapped, transparent and with a 2-pixel shadow; font, colour and alignment are left to the
// caller.
ShadowLabel *textLabel(QWidget *parent, const QString &name, const QRect &r)
{
    auto *l = new ShadowLabel(parent);
    l->setObjectName(name);
    l->setGeometry(r);
    l->setWordWrap(true);
    l->setTransparent(true);
    l->setShadowDepth(2);
    return l;
}

// Red 67-pixel digits centred in a 130x80 box. The yellow background is always set, but only a
// label made with yellowBox is opaque enough to show it.
ShadowLabel *countdownLabel(QWidget *parent, const char *name, const QPoint &at, bool yellowBox)
{
    auto *l = new ShadowLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(pixelFont(QStringLiteral("Times New Roman"), 67, true));
    l->setAlignment(Qt::AlignCenter);
    l->setColor(Qt::red);
    l->setShadowDepth(0);
    l->setBackground(Qt::yellow);
    l->setTransparent(!yellowBox);
    l->setGeometry(QRect(at, QSize(130, 80)));
    return l;
}

// Every media button sits on the row at y 623 with a 70x28 size; NoFocus lets a click leave
// keyboard focus where it was.
QAbstractButton *mediaButton(QWidget *parent, const char *name, const QString &caption, int x)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::NoFocus);
    b->setGeometry(x, 623, 70, 28);
    return b;
}
} // namespace

void QuestionPanels::populate(QWidget *host, PlayerFactory *players)
{
    // The dark blue fill used by every panel except the picture and animation panels, which are
    // black.
    const QColor back(12, 36, 84);
    // Choice.
    if (!Panel_xzt)
        Panel_xzt = panel(host, "Panel_xzt", back);
    if (!lab_xzttm)
        lab_xzttm = textLabel(Panel_xzt, QStringLiteral("lab_xzttm"), QRect(46, 133, 931, 204));
    // The options form a 2x3 grid: option i goes to column i % 2 and row i / 2. For example, i = 3
    // (D) lands at x 530, y 473.
    const int colX[2] = {35, 530}, rowY[3] = {362, 473, 583};
    for (int i = 0; i < 6; ++i) {
        const QChar letter(u'A' + i);
        const QRect pic(colX[i % 2], rowY[i / 2], 470, 110);
        if (!Image_option[size_t(i)]) {
            auto *box = new PictureBox(Panel_xzt);
            box->setObjectName(QStringLiteral("Image_") + letter.toLower());
            box->setGeometry(pic);
            box->setFallback(QColor(40, 90, 170), QColor(200, 220, 255), 40);
            Image_option[size_t(i)] = box;
        }
        if (!lab_option[size_t(i)]) {
            // The label is placed against the picture box's actual geometry, which may come from
            // the host: 87 px in and centred vertically. For a 110-high box at top 362 the top is
            // 362 + (110 - 91) / 2 = 371.
            const QRect r = Image_option[size_t(i)]->geometry();
            lab_option[size_t(i)] = textLabel(Panel_xzt, QStringLiteral("lab_") + letter.toLower(),
                                              QRect(r.left() + 87, r.top() + (r.height() - 91) / 2, 369, 91));
        }
    }
    if (!lab_time)
        lab_time = countdownLabel(Panel_xzt, "lab_time", QPoint(878, 23), false);
    // Question and answer.
    if (!panel_wendati)
        panel_wendati = panel(host, "panel_wendati", back);
    if (!ed_wendati)
        ed_wendati = textLabel(panel_wendati, QStringLiteral("ed_wendati"), QRect(156, 181, 782, 464));
    if (!ed_wendatida)
        ed_wendatida = textLabel(panel_wendati, QStringLiteral("ed_wendatida"), QRect(156, 181, 782, 464));
    if (!lab_wdttime)
        lab_wdttime = countdownLabel(panel_wendati, "lab_wdttime", QPoint(857, 42), false);
    // Matching.
    if (!Panel_lianxianti)
        Panel_lianxianti = panel(host, "Panel_lianxianti", back);
    if (!Image_lianxianti) {
        // The board is the panel's picture: above the panel's own background.
        Image_lianxianti = new MatchingBoard(Panel_lianxianti);
        // The stacking order must be panel background, then board, then labels. The board is
        // pushed to the bottom, and then the panel's own background is pushed below it. A plain
        // QWidget panel, where the cast gives null, has no background to move.
        Image_lianxianti->lower();
        if (auto *sp = qobject_cast<ShowPanel *>(Panel_lianxianti); sp && sp->background)
            sp->background->lower();
    }
    if (!lab_lianxianti_tm)
        lab_lianxianti_tm = textLabel(Panel_lianxianti, QStringLiteral("lab_lianxianti_tm"), QRect(76, 120, 871, 87));
    // Five rows of items. The left texts are right-aligned at x 0 and the right texts left-aligned
    // at x 677, so the two columns face each other across the middle.
    const int itemY[5] = {251, 333, 413, 496, 577};
    for (int i = 0; i < 5; ++i) {
        if (!lab_left[size_t(i)]) {
            lab_left[size_t(i)] = textLabel(Panel_lianxianti, QStringLiteral("lab_lianxianti_daz%1").arg(i + 1), QRect(0, itemY[i], 339, 56));
            lab_left[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        if (!lab_right[size_t(i)]) {
            lab_right[size_t(i)] = textLabel(Panel_lianxianti, QStringLiteral("lab_lianxianti_day%1").arg(i + 1), QRect(677, itemY[i], 339, 56));
            lab_right[size_t(i)]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    if (!lab_lxttime)
        lab_lxttime = countdownLabel(Panel_lianxianti, "lab_lxttime", QPoint(872, 10), true);
    // Picture.
    if (!Panel_tupianti)
        Panel_tupianti = panel(host, "Panel_tupianti", Qt::black);
    // The picture fills the panel and is lowered so that the countdown label stays above it.
    if (!image_tupianti) {
        image_tupianti = new PictureBox(Panel_tupianti);
        image_tupianti->setObjectName(QStringLiteral("image_tupianti"));
        image_tupianti->setGeometry(0, 0, 1024, 768);
        image_tupianti->lower();
    }
    if (!lab_tpttime)
        lab_tpttime = countdownLabel(Panel_tupianti, "lab_tpttime", QPoint(872, 10), true);
    // Audio and video.
    if (!Panel_duomeiti)
        Panel_duomeiti = panel(host, "Panel_duomeiti", back);
    // Without a factory the player stays null; a later call that has one fills it in.
    if (!media && players) {
        media = players->createEmbeddedPlayer(Panel_duomeiti);
        media->setObjectName(QStringLiteral("media"));
        media->setGeometry(130, 143, 764, 476);
    }
    if (!but_play)
        but_play = mediaButton(Panel_duomeiti, "but_play", QStringLiteral("开始播放"), 690);
    if (!but_pause)
        but_pause = mediaButton(Panel_duomeiti, "but_pause", QStringLiteral("暂停"), 764);
    if (!but_stop)
        but_stop = mediaButton(Panel_duomeiti, "but_stop", QStringLiteral("停止"), 836);
    if (!lab_mediatime)
        lab_mediatime = countdownLabel(Panel_duomeiti, "lab_mediatime", QPoint(866, 12), false);
    // Animation.
    if (!Panel_flash)
        Panel_flash = panel(host, "Panel_flash", Qt::black);
    if (!Flash1 && players) {
        Flash1 = players->createAnimationPlayer(Panel_flash);
        Flash1->setObjectName(QStringLiteral("Flash1"));
        Flash1->setGeometry(0, 0, 1024, 768);
    }
}

// Order: choice, question-and-answer, matching, picture, multimedia. Entries are null until
// populate() has run.
std::array<ShadowLabel *, 5> QuestionPanels::countdownLabels() const
{
    return {lab_time, lab_wdttime, lab_lxttime, lab_tpttime, lab_mediatime};
}

// The list can hold nulls before populate(); anyShown() skips them.
QList<QWidget *> QuestionPanels::panels() const
{
    return {Panel_xzt, panel_wendati, Panel_lianxianti, Panel_tupianti, Panel_duomeiti, Panel_flash};
}

QWidget *QuestionPanels::panelOf(const QString &kind) const
{
    if (kind == cfg::kChoice)
        return Panel_xzt;
    if (kind == cfg::kQA)
        return panel_wendati;
    if (kind == cfg::kMatching)
        return Panel_lianxianti;
    if (kind == cfg::kPicture)
        return Panel_tupianti;
    // Multimedia has two panels: the animation panel when it exists and is not hidden, otherwise
    // the audio/video panel. An unknown or empty kind gives null.
    if (kind == cfg::kMultimedia)
        return Panel_flash && !Panel_flash->isHidden() ? Panel_flash : Panel_duomeiti;
    return nullptr;
}

bool QuestionPanels::anyShown() const
{
    // isHidden() looks only at the panel's own flag, so a panel counts as shown even while its
    // host is hidden.
    for (QWidget *w : panels())
        if (w && !w->isHidden())
            return true;
    return false;
}
