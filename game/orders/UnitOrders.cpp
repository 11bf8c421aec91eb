/*
 * Gives the unit-only orders their selection rule, their description and their serialized form.
 * One template body serves all three kinds; what differs is chosen at compile time, from the
 * UnitStep traits or by if constexpr on the order type. The instantiations at the end produce the
 * code that the header's extern template declarations promise to other translation units.
 */
#include "orders/UnitOrders.h"

#include "components/CloseWeaponComponent.h"
#include "components/MobilityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "orders/OrderSteps_generated.h"
#include "state/EntityManager.h"

#include <fmt/format.h>

namespace orders {

namespace {

// Declared without a body, so an order type that has no specialisation fails to compile instead of
// getting a default builder or text.
template <OrderType kType>
struct UnitStep;
template <>
struct UnitStep<OrderType::Morph> {
    using Builder = step::MorphStepBuilder;
    static constexpr const char* kText = "Morph {}";
};
template <>
struct UnitStep<OrderType::Unload> {
    using Builder = step::UnloadStepBuilder;
    static constexpr const char* kText = "Unload {}";
};
template <>
struct UnitStep<OrderType::Unjoin> {
    using Builder = step::UnjoinStepBuilder;
    static constexpr const char* kText = "Unjoin {}";
};

// Whether the unit has already acted this turn in a way that leaves it nothing to do once its
// leader has come or gone: it moved, one of its own ranged weapons fired, or it fought.
bool hasActed(const state::EntityManager& entities, uint32_t id)
{
    // A missing component counts as not having acted in that way, so a unit with none of the three
    // yields false.
    if (const auto* mobility = entities.getComponent<components::MobilityComponent>(id))
        if (mobility->moved != components::MovedThisTurn::No)
            return true;
    if (const auto* ranged = entities.getComponent<components::RangedWeaponComponent>(id))
        for (const auto& link : ranged->links)
            if (link.fired)
                return true;
    const auto* close = entities.getComponent<components::CloseWeaponComponent>(id);
    return close != nullptr && close->a;
}

} // namespace

template <OrderType kType>
bool UnitOrder<kType>::deselectsAfterIssue(const state::EntityManager& entities, const logic::CombatInfo&,
    const staticmodel::World&, const logic::EntityInfo&, const logic::MoveInfo&, const staticmodel::Mod&) const
{
    if constexpr (kType == OrderType::Morph)
        return false;
    else if constexpr (kType == OrderType::Unload)
        return true;
    else
        return hasActed(entities, m_entity);
}

template <OrderType kType>
std::string UnitOrder<kType>::describe() const
{
    // For entity 12 an Unload order reads "Unload 12".
    return fmt::format(fmt::runtime(UnitStep<kType>::kText), m_entity);
}

template <OrderType kType>
flatbuffers::Offset<void> UnitOrder<kType>::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const
{
    *unionType = unionTypeOf(kType);
    // The finished offset loses its table type in Union(), so a reader depends on the value stored
    // in unionType to know which step table it points to.
    typename UnitStep<kType>::Builder table(builder);
    table.add_entity(m_entity);
    return table.Finish().Union();
}

template class UnitOrder<OrderType::Morph>;
template class UnitOrder<OrderType::Unload>;
template class UnitOrder<OrderType::Unjoin>;

} // namespace orders
