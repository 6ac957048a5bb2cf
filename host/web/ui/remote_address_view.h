#pragma once
// The presenter's address: the remote page's address as text and as a QR
// code, for the operator's console (the "主持人手机" button) and, without a
// console window, for the control screen (Shift+J) with a line warning that
// the audience can see it. The address carries the presenter token: nothing
// else on the stage shows it.
#include <QString>
#include <QToolButton>
#include <QWidget>
#include <functional>

class QLabel;
class QrView;

class RemoteAddressView : public QWidget {
    Q_OBJECT
public:
    // address() is read each time the view is shown (and by refresh()): an
    // empty address says why in `problem` instead.
    using Source = std::function<QString(QString *problem)>;
    RemoteAddressView(Source source, bool onStage, QWidget *parent = nullptr);

    void refresh();
    QString address() const { return m_address; }
    QrView *code() const { return m_code; }

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    Source m_source;
    bool m_onStage;
    QString m_address;
    QLabel *m_title = nullptr;
    QrView *m_code = nullptr;
    QLabel *m_text = nullptr;
    QLabel *m_warning = nullptr;
};

// The console's "主持人手机" button (object name `RemoteButton`): a click
// shows the presenter's address and its QR code beside it, inside the
// console only; another click or Esc hides it.
class RemoteButton : public QToolButton {
    Q_OBJECT
public:
    explicit RemoteButton(RemoteAddressView::Source source, QWidget *parent = nullptr);
    RemoteAddressView *view() const { return m_view; }

private:
    void toggle();
    RemoteAddressView *m_view;
};
