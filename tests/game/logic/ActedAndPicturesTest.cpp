// What the order dispatcher and the information panels ask of a unit: whether it has acted this
// turn, and the picture of its blueprint.
#include "RulesFixture.h"
#include "components/Blueprint.h"
#include "components/BehaviourTreeComponent.h"
#include "components/MobilityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

namespace {

using vdl::test::kBlue;
constexpr uint32_t kUnit = 12;

// A unit counts as having acted when it has a behaviour tree, the tree is not halted, and it moved
// or fired. The first and last cases both moved and fired and still expect false, one for want of
// a tree, the other because the tree is halted.
TEST(ActedThisTurnTest, MovedOrFiredUnlessTheTreeIsHalted)
{
    struct Case {
        const char* name;
        bool tree;
        bool halted;
        bool moved;
        bool fired;
        bool acted;
    };
    const Case cases[] = {
        {"no behaviour tree", false, false, true, true, false},
        {"nothing done yet", true, false, false, false, false},
        {"moved", true, false, true, false, true},
        {"fired", true, false, false, true, true},
        {"a halted tree takes no orders, whatever the unit did", true, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vdl::test::RulesBattle battle;
        battle.unitAt(kUnit, 44, kBlue);
        // Without a tree the component is left off altogether, since a tree that is present but
        // not halted would give the opposite answer for a unit that moved.
        if (c.tree)
            battle.add<components::BehaviourTreeComponent>(kUnit).halted = c.halted;
        battle.add<components::MobilityComponent>(kUnit).moved =
            c.moved ? components::MovedThisTurn::Normal : components::MovedThisTurn::No;
        auto& weapons = battle.add<components::RangedWeaponComponent>(kUnit);
        // Firing is recorded on the weapon's link and not on the component, so a link has to exist
        // first.
        weapons.links.emplace_back().fired = c.fired;
        EXPECT_EQ(battle.entityInfo.hasActedThisTurn(kUnit), c.acted);
    }
}

// Pictures by blueprint name, as the panels' picture sheets would give them.
struct Pictures final : logic::HelpImageSource {
    ax::SpriteFrame* findForBlueprint(const components::Blueprint& blueprint) const override
    {
        // Noted before the name is compared, so a lookup that finds nothing is listed as well.
        asked.push_back(blueprint.name());
        return blueprint.name() == "fr-line-infantry" ? frame : nullptr;
    }
    // Just a distinct non-null address to compare with. No sprite frame lies behind it, so it must
    // not be dereferenced.
    ax::SpriteFrame* frame = reinterpret_cast<ax::SpriteFrame*>(&marker);
    int marker = 0;
    mutable std::vector<std::string> asked;
};

TEST(HelpImagesTest, ThePictureOfTheEntitysBlueprint)
{
    vdl::test::RulesBattle battle;
    components::Blueprint line("fr-line-infantry", true);
    components::Blueprint guns("fr-foot-artillery", true);
    battle.unitAt(kUnit, 44, kBlue);
    battle.unitAt(kUnit + 1, 45, kBlue);
    battle.unitAt(kUnit + 2, 46, kBlue);
    battle.entities.setBlueprint(kUnit, &line);
    battle.entities.setBlueprint(kUnit + 1, &guns);
    EXPECT_EQ(battle.entityInfo.getHelpImages(kUnit), nullptr) << "no picture source yet";

    Pictures pictures;
    battle.entityInfo.setHelpImages(&pictures);
    EXPECT_EQ(battle.entityInfo.getHelpImages(kUnit), pictures.frame);
    EXPECT_EQ(battle.entityInfo.getHelpImages(kUnit + 1), nullptr) << "no picture for that blueprint";
    EXPECT_EQ(battle.entityInfo.getHelpImages(kUnit + 2), nullptr) << "no blueprint";
    EXPECT_EQ(battle.entityInfo.getHelpImages(999), nullptr) << "no entity";
    // Four units are asked for once the source is set, yet two names arrive: 14 has no blueprint
    // and 999 no entity, so both get null without reaching the source.
    EXPECT_EQ(pictures.asked, (std::vector<std::string>{"fr-line-infantry", "fr-foot-artillery"}))
        << "only entities with a blueprint are looked up";
}

} // namespace
