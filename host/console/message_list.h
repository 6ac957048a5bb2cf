#pragma once
// The show's message log as a table: time, source and text, newest last,
// errors and warnings in colour, long texts wrapped. It follows the log it is
// given (posts and clears) and keeps no message of its own.
#include <QMetaObject>
#include <QPointer>
#include <QTableWidget>

class MessageLog;
struct ShowMessage;

class MessageList : public QTableWidget {
    Q_OBJECT
public:
    explicit MessageList(QWidget *parent = nullptr);
    void setLog(MessageLog *log);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void add(const ShowMessage &m);
    void showAll();

    QPointer<MessageLog> m_log;
    QList<QMetaObject::Connection> m_connections;
};
