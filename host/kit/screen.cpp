#include "host/kit/screen.h"

#include <QTimer>
#include <QVBoxLayout>

Screen::Screen(QWidget *parent) : QWidget(parent)
{
    setFixedSize(1024, 768);
    setAttribute(Qt::WA_StyledBackground, true);
}

bool Screen::isOnTop() const { return m_stack && m_stack->top() == this; }

void Screen::closeScreen()
{
    if (m_stack)
        m_stack->pop(this);
}

ScreenStack::ScreenStack(QWidget *parent) : QStackedWidget(parent) {}

void ScreenStack::adopt(Screen *s)
{
    s->m_stack = this;
    if (indexOf(s) < 0)
        addWidget(s);
}

bool ScreenStack::contains(Screen *s) const
{
    for (const Entry &e : m_stack)
        if (e.screen == s)
            return true;
    return false;
}

Screen *ScreenStack::top() const { return m_stack.isEmpty() ? nullptr : m_stack.last().screen.data(); }

bool ScreenStack::push(Screen *s, std::function<void()> onReturn)
{
    if (!s || contains(s))
        return false;
    adopt(s);
    m_stack.append({s, std::move(onReturn)});
    setCurrentWidget(s);
    s->setFocus();
    if (!s->onShow()) {
        // The show step failed and reported why: the screen closes again.
        pop(s);
        return false;
    }
    emit topChanged(s);
    return true;
}

void ScreenStack::pop(Screen *s)
{
    if (m_stack.isEmpty() || m_stack.last().screen != s)
        return;
    Entry e = m_stack.takeLast();
    s->onClose();
    if (Screen *t = top()) {
        setCurrentWidget(t);
        t->setFocus();
    }
    if (e.onReturn)
        e.onReturn();
    // The continuation may have pushed another screen; activate whatever is on top.
    if (Screen *t = top()) {
        if (t != s) {
            setCurrentWidget(t);
            t->onActivate();
        }
    }
    emit topChanged(top());
}

ShowWindow::ShowWindow(QWidget *parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_stack = new ScreenStack(this);
    lay->addWidget(m_stack);
    placeOnScreen();
}

void ShowWindow::placeOnScreen() { setGeometry(0, 0, 1024, 768); }
