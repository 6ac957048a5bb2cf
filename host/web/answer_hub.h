#pragma once
// AnswerHub: every team answering at once, on the phones. It hands each
// phone's answer to the show model's round (queued onto the GUI thread, with
// the station the phone's device holds as the web server knows it), answers a
// refused one on that station's phones, and tells the phones what answering
// is now: on opening, closing and reveal every station's phones, on a changed
// answer only that station's (what a station sent is never shown to
// another). A page that joins or reloads asks ("answerState") and gets its
// station's frame.
//
// GUI thread; its web-thread handlers read only a copy of the round kept
// under a lock.
#include "host/show/all_answer_round.h"

#include <QMutex>
#include <QObject>
#include <QPointer>

class ShowModel;
class WebServer;

class AnswerHub : public QObject {
    Q_OBJECT
public:
    explicit AnswerHub(ShowModel &model, QObject *parent = nullptr);

    // Registers the phone frame handlers (before the server starts) and sends
    // the server every change from now on.
    void attach(WebServer &server);

    // The "answering" frame of station as the web thread sees it now.
    QByteArray frameFor(int station) const;

private:
    void changed();

    ShowModel &m_model;
    QPointer<WebServer> m_server;
    mutable QMutex m_lock;
    AllAnswerRound::Snapshot m_last; // under m_lock
};
