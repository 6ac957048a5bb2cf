#pragma once
// Stand-in for the round title screen until it is built: shows which round is
// about to start; F1..F10 set the round, close it and open the round screen;
// Esc closes it.
#include "host/shell/ui/placeholder_screen.h"

#include <functional>

struct AppContext;
class QLabel;

class TitlePlaceholder : public PlaceholderScreen {
    Q_OBJECT
public:
    TitlePlaceholder(AppContext &ctx, std::function<Screen *()> roundScreen, QWidget *parent = nullptr);
    bool onShow() override;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    AppContext &m_ctx;
    std::function<Screen *()> m_roundScreen;
    QLabel *m_round = nullptr;
};
