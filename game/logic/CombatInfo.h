// Combat questions about entities of the running battle: so far whether a unit fires indirectly.
#pragma once

#include <cstdint>

namespace state {
class EntityManager;
}

namespace logic {

class CombatInfo {
public:
    // Answers over `entities`, which must outlive this.
    explicit CombatInfo(const state::EntityManager& entities);

    // Whether one of the entity's own ranged weapons fires indirectly (an indirect-fire mode other
    // than None); false without a RangedWeapon.
    bool hasIndirectFireWeapon(uint32_t id) const;

private:
    const state::EntityManager& m_entities;
};

} // namespace logic
