#pragma once
// Stand-in for the round title screen until it is built: shows which round is
// about to start; F1..F10 set the round, close it and open the round screen;
// Esc closes it.
#include "host/kit/placeholder_screen.h"

class QLabel;

class TitlePlaceholder : public PlaceholderScreen {
    Q_OBJECT
public:
    explicit TitlePlaceholder(AppContext &ctx, QWidget *parent = nullptr);
    bool onShow() override;

protected:
    bool handleKey(QKeyEvent *e) override;

private:
    QLabel *m_round = nullptr;
};
