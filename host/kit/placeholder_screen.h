#pragma once
// A screen that shows its caption and closes on Esc; stands in for screens that
// are not part of this build yet.
#include "host/kit/show_screen.h"

class QLabel;

class PlaceholderScreen : public ShowScreen {
    Q_OBJECT
public:
    PlaceholderScreen(AppContext &ctx, ScreenId id, const QString &caption, QWidget *parent = nullptr);
    QString caption() const { return m_caption; }

protected:
    bool handleKey(QKeyEvent *e) override;
    void paintBackground(QPainter &p) override;

private:
    QString m_caption;
};
