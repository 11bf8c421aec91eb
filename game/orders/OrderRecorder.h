// Where the dispatcher records each order as a multiplayer step: the replay system (systems
// folder) implements it, turning a local order into a step when the local side acts in a
// network game and remembering the per-unit facts of the order.
#pragma once

#include <cstdint>

namespace orders {

class Order;

class OrderRecorder {
public:
    virtual void recordOrder(const Order& order, uint32_t side, bool replayed) = 0;

protected:
    ~OrderRecorder() = default;
};

} // namespace orders
