// The parts every order class shares: its kind, a field-by-field clone and, for the kinds whose
// answer never depends on the battle, the constant answer of `deselectsAfterIssue`.
#pragma once

#include "orders/Order.h"

namespace orders {

template <typename Self, OrderType kType, bool kDeselects>
class OrderKind : public Order {
public:
    static constexpr OrderType kKind = kType;

    OrderType getType() const final { return kType; }
    bool deselectsAfterIssue(const state::EntityManager&, const logic::CombatInfo&, const staticmodel::World&,
        const logic::EntityInfo&, const logic::MoveInfo&, const staticmodel::Mod&) const override
    {
        return kDeselects;
    }
    std::shared_ptr<Order> clone() const override { return std::make_shared<Self>(static_cast<const Self&>(*this)); }

protected:
    // `other` as this class when it is of the same kind, else null.
    static const Self* sameKind(const Order& other)
    {
        return other.getType() == kType ? static_cast<const Self*>(&other) : nullptr;
    }
};

} // namespace orders
