#pragma once
// The launcher: the first screen of the host console, with four tiles (contest,
// question bank, device test, settings), the issue label and the exit button.
#include "host/kit/show_screen.h"

#include <array>

struct AppContext;
class QLabel;
class QPushButton;
class ShadowLabel;

class LauncherScreen : public ShowScreen {
    Q_OBJECT
public:
    explicit LauncherScreen(AppContext &ctx, QWidget *parent = nullptr);

    // Targets of the four tiles (set by the program start).
    void setTargets(Screen *contest, Screen *bank, Screen *deviceTest, Screen *settings);

    bool onShow() override;
    void onActivate() override;

    ShadowLabel *lab_qs = nullptr;
    QPushButton *Button_exit = nullptr;
    std::array<QLabel *, 4> tiles{};      // Label1..Label4
    std::array<QWidget *, 4> highlights{}; // Image2..Image5

    void openTile(int index);

signals:
    void exitRequested();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void paintBackground(QPainter &p) override;

private:
    AppContext &m_ctx;
    std::array<Screen *, 4> m_targets{};
};
