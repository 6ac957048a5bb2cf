#pragma once
// Key preview for a show screen: an application-wide event filter that hands
// every key press and release aimed at the screen or one of its children to the
// screen's handler first, while the screen is on top of the screen stack. The
// handler's answer decides whether the event still reaches the control.
#include <QObject>
#include <functional>

class QKeyEvent;
class Screen;

class KeyPreview : public QObject {
    Q_OBJECT
public:
    // handler returns true to consume the event.
    KeyPreview(Screen *screen, std::function<bool(QKeyEvent *)> handler);
    ~KeyPreview() override;
    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    Screen *m_screen;
    std::function<bool(QKeyEvent *)> m_handler;
    bool m_enabled = true;
};

// Discards right mouse button presses everywhere in the program (releases and
// context-menu events still pass). Installed once, by the first caller.
void installRightButtonDiscard();
