/*
 * Creates captions and push buttons as children of the given parent at a fixed geometry with an
 * object name; captions always show plain text and buttons get the pointing-hand cursor.
 */
#include "host/bank/ui/form_widgets.h"

#include <QLabel>
#include <QPushButton>

QLabel *formLabel(QWidget *parent, const QString &text, const QRect &geometry, const QString &name)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(name);
    l->setGeometry(geometry);
    return l;
}

QPushButton *formButton(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}
