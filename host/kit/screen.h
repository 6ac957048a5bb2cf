#pragma once
// Show screens live in one frameless 1024 x 768 window as a stack. Showing a
// screen "modally" pushes it and runs its show step; closing it pops it, runs its
// close step and resumes the opener (an optional continuation, then the opener's
// activation step). No nested event loops.
#include <QPointer>
#include <QStackedWidget>
#include <QWidget>
#include <functional>

class ScreenStack;

class Screen : public QWidget {
    Q_OBJECT
public:
    explicit Screen(QWidget *parent = nullptr);
    ScreenStack *stack() const { return m_stack; }
    bool isOnTop() const;
    // Pops this screen if it is on top (the screen's own Esc / close button).
    void closeScreen();

    // Show step: rebuild from settings, files and database. Returning false
    // (after reporting the reason) pops the screen again.
    virtual bool onShow() { return true; }
    // Close step: stop media and timers.
    virtual void onClose() {}
    // Runs whenever the screen becomes the top one again.
    virtual void onActivate() {}

private:
    friend class ScreenStack;
    ScreenStack *m_stack = nullptr;
};

class ScreenStack : public QStackedWidget {
    Q_OBJECT
public:
    explicit ScreenStack(QWidget *parent = nullptr);
    // Screens are created once and registered here.
    void adopt(Screen *s);
    // Pushes s (show step); when it closes, onReturn runs before the opener is activated.
    bool push(Screen *s, std::function<void()> onReturn = {});
    void pop(Screen *s);
    Screen *top() const;
    int depth() const { return m_stack.size(); }
    bool contains(Screen *s) const;

signals:
    void topChanged(Screen *top);

private:
    struct Entry {
        QPointer<Screen> screen;
        std::function<void()> onReturn;
    };
    QList<Entry> m_stack;
};

// The one top-level show window, frameless. It covers the screen the stage
// is shown on (stage_plan.h: the setting "投影屏幕" or the largest screen other
// than the operator's) and holds the 1024 x 768 stage, the screen stack,
// centred on black; the program start scales that screen with Qt's factor, so
// the stage fills it with its aspect kept. On a screen no larger than the
// stage the window is the stage itself at the screen's top left.
class ShowWindow : public QWidget {
    Q_OBJECT
public:
    explicit ShowWindow(QWidget *parent = nullptr);
    ScreenStack *stack() const { return m_stack; }
    // A screen name or number from 1; "" or "0" chooses automatically.
    void setStageScreen(const QString &setting) { m_stageScreen = setting; }
    void placeOnScreen();
    // The stage's place in the window.
    QRect stageRect() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    ScreenStack *m_stack;
    QString m_stageScreen;
};
