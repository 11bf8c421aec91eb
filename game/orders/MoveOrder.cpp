#include "orders/MoveOrder.h"

#include "components/ChildLinksComponent.h"
#include "components/ComponentType.h"
#include "components/RangedWeaponComponent.h"
#include "orders/OrderSteps_generated.h"
#include "logic/CombatInfo.h"
#include "state/EntityManager.h"

#include <fmt/format.h>

namespace orders {

namespace {

constexpr float kEpsilon = 1.1920929e-7f;

} // namespace

bool MoveOrder::deselectsAfterIssue(const state::EntityManager& entities, const logic::CombatInfo& combat,
    const staticmodel::World&, const logic::EntityInfo&, const logic::MoveInfo&, const staticmodel::Mod&) const
{
    std::vector<logic::WeaponHolder> holders;
    combat.getRangedWeaponHolders(m_entity, holders);
    for (const auto& [holderId, weapons] : holders)
        for (const auto& link : weapons->links)
            if (link.moveRateMultiplier > kEpsilon)
                return false;
    if (entities.hasComponents(m_entity, components::componentBit(components::ComponentType::Morphable)) ||
        combat.canTakeFaceOrder(m_entity))
        return false;
    // A carrier stays selected while it holds cargo that may still get off.
    if (const auto* links = entities.getComponent<components::ChildLinksComponent>(m_entity))
        for (const auto& link : links->links)
            if (link.entity != kNoEntity && !link.permanent)
                return false;
    return true;
}

std::string MoveOrder::describe() const
{
    return fmt::format("Move {} to {}", m_entity, m_hex);
}

bool MoveOrder::equals(const Order& other) const
{
    const MoveOrder* move = sameKind(other);
    return move != nullptr && move->m_entity == m_entity && move->m_hex == m_hex;
}

flatbuffers::Offset<void> MoveOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const
{
    *unionType = unionTypeOf(kKind);
    step::MoveStepBuilder table(builder);
    table.add_entity(m_entity);
    table.add_hex(m_hex);
    table.add_cost(static_cast<uint8_t>(m_cost));
    return table.Finish().Union();
}

} // namespace orders
