/*
 * Describes, compares and serializes the order to fire a weapon at a hex. The weapon is identified
 * by name both in comparison and on the wire, and smoke is marked there by a suffix on that name.
 */
#include "orders/AttackHexOrder.h"

#include "orders/GeneratorSupport.h"
#include "orders/OrderSteps_generated.h"

#include <fmt/format.h>

#include "staticmodel/WeaponSpec.h"

namespace orders {

std::string AttackHexOrder::describe() const
{
    const std::string& shown = m_weapon != nullptr ? m_weapon->getDisplayName() : nameOf(m_weapon);
    return fmt::format("Attack hex {} with {}, using ranged weapon '{}'{}", m_hex, m_entity, shown,
        m_smoke ? ", firing smoke" : "");
}

bool AttackHexOrder::equals(const Order& other) const
{
    const AttackHexOrder* attack = sameKind(other);
    return attack != nullptr && attack->m_entity == m_entity && attack->m_hex == m_hex &&
        nameOf(attack->m_weapon) == nameOf(m_weapon) && attack->m_smoke == m_smoke;
}

flatbuffers::Offset<void> AttackHexOrder::serialize(flatbuffers::FlatBufferBuilder& builder, uint8_t* unionType) const
{
    *unionType = unionTypeOf(kKind);
    // The string is created before the table is started, because FlatBuffers does not allow a
    // string to be built inside an open table.
    const auto name = builder.CreateString(m_smoke ? nameOf(m_weapon) + kSmokeSuffix : nameOf(m_weapon));
    step::AttackHexStepBuilder table(builder);
    table.add_weapon(name);
    table.add_hex(m_hex);
    table.add_entity(m_entity);
    return table.Finish().Union();
}

} // namespace orders
