/*
 * Builds the shared base of the between-round screens. The constructor lays a StageBackdrop over
 * the whole 1024×768 stage as the first child widget. addNoTeamsNotice makes a centred, hidden
 * notice for a subclass to show when there are no teams.
 */
#include "host/screens/ui/backdrop_screen.h"

#include "common/ui/looks.h"
#include "host/kit/fonts.h"

#include <QLabel>

BackdropScreen::BackdropScreen(AppContext &context, ScreenId id, const QString &title, QWidget *parent, const QColor &accent,
                         const QString &heading)
    : ShowScreen(context, id, title, parent), m_backdrop(new StageBackdrop(this, accent, heading))
{
    m_backdrop->setGeometry(0, 0, 1024, 768);
}

QLabel *BackdropScreen::addNoTeamsNotice(const QString &text)
{
    auto *notice = new QLabel(text, this);
    notice->setObjectName(QStringLiteral("lab_noteams"));
    notice->setGeometry(0, 340, 1024, 60);
    notice->setAlignment(Qt::AlignCenter);
    notice->setFont(pixelFont(QStringLiteral("黑体"), 32, true));
    notice->setStyleSheet(looks::sheet(Look::TextEmptyNotice));
    notice->hide();
    return notice;
}
