/*
 * Builds the six full-screen question panels under a host widget, with their labels, pictures,
 * countdowns, media buttons and players at fixed coordinates. populate creates a member only while
 * it is still null. Calling it again, or after some members were set elsewhere, therefore adds
 * just what is missing and replaces nothing. The accessors read the members back: panels and
 * countdownLabels in a fixed order, panelOf by question kind, and anyShown by visibility.
 */
#include "host/stageviews/question_panels.h"

#include "host/media/players.h"
#include "host/kit/fonts.h"
#include "host/kit/shadow_label.h"
#include "host/config/settings.h"
#include "host/stageviews/matching_board.h"
#include "host/kit/picture_box.h"

#include <QPushButton>

namespace {
// Each panel covers 1024×768 at the origin, paints its own background in the given colour and
// starts hidden.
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

ShadowLabel *textLabel(QWidget *parent, const QString &name, const QRect &r)
{
    // Text labels are word-wrapped, transparent and have a 2-pixel shadow; font, colour and text
    // are left to the caller.
    auto *l = new ShadowLabel(parent);
    l->setObjectName(name);
    l->setGeometry(r);
    l->setWordWrap(true);
    l->setTransparent(true);
    l->setShadowDepth(2);
    return l;
}

ShadowLabel *countdownLabel(QWidget *parent, const char *name, const QPoint &at, bool yellowBox)
{
    auto *l = new ShadowLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(pixelFont(QStringLiteral("Times New Roman"), 67, true));
    l->setAlignment(Qt::AlignCenter);
    l->setColor(Qt::red);
    l->setShadowDepth(0);
    l->setBackground(Qt::yellow);
    // Only the matching and picture countdowns pass true here, so only they get the yellow box
    // behind the red digits.
    l->setTransparent(!yellowBox);
    l->setGeometry(QRect(at, QSize(130, 80)));
    return l;
}

QAbstractButton *mediaButton(QWidget *parent, const char *name, const QString &caption, int x)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::NoFocus);
    // The three media buttons share one row at y = 623; only x differs.
    b->setGeometry(x, 623, 70, 28);
    return b;
}
} // namespace

void QuestionPanels::populate(QWidget *host, PlayerFactory *players)
{
    const QColor back(12, 36, 84);
    // Choice.
    if (!choicePanel)
        choicePanel = panel(host, "Panel_xzt", back);
    if (!choiceQuestion)
        choiceQuestion = textLabel(choicePanel, QStringLiteral("lab_xzttm"), QRect(46, 133, 931, 204));
    // Options A..F fill a grid of two columns and three rows: i % 2 picks the column and i / 2 the
    // row. For example, option D (i = 3) sits at (530, 473).
    const int colX[2] = {35, 530}, rowY[3] = {362, 473, 583};
    for (int i = 0; i < 6; ++i) {
        const QChar letter(u'A' + i);
        const QRect pic(colX[i % 2], rowY[i / 2], 470, 110);
        if (!optionPictures[size_t(i)]) {
            auto *box = new PictureBox(choicePanel);
            box->setObjectName(QStringLiteral("Image_") + letter.toLower());
            box->setGeometry(pic);
            box->setFallback(QColor(40, 90, 170), QColor(200, 220, 255), 40);
            optionPictures[size_t(i)] = box;
        }
        if (!optionLabels[size_t(i)]) {
            // The label is placed from the picture's actual geometry, so it follows a picture
            // created before populate. For a 110-high box, its top is the box top + (110 - 91) / 2
            // = top + 9, and its left is the box left + 87.
            const QRect r = optionPictures[size_t(i)]->geometry();
            optionLabels[size_t(i)] = textLabel(choicePanel, QStringLiteral("lab_") + letter.toLower(),
                                              QRect(r.left() + 87, r.top() + (r.height() - 91) / 2, 369, 91));
        }
    }
    if (!choiceCountdown)
        choiceCountdown = countdownLabel(choicePanel, "lab_time", QPoint(878, 23), false);
    // Question and answer.
    if (!qaPanel)
        qaPanel = panel(host, "panel_wendati", back);
    if (!qaQuestion)
        qaQuestion = textLabel(qaPanel, QStringLiteral("ed_wendati"), QRect(156, 181, 782, 464));
    if (!qaAnswer)
        qaAnswer = textLabel(qaPanel, QStringLiteral("ed_wendatida"), QRect(156, 181, 782, 464));
    if (!qaCountdown)
        qaCountdown = countdownLabel(qaPanel, "lab_wdttime", QPoint(857, 42), false);
    // Matching.
    if (!matchingPanel)
        matchingPanel = panel(host, "Panel_lianxianti", back);
    if (!matchingBoard) {
        // The board is the panel's picture: above the panel's own background.
        matchingBoard = new MatchingBoard(matchingPanel);
        // lower() puts the board beneath the labels and countdown. If the panel is a ShowPanel
        // with a background, that background is then lowered again so it stays beneath the board.
        matchingBoard->lower();
        if (auto *sp = qobject_cast<ShowPanel *>(matchingPanel); sp && sp->background)
            sp->background->lower();
    }
    if (!matchingQuestion)
        matchingQuestion = textLabel(matchingPanel, QStringLiteral("lab_lianxianti_tm"), QRect(76, 120, 871, 87));
    const int itemY[5] = {251, 333, 413, 496, 577};
    for (int i = 0; i < 5; ++i) {
        if (!matchingLeftItems[size_t(i)]) {
            matchingLeftItems[size_t(i)] = textLabel(matchingPanel, QStringLiteral("lab_lianxianti_daz%1").arg(i + 1), QRect(0, itemY[i], 339, 56));
            matchingLeftItems[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        if (!matchingRightItems[size_t(i)]) {
            matchingRightItems[size_t(i)] = textLabel(matchingPanel, QStringLiteral("lab_lianxianti_day%1").arg(i + 1), QRect(677, itemY[i], 339, 56));
            matchingRightItems[size_t(i)]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    if (!matchingCountdown)
        matchingCountdown = countdownLabel(matchingPanel, "lab_lxttime", QPoint(872, 10), true);
    // Picture.
    if (!picturePanel)
        picturePanel = panel(host, "Panel_tupianti", Qt::black);
    if (!questionPicture) {
        questionPicture = new PictureBox(picturePanel);
        questionPicture->setObjectName(QStringLiteral("image_tupianti"));
        questionPicture->setGeometry(0, 0, 1024, 768);
        // The picture fills the whole panel and is lowered beneath the countdown label.
        questionPicture->lower();
    }
    if (!pictureCountdown)
        pictureCountdown = countdownLabel(picturePanel, "lab_tpttime", QPoint(872, 10), true);
    // Audio and video.
    if (!mediaPanel)
        mediaPanel = panel(host, "Panel_duomeiti", back);
    // Players are made only when a factory is given; without one, both player members stay null
    // until a later populate call supplies it.
    if (!embeddedMedia && players) {
        embeddedMedia = players->createEmbeddedPlayer(mediaPanel);
        embeddedMedia->setObjectName(QStringLiteral("media"));
        embeddedMedia->setGeometry(130, 143, 764, 476);
    }
    if (!mediaPlayButton)
        mediaPlayButton = mediaButton(mediaPanel, "but_play", QStringLiteral("开始播放"), 690);
    if (!mediaPauseButton)
        mediaPauseButton = mediaButton(mediaPanel, "but_pause", QStringLiteral("暂停"), 764);
    if (!mediaStopButton)
        mediaStopButton = mediaButton(mediaPanel, "but_stop", QStringLiteral("停止"), 836);
    if (!mediaCountdown)
        mediaCountdown = countdownLabel(mediaPanel, "lab_mediatime", QPoint(866, 12), false);
    // Animation.
    if (!animationPanel)
        animationPanel = panel(host, "Panel_flash", Qt::black);
    if (!animation && players) {
        animation = players->createAnimationPlayer(animationPanel);
        animation->setObjectName(QStringLiteral("Flash1"));
        animation->setGeometry(0, 0, 1024, 768);
    }
}

std::array<ShadowLabel *, 5> QuestionPanels::countdownLabels() const
{
    // The order is choice, QA, matching, picture, media, the same index order the presenter passes
    // to setCountdown.
    return {choiceCountdown, qaCountdown, matchingCountdown, pictureCountdown, mediaCountdown};
}

QList<QWidget *> QuestionPanels::panels() const
{
    // Entries may still be null before populate has run; anyShown skips null entries.
    return {choicePanel, qaPanel, matchingPanel, picturePanel, mediaPanel, animationPanel};
}

QWidget *QuestionPanels::panelOf(const QString &kind) const
{
    if (kind == cfg::kChoice)
        return choicePanel;
    if (kind == cfg::kQA)
        return qaPanel;
    if (kind == cfg::kMatching)
        return matchingPanel;
    if (kind == cfg::kPicture)
        return picturePanel;
    if (kind == cfg::kMultimedia)
        return animationPanel && !animationPanel->isHidden() ? animationPanel : mediaPanel;
    // An unknown kind, the empty one included, gives null.
    return nullptr;
}

bool QuestionPanels::anyShown() const
{
    for (QWidget *w : panels())
        if (w && !w->isHidden())
            return true;
    return false;
}
