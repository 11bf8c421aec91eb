// The floating texts over units: shows "-N AP" over the unit of a dispatched order when the mod
// uses action points. No effect on the battle.
#pragma once

namespace orders {

class Order;

class OrderCostDisplay {
public:
    virtual void orderDispatched(const Order& order) = 0;

protected:
    ~OrderCostDisplay() = default;
};

// For runs without an interface (tests, tools, the headless program).
class NullOrderCostDisplay final : public OrderCostDisplay {
public:
    void orderDispatched(const Order&) override {}
};

// Hands the texts on to a display made after the dispatcher (the floating-item system).
class OrderCostRelay final : public OrderCostDisplay {
public:
    void setTarget(OrderCostDisplay* target) { m_target = target; }
    void orderDispatched(const Order& order) override
    {
        if (m_target != nullptr)
            m_target->orderDispatched(order);
    }

private:
    OrderCostDisplay* m_target = nullptr;
};

} // namespace orders
