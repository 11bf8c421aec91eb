/*
 * Supplies the movement rules by kind and completes each component once its object has been read.
 * A flag carries one fact across the read: cleared at the outermost object start, set when "da" is
 * read, and consulted in finish.
 */
#include "components/MobilityComponentFactory.h"

namespace components {

MobilityComponentFactory::MobilityComponentFactory(const gamerules::MovementAbility* land,
    const gamerules::MovementAbility* air, const gamerules::MovementAbility* sea)
    : m_land(land)
    , m_air(air)
    , m_sea(sea)
{
}

const gamerules::MovementAbility* MobilityComponentFactory::ability(gamerules::MovementAbilityType kind) const
{
    switch (kind) {
    case gamerules::MovementAbilityType::Land:
        return m_land;
    case gamerules::MovementAbilityType::Air:
        return m_air;
    case gamerules::MovementAbilityType::Sea:
        return m_sea;
    }
    return nullptr;
}

bool MobilityComponentFactory::onStartObject()
{
    // Tested before the base class handles the start, and only for the outermost object; a flag
    // left from the previous component would deny the next Air entity its defaults.
    if (!inObject())
        m_daRead = false;
    return KeyedFactory::onStartObject();
}

bool MobilityComponentFactory::finish(MobilityComponent& mobility)
{
    if (mobility.ability == nullptr)
        mobility.ability = m_land;
    // Deciding here, not while reading, makes the order of "ma" and "da" irrelevant. Air without
    // "da" ends with da 5 and aa true, even if "aa" was given as false.
    if (mobility.abilityKind() == gamerules::MovementAbilityType::Air && !m_daRead) {
        mobility.da = MobilityComponent::kAirDefaultDa;
        mobility.aa = true;
    }
    return true;
}

} // namespace components
