/*
 * Connects the show model's all-answer round to the phones on the web server. The phone frame
 * handlers run on the web thread: answers are queued onto the model's thread, and state queries
 * read m_last under m_lock. Each allAnswerChanged runs changed(), which snapshots the round,
 * stores the snapshot for frameFor and posts frames to the stations answeringAudience names.
 * Before attach, changed() only updates m_last.
 */
#include "host/web/answer_hub.h"

#include "host/show/show_model.h"
#include "host/web/answer_frames.h"
#include "host/web/phone_session.h"
#include "host/web/web_server.h"

#include <QMutexLocker>

// Q_INIT_RESOURCE must be used outside any namespace, hence this free function. attach calls it so
// that ":/web/answer.js" exists when it is registered.
static void initAnswerPage() { Q_INIT_RESOURCE(answer_page); }

AnswerHub::AnswerHub(ShowModel &model, QObject *parent) : QObject(parent), m_model(model)
{
    connect(&model, &ShowModel::allAnswerChanged, this, &AnswerHub::changed);
}

QByteArray AnswerHub::frameFor(int station) const
{
    const QMutexLocker lock(&m_lock);
    return phone::answering(m_last, station);
}

void AnswerHub::attach(WebServer &server)
{
    initAnswerPage();
    m_server = &server;
    server.addFile(QStringLiteral("/answer.js"), QStringLiteral(":/web/answer.js"));
    // The queued call can run after the model or the server is gone; these guards are checked
    // inside it.
    QPointer<ShowModel> model(&m_model);
    QPointer<WebServer> web(&server);
    // Web thread: an answer goes to the round on the GUI thread; a refusal
    // comes back to the phones of the station that sent it.
    server.setPhoneFrameHandler(phone::Incoming::Kind::Answer, [model, web](const webdetail::PhoneFrame &f) {
        // Copied out of f because the queued call runs after this handler has returned.
        const int held = f.station;
        const int claimed = f.in.station;
        const QString text = f.in.text;
        QMetaObject::invokeMethod(
            model.data(),
            [model, web, held, claimed, text] {
                if (!model)
                    return;
                const AllAnswerRound::Refusal r = model->allAnswer().submit(held, claimed, text);
                // No refusal for station 0, which would reach every phone.
                if (r != AllAnswerRound::Refusal::None && held > 0 && web)
                    web->postToPhones(phone::answerRefused(AllAnswerRound::refusalText(r)), held);
            },
            Qt::QueuedConnection);
    });
    server.setPhoneFrameHandler(phone::Incoming::Kind::AnswerQuery, [this, web](const webdetail::PhoneFrame &f) {
        // A page without a station has no answer to see (and station 0
        // would reach every phone).
        if (f.station > 0 && web)
            web->postToPhones(frameFor(f.station), f.station);
    });
}

void AnswerHub::changed()
{
    // Taken on the GUI thread; the lock covers only the swap, so the web thread never waits on the
    // round.
    const AllAnswerRound::Snapshot now = m_model.allAnswer().snapshot();
    AllAnswerRound::Snapshot before;
    {
        const QMutexLocker lock(&m_lock);
        before = m_last;
        m_last = now;
    }
    if (!m_server)
        return;
    QList<int> stations = phone::answeringAudience(before, now);
    // Everyone must hear: each station gets its own frame, since "sent" and "mark" differ per
    // station.
    if (stations == QList<int>{0}) {
        stations.clear();
        for (int s = 1; s <= AllAnswerRound::kStations; ++s)
            stations << s;
    }
    for (int s : stations)
        m_server->postToPhones(phone::answering(now, s), s);
}
