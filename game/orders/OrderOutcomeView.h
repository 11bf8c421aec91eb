// The event-log view's part in dispatching: it adds the predicted outcome of a ranged or melee
// order to the event log (Space and Modern eras, while the view is shown). No effect on the battle.
#pragma once

namespace orders {

class Order;

class OrderOutcomeView {
public:
    virtual void describeOrderOutcome(const Order& order) = 0;

protected:
    ~OrderOutcomeView() = default;
};

// For runs without an interface (tests, tools, the headless program).
class NullOrderOutcomeView final : public OrderOutcomeView {
public:
    void describeOrderOutcome(const Order&) override {}
};

} // namespace orders
