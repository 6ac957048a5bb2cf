#pragma once
// Where the show screens send records for the buzzer clients. The network
// server implements it; tests use the recording one.
#include "common/net_record.h"

#include <QList>

class Broadcaster {
public:
    virtual ~Broadcaster() = default;
    virtual void broadcast(const NetRecord &record) = 0;
};

class RecordingBroadcaster : public Broadcaster {
public:
    QList<NetRecord> sent;
    void broadcast(const NetRecord &record) override { sent << record; }
};
