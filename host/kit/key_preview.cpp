/*
 * KeyPreview gives one screen the first look at key presses and releases aimed at any widget
 * inside it, through a filter on the whole application. The handler's return value decides whether
 * the event is consumed. installRightButtonDiscard swallows right-button presses and double clicks
 * everywhere, and installs itself at most once.
 */
#include "host/kit/key_preview.h"

#include "host/kit/screen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

KeyPreview::KeyPreview(Screen *screen, std::function<bool(QKeyEvent *)> handler)
    : QObject(screen), m_screen(screen), m_handler(std::move(handler))
{
    qApp->installEventFilter(this);
}

KeyPreview::~KeyPreview()
{
    // qApp may already be gone when the preview is destroyed at shutdown.
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject *o, QEvent *e)
{
    const auto t = e->type();
    if (t != QEvent::KeyPress && t != QEvent::KeyRelease)
        return false;
    if (!m_enabled || !m_handler || !o->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(o);
    // Key events for widgets outside this screen pass through untouched.
    if (w != m_screen && !m_screen->isAncestorOf(w))
        return false;
    // A screen in a stack previews keys only while it is on top. A screen with no stack always
    // previews.
    if (m_screen->stack() && !m_screen->isOnTop())
        return false;
    return m_handler(static_cast<QKeyEvent *>(e));
}

namespace {
class RightButtonDiscard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)
            return static_cast<QMouseEvent *>(e)->button() == Qt::RightButton;
        return false;
    }
};
} // namespace

void installRightButtonDiscard()
{
    // The static pointer stops a second install, and it clears if the filter is destroyed, which
    // allows a later reinstall.
    static QPointer<QObject> filter;
    if (filter || !qApp)
        return;
    filter = new RightButtonDiscard(qApp);
    qApp->installEventFilter(filter);
}
