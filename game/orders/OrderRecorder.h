// Where the dispatcher records each order as a multiplayer step, and whether local orders must
// wait for the steps being played back: the replay system (systems folder) implements it,
// turning a local order into a step when the local side acts in a network game and noting the
// order into the turn records.
#pragma once

#include <cstdint>

namespace orders {

class Order;

class OrderRecorder {
public:
    virtual void recordOrder(const Order& order, uint32_t side, bool replayed) = 0;
    // 2 while a remote turn is replayed; otherwise 1 in a network game until the playback has
    // caught up, else 0. Non-zero blocks local orders.
    virtual int32_t getReplayMode() const = 0;

protected:
    ~OrderRecorder() = default;
};

} // namespace orders
