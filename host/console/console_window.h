#pragma once
// The operator console's window: on the operator's screen beside the stage
// (or, asked for, as a second window on the stage's own screen). It holds
// the console panel (the show seen from the operator's desk) and, while a
// preparation screen is on top of the screen stack (launcher, bank, settings,
// device test), that screen, with the stage showing its backdrop meanwhile.
// Above either, a strip shows the show's newest notice.
//
// Keys: every key typed in the console window, outside a text field and
// outside a preparation screen, goes to the show screen on the stage, as if
// the stage had the focus. Closing the window asks before it ends the show.
#include <QPointer>
#include <QWidget>

class Dialogs;
class MessageLog;
class NoticeStrip;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class Screen;
class ScreenStack;

class ConsoleWindow : public QWidget {
    Q_OBJECT
public:
    explicit ConsoleWindow(Dialogs *dialogs, QWidget *parent = nullptr);
    ~ConsoleWindow() override;

    // The console panel (the window takes it over; the previous one is deleted).
    void setPanel(QWidget *panel);
    QWidget *panel() const { return m_panel; }
    // Where the stack shows its operator screens while this window is in use.
    QStackedWidget *operatorArea() const { return m_operatorStack; }
    // Follows the stack: a preparation screen on top shows here, a show
    // screen leaves the panel in view; keys go to the stack's show screen.
    void attach(ScreenStack *stack);
    // True while a preparation screen fills the window.
    bool showsOperatorScreen() const;
    // The show's messages, whose newest the strip above the window's content
    // shows (whatever the window holds).
    void setMessages(MessageLog *log);
    NoticeStrip *noticeStrip() const { return m_strip; }
    // A button beside the strip, in view whatever the window holds (the
    // presenter's address).
    void addStripButton(QWidget *button);

signals:
    // The operator confirmed closing the window: the show ends.
    void endShowRequested();

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void topChanged(Screen *top);
    // Moves the focus off a text field onto the window, where keys go on to
    // the stage.
    void takeShowKeys();
    // The show screen that keys typed here are meant for (null: none).
    QWidget *keyTarget() const;

    Dialogs *m_dialogs;
    QPointer<ScreenStack> m_stack;
    NoticeStrip *m_strip;
    QHBoxLayout *m_stripRow = nullptr;
    QStackedWidget *m_pages;
    QScrollArea *m_panelPage;
    QWidget *m_panel = nullptr;
    QScrollArea *m_operatorPage;
    QStackedWidget *m_operatorStack;
};
