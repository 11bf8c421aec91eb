/*
 * Checks that a unit counts as able to fire indirectly as soon as one of its weapon links carries
 * a spec with an indirect mode. The cases share one entity store, and each replaces the unit's
 * ranged weapon component before it asks.
 */
#include "logic/CombatInfo.h"

#include "components/RangedWeaponComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/WeaponSpec.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using staticmodel::IndirectFireMode;

TEST(CombatInfoTest, IndirectFireIsAnyOwnWeaponWithAnIndirectMode)
{
    // Left at its default mode, which the direct fire case relies on being no indirect one.
    staticmodel::RangedWeaponSpec direct;
    staticmodel::RangedWeaponSpec overUnits;
    overUnits.indirectFire = IndirectFireMode::OverUnits;
    staticmodel::RangedWeaponSpec overEverything;
    overEverything.indirectFire = IndirectFireMode::OverEverything;

    struct Case {
        const char* what;
        std::vector<const staticmodel::RangedWeaponSpec*> weapons;
        bool indirect;
    };
    const Case cases[] = {
        {"no links", {}, false},
        {"a link without a weapon", {nullptr}, false},
        {"direct fire only", {&direct, &direct}, false},
        {"over units", {&overUnits}, true},
        {"second weapon over everything", {&direct, nullptr, &overEverything}, true},
    };
    state::EntityManager entities;
    logic::CombatInfo combat(entities);
    EXPECT_FALSE(combat.hasIndirectFireWeapon(1)) << "no entity";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases reuse entity 1, so the previous case's component goes first; on the first pass
        // there is none to remove.
        entities.removeComponent(1, components::ComponentType::RangedWeapon);
        auto weapons = std::make_unique<components::RangedWeaponComponent>();
        for (const auto* spec : c.weapons) {
            weapons->links.emplace_back();
            weapons->links.back().weapon = spec;
        }
        entities.addComponent(std::move(weapons), 1);
        EXPECT_EQ(combat.hasIndirectFireWeapon(1), c.indirect);
    }
}

} // namespace
