#pragma once
// A broadcaster that keeps every record sent, for tests.
#include "common/broadcaster.h"

#include <QList>

class RecordingBroadcaster : public Broadcaster {
public:
    QList<NetRecord> sent;
    void broadcast(const NetRecord &record) override { sent << record; }
};
