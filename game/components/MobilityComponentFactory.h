// Reads and writes a Mobility component: a flat object of short keys. At the end of the object
// an entity without a movement rule gets Land, and an Air entity that gave no "da" gets da 5 and
// "aa" set.
#pragma once

#include "components/KeyedFactory.h"
#include "components/MobilityComponent.h"

namespace components {

class MobilityComponentFactory final : public keyed::KeyedFactory<MobilityComponent> {
public:
    // The three movement rule objects (not owned); any may be null, its name then reads as unknown.
    MobilityComponentFactory(const gamerules::MovementAbility* land, const gamerules::MovementAbility* air,
        const gamerules::MovementAbility* sea);

    // The rule object of `kind`, or null.
    const gamerules::MovementAbility* ability(gamerules::MovementAbilityType kind) const;
    // Records that the object being read gave "da".
    void noteDaRead() { m_daRead = true; }

    bool onStartObject() override;

protected:
    bool finish(MobilityComponent& mobility) override;

private:
    const gamerules::MovementAbility* m_land;
    const gamerules::MovementAbility* m_air;
    const gamerules::MovementAbility* m_sea;
    bool m_daRead = false;
};

} // namespace components
