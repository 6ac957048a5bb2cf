#pragma once
// One broadcast, several receivers: the TCP server of the buzzpad clients and
// the web server of the phones and scoreboard pages get the same records, so
// every station shows the same question, answer, countdown and "ORDER".
// GUI thread; receivers are not owned and must outlive the fan-out or be
// removed first.
#include "common/broadcaster.h"

#include <QList>

class BroadcastFanout : public Broadcaster {
public:
    void add(Broadcaster *b)
    {
        if (b && !m_targets.contains(b))
            m_targets.append(b);
    }
    void remove(Broadcaster *b) { m_targets.removeAll(b); }
    void broadcast(const NetRecord &record) override
    {
        for (Broadcaster *b : m_targets)
            b->broadcast(record);
    }

private:
    QList<Broadcaster *> m_targets;
};
