#pragma once
// A screen that shows its caption and closes on Esc; stands in for screens that
// are not part of this build yet.
#include "host/shell/ui/screen.h"

class QLabel;

class PlaceholderScreen : public Screen {
    Q_OBJECT
public:
    explicit PlaceholderScreen(const QString &caption, QWidget *parent = nullptr);
    QString caption() const { return m_caption; }

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    QString m_caption;
};
