#pragma once
// The stage's side of the show model that every screen shares: which screen
// is on top, and the buttons of its control bar (`Panel_kongzhitai`) with
// their captions and enabled states. The round bar's buttons that are
// commands of the show (show_commands.h) run by their ids through the show
// engine, never here; a request for one of the other bar buttons (the
// control screen's, the round bar's rules, music and display buttons) still
// runs that button of the screen on top. The link never shows anything.
#include <QObject>
#include <QPointer>

class QAbstractButton;
class Screen;
class ScreenStack;
class ShowModel;
struct ShowCommand;

class StageLink : public QObject {
    Q_OBJECT
public:
    StageLink(ScreenStack *stack, ShowModel *model, QObject *parent = nullptr);

    // Publishes the screen on top and its control bar again.
    void publish();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void topChanged(Screen *top);
    void publishActions();
    void run(const ShowCommand &c);
    QList<QAbstractButton *> barButtons() const;

    QPointer<ScreenStack> m_stack;
    ShowModel *m_model;
    QPointer<Screen> m_top;
    bool m_pending = false;
};
