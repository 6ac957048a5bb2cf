#pragma once
// The window a widget is really shown in. A widget drawn through a graphics
// view (the stage on a screen smaller than itself) reports its own embedded
// top-level as window(); the window on the screen is the view's.
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QWidget>

inline QWidget *hostWindow(QWidget *w)
{
    QWidget *window = w ? w->window() : nullptr;
    for (int depth = 0; window && depth < 8; ++depth) {
        QGraphicsProxyWidget *proxy = window->graphicsProxyWidget();
        if (!proxy || !proxy->scene() || proxy->scene()->views().isEmpty())
            break;
        window = proxy->scene()->views().first()->window();
    }
    return window;
}
