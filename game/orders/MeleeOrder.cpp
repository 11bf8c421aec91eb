/*
 * Turns a melee order into its text and its step table, and builds the close-combat object for it.
 * That object is chosen by the defence component the target carries, while the weapon and the hex
 * come from the attacker. The cost takes part in equality, so the same attack at cost 2 and at
 * cost 3 counts as two orders.
 */
#include "orders/MeleeOrder.h"

#include "components/CloseWeaponComponent.h"
#include "combat/AncientCloseCombat.h"
#include "combat/CombatContext.h"
#include "combat/NapoleonicCloseCombat.h"
#include "combat/SpaceCloseCombat.h"
#include "logic/PositionInfo.h"
#include "orders/OrderSteps_generated.h"
#include "state/EntityManager.h"

#include <fmt/format.h>

namespace orders {

std::string MeleeOrder::describe() const
{
    return fmt::format("Melee attack {} with {}", m_target, m_entity);
}

bool MeleeOrder::equals(const Order& other) const
{
    const MeleeOrder* melee = sameKind(other);
    return melee != nullptr && melee->m_entity == m_entity && melee->m_target == m_target && melee->m_cost == m_cost;
}

flatbuffers::Offset<void> MeleeOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const
{
    *unionType = unionTypeOf(kKind);
    step::MeleeStepBuilder table(builder);
    table.add_target(m_target);
    table.add_entity(m_entity);
    table.add_cost(static_cast<uint8_t>(m_cost));
    return table.Finish().Union();
}

std::unique_ptr<combat::CloseCombat> MeleeOrder::createCloseCombat(const MeleeOrder& order,
    const combat::CombatContext& context)
{
    using components::ComponentType;
    const state::EntityManager& entities = context.entities;
    const auto* close = entities.getComponent<components::CloseWeaponComponent>(order.m_entity);
    const staticmodel::Hex* hex = context.positions.getHex(order.m_entity);
    // All three rules families pass through this test, so even a space melee, whose object
    // receives no hex, needs the attacker to stand on one.
    if (close == nullptr || close->weapon == nullptr || hex == nullptr)
        return nullptr;
    const uint32_t target = order.m_target;
    // The order of the tests decides for a target with several defence components: one with both
    // Napoleonic and space defence gets the Napoleonic combat.
    if (entities.hasComponents(target, components::componentBit(ComponentType::NapoleonicDefence)))
        return std::make_unique<combat::NapoleonicCloseCombat>(order.m_entity, target, close->weapon, context, hex);
    if (entities.hasComponents(target, components::componentBit(ComponentType::SpaceDefence)))
        return std::make_unique<combat::SpaceCloseCombat>(order.m_entity, target, close->weapon, false, context);
    if (entities.hasComponents(target, components::componentBit(ComponentType::AncientDefence)))
        return std::make_unique<combat::AncientCloseCombat>(order.m_entity, target, close->weapon, context, hex, false);
    return nullptr;
}

} // namespace orders
