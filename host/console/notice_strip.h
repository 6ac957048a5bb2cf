#pragma once
// The strip above whatever the console holds (the panel, the launcher, a
// preparation screen): the newest notice of the show with its time and
// source. While an error has not been seen the strip is red and says how many
// wait; a click opens the whole message list and counts them as seen.
#include <QAbstractButton>
#include <QDialog>
#include <QPointer>

class MessageLog;
struct ShowMessage;

class NoticeStrip : public QAbstractButton {
    Q_OBJECT
public:
    explicit NoticeStrip(QWidget *parent = nullptr);
    void setLog(MessageLog *log);

    // Errors posted since the list was last opened.
    int unseenErrors() const { return m_unseenErrors; }
    // The message list's window (null until first opened).
    QDialog *listWindow() const { return m_listWindow; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void posted(const ShowMessage &m);
    void showNewest();
    void openList();

    QPointer<MessageLog> m_log;
    QList<QMetaObject::Connection> m_connections;
    int m_unseenErrors = 0;
    QPointer<QDialog> m_listWindow;
};
