#pragma once
// Where the show screens send records for the buzzer clients. The network
// server implements it; tests use a recording one (tests/support).
#include "common/net_record.h"

class Broadcaster {
public:
    virtual ~Broadcaster() = default;
    virtual void broadcast(const NetRecord &record) = 0;
};
