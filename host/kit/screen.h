#pragma once
// Show screens live in one frameless 1024 x 768 window as a stack. Showing a
// screen "modally" pushes it and runs its show step; closing it pops it, runs its
// close step and resumes the opener (an optional continuation, then the opener's
// activation step). No nested event loops. With an operator console the
// operator's screens (launcher, bank, settings, device test) are shown in the
// console instead, and the stage shows a backdrop meanwhile.
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QWidget>
#include <functional>

class ScreenStack;
class QGraphicsProxyWidget;
class QGraphicsView;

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
    // The operator console window appeared or went (a projector plugged in or
    // removed): a screen whose control bar the console mirrors hides it from
    // the stage while the console is there.
    virtual void onConsoleChanged() {}
    // Whether an operator console window holds the operator's controls.
    bool consoleHoldsControls() const;

    // An operator screen (preparation: launcher, bank maintenance, editor,
    // import, settings, device test) is shown in the operator console when
    // there is one, never on the stage then.
    void setOperatorScreen(bool on) { m_operator = on; }
    bool isOperatorScreen() const { return m_operator; }

private:
    friend class ScreenStack;
    ScreenStack *m_stack = nullptr;
    bool m_operator = false;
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

    // With an operator console: host shows the operator screens, and this
    // stack shows backdrop while one of them is on top. Null host: every
    // screen on the stage again (the backdrop is hidden).
    void setOperatorHost(QStackedWidget *host, QWidget *backdrop);
    QStackedWidget *operatorHost() const { return m_host; }
    // Whether s is shown in the stage window (else in the operator console).
    bool showsOnStage(const Screen *s) const { return s && !(m_host && s->isOperatorScreen()); }

signals:
    void topChanged(Screen *top);

private:
    struct Entry {
        QPointer<Screen> screen;
        std::function<void()> onReturn;
    };
    // Brings t to the front of the stack that shows it.
    void showCurrent(Screen *t);
    QList<Entry> m_stack;
    QList<QPointer<Screen>> m_adopted;
    QPointer<QStackedWidget> m_host;
    QPointer<QWidget> m_backdrop;
};

// The stage window, frameless. It covers the screen the stage is shown on
// (stage_plan.h: the setting "投影屏幕" or the largest screen other than the
// operator's) and holds the 1024 x 768 stage, the screen stack, centred on
// black; that screen is scaled with Qt's factor, so the stage fills it with
// its aspect kept. The window is tied to its screen before it is shown, so a
// second X screen gets it (not the first with the second's size).
class ShowWindow : public QWidget {
    Q_OBJECT
public:
    explicit ShowWindow(QWidget *parent = nullptr);
    ScreenStack *stack() const { return m_stack; }
    // A screen name or number from 1; "" or "0" chooses automatically.
    void setStageScreen(const QString &setting) { m_stageScreen = setting; }
    // Puts the window on that screen from now on (the shell's choice, which
    // follows screens plugged in and removed).
    void placeOn(QScreen *screen);
    // Covers the screen given to placeOn(), else the one the setting chooses.
    void placeOnScreen();
    // The stage's place in the window, in the window's coordinates.
    QRect stageRect() const;
    // The scale the stage is drawn at: 1, or below 1 on a screen smaller
    // than the stage.
    qreal drawnScale() const { return m_drawnScale; }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // Below 1 the stack is shown through a graphics view that draws it
    // smaller; its widgets, keys and clicks keep stage coordinates.
    void setDrawnScale(qreal scale);
    void fitView();

    ScreenStack *m_stack;
    qreal m_drawnScale = 1.0;
    QGraphicsView *m_view = nullptr;
    QGraphicsProxyWidget *m_proxy = nullptr;
    QString m_stageScreen;
    QPointer<QScreen> m_screen;
};
