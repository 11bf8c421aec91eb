// An order: one action of one entity (move to a hex, fire at a unit, end the turn ...), given by
// the local player, a computer player or a remote opponent. Orders are small values, built with
// std::make_shared of their concrete class and passed as std::shared_ptr<Order>; they do not
// change once built (except the roll a ForceMarchRoll order receives while it is carried out).
// Whoever needs an independent copy calls `clone`.
//
// The base has no data and no virtual destructor: the shared pointer's control block destroys the
// concrete object, and the protected destructor keeps anyone from deleting through the base.
#pragma once

#include "logic/Forward.h"
#include "orders/OrderType.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <memory>
#include <string>

namespace flatbuffers {
class FlatBufferBuilder;
template <typename T>
struct Offset;
} // namespace flatbuffers

namespace orders {

// "No entity" in an order's entity fields; hex fields use -1.
inline constexpr uint32_t kNoEntity = 0xFFFFFFFFu;
inline constexpr int32_t kNoHex = -1;

class Order {
public:
    Order(const Order&) = default;
    Order& operator=(const Order&) = delete;

    // The kind (a constant per class).
    virtual OrderType getType() const = 0;
    // The entity whose behaviour tree carries the order out and whose side must be the acting side.
    virtual uint32_t getEntity() const = 0;
    // Asked by the HUD just before it issues the order: true when the acting unit has nothing left
    // to do afterwards, so the selection is cleared.
    virtual bool deselectsAfterIssue(const state::EntityManager& entities, const logic::CombatInfo& combat,
        const staticmodel::World& world, const logic::EntityInfo& entityInfo, const logic::MoveInfo& moves,
        const staticmodel::Mod& mod) const = 0;
    // One line of English for the battle log ("orderDescription") and diagnostics.
    virtual std::string describe() const = 0;
    // False unless `other` is of the same kind; then the kind compares its own parameters.
    virtual bool equals(const Order& other) const = 0;
    // The action points the dispatcher takes from the acting side.
    virtual int32_t getActionPointCost() const = 0;
    // An independent copy of the same class.
    virtual std::shared_ptr<Order> clone() const = 0;
    // Writes the kind's step table into `builder`, stores the union type (kind + 1) in *unionType
    // and returns the table's offset.
    virtual flatbuffers::Offset<void> serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const = 0;

protected:
    Order() = default;
    ~Order() = default;
};

using OrderPtr = std::shared_ptr<Order>;

} // namespace orders
