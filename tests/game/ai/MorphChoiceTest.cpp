// The computer player's choice of form for a unit with two: line (fires better, allowance 2) and
// column (allowance 4), the morphable test blueprints of tests/data/ai-morph, read through the real
// component factories, on the 12-hex strip of the AI battle.
#include "AIBattle.h"
#include "components/BehaviourTreeIdentity.h"
#include "components/BehaviourTreeLookup.h"
#include "components/ComponentFactoryDeps.h"
#include "components/ComponentFactorySet.h"
#include "components/MorphableComponent.h"
#include "components/RangedWeaponComponent.h"
#include "orders/PossibleOrder.h"
#include "orders/UnitOrders.h"
#include "scripting/EventData.h"
#include "staticmodel/WeaponSpecManager.h"
#include "support/ResourceRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace morph_choice_test {

using namespace vdl::test::ai_battle;

constexpr uint32_t kUnit = 20;
constexpr int kUnitHex = 5;

// The environment variable wins over the default, which is relative to the working directory. A
// slash is added in either case, so the variable may be given with or without one; a doubled slash
// in a path does no harm.
std::string morphModPath()
{
    const char* data = std::getenv("VANDREL_TEST_DATA");
    return std::string(data != nullptr ? data : "tests/data/") + "/ai-morph/";
}

// Points the resource folder at the morph test mod before the battle reads its mod and
// blueprints, and back after.
struct MorphModFolder {
    // `root` is constructed from `folder`, so the string has to be declared first.
    MorphModFolder() : folder(morphModPath()), root(folder) {}
    std::string folder;
    vdl::test::ResourceRoot root;
};

// Every tree name is a tree (the AI battle's trees take every order).
struct AnyTree final : components::BehaviourTreeLookup {
    struct Named final : components::BehaviourTreeIdentity {
        using BehaviourTreeIdentity::BehaviourTreeIdentity;
    };
    // Creates the tree on the first request and returns the same object for that name afterwards.
    // Elements of a std::map do not move when others are added, so pointers given out earlier stay
    // valid as long as this lookup lives.
    const components::BehaviourTreeIdentity* findTree(const std::string& name) override
    {
        return &trees.try_emplace(name, name).first->second;
    }
    std::map<std::string, Named> trees;
};

struct MorphBattle {
    // The unit stands in `form` ("morph-line" or "morph-column"); every hex is seen.
    explicit MorphBattle(const std::string& form)
    {
        // The component factories are registered before the first blueprint is looked up, since
        // they are what turns the blueprint's data into components. The dependencies are passed as
        // pointers to members of this battle.
        components::ComponentFactoryDeps deps;
        deps.mod = &battle.fixture.mod();
        deps.weaponSpecs = &weapons;
        deps.landMovement = &battle.land;
        deps.behaviourTrees = &trees;
        factories = std::make_unique<components::ComponentFactorySet>(deps);
        factories->registerWith(battle.fixture.factory);

        battle.blueUnit(kUnit, kUnitHex);
        auto& entities = battle.fixture.battle.entities;
        const components::Blueprint* current = battle.fixture.blueprints.findBlueprint(form);
        entities.setBlueprint(kUnit, current);
        // The unit gets its Morphable by hand, naming the opposite form, so a morph is possible
        // from either starting form.
        battle.fixture.battle.add<components::MorphableComponent>(kUnit).blueprint = vdl::utils::StringPool::intern(
            form == "morph-line" ? "morph-column" : "morph-line");
        for (uint32_t side : {kBlue, kRed})
            entities.getComponent<components::SideComponent>(side)->hexVisibility.assign(12, true);
        battle.orders.selectEntity(static_cast<int32_t>(kUnit));
    }

    // Separates missing test data from a real decision. Without the blueprints chooseMorph could
    // return null, and the cases that expect no morph would pass for the wrong reason.
    bool blueprintsRead() const
    {
        // The lookup is made through a non-const manager, while this method is const. The cast is
        // legitimate as long as the MorphBattle itself is not a const object.
        auto& blueprints = const_cast<components::BlueprintManager&>(battle.fixture.blueprints);
        const auto* line = blueprints.findBlueprint("morph-line");
        const auto* column = blueprints.findBlueprint("morph-column");
        return line != nullptr && column != nullptr && line->component<components::MorphableComponent>() != nullptr &&
            column->component<components::RangedWeaponComponent>() != nullptr;
    }

    // Offers a single Morph candidate and returns its order, or null when the unit should keep its
    // form. The order is not carried out, so repeated calls start from the same form.
    std::shared_ptr<orders::Order> choose(ai::Standing standing = ai::Standing::Free)
    {
        const ai::Candidates candidates{
            std::make_shared<orders::PossibleOrder>(std::make_shared<orders::MorphOrder>(kUnit))};
        const ai::Candidate chosen = battle.player().chooseMorph(kUnit, candidates, standing, ai::MorphReason::NoOrder);
        return chosen ? chosen->order : nullptr;
    }

    // Has to be the first member: the battle declared next reads its mod and blueprints while it
    // is being constructed, and by then the resource folder must already point at the test mod.
    MorphModFolder folder;
    AIBattle battle;
    staticmodel::WeaponSpecManager weapons;
    AnyTree trees;
    // Destroyed first, before the weapon specs and trees whose addresses it was given.
    std::unique_ptr<components::ComponentFactorySet> factories;
};

TEST(MorphChoiceTest, ShootingHoldingAndMovingDecideTheForm)
{
    struct Case {
        const char* what;
        const char* form;    // the unit's current form
        int enemyHex;        // -1: no enemy
        ai::Standing standing;
        bool morphs;
    };
    // The unit stands on hex 5, so an enemy on 7 is 2 hexes away and one on 11 is 6 away. With
    // nothing to shoot and freedom to move, the column's allowance of 4 beats the line's 2. A unit
    // holding its ground gains nothing from the longer move, so the forms tie and it stays as it
    // is.
    const Case cases[] = {
        {"nothing to shoot and free to move: the column moves further", "morph-line", -1, ai::Standing::Free, true},
        {"already in column with nothing to shoot", "morph-column", -1, ai::Standing::Free, false},
        {"holding its ground, forms tie: the current form stays", "morph-line", -1, ai::Standing::Holding, false},
        {"an enemy within musket range: the line stays to fire", "morph-line", 7, ai::Standing::Free, false},
        {"an enemy within musket range: the column forms line to fire", "morph-column", 7, ai::Standing::Free, true},
        {"an enemy out of musket range: the line takes column to close in", "morph-line", 11, ai::Standing::Free, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new battle for each case, so that neither an enemy nor the count of morph decisions
        // carries over.
        MorphBattle battle(c.form);
        ASSERT_TRUE(battle.blueprintsRead()) << "the morph test blueprints";
        if (c.enemyHex >= 0)
            battle.battle.redUnit(30, c.enemyHex);
        const std::shared_ptr<orders::Order> order = battle.choose(c.standing);
        ASSERT_EQ(order != nullptr, c.morphs);
        if (order) {
            EXPECT_EQ(order->getType(), orders::OrderType::Morph);
            EXPECT_EQ(order->getEntity(), kUnit);
        }
    }
}

TEST(MorphChoiceTest, TheSeventhMorphOfOneUnitInATurnIsCancelled)
{
    MorphBattle battle("morph-line");
    // Each call counts although no morph is executed. The unit remains in line with nothing to
    // shoot, so the same choice comes up every time and only the count can make the seventh
    // differ.
    for (int decision = 1; decision <= 6; ++decision)
        EXPECT_NE(battle.choose(), nullptr) << "decision " << decision;
    EXPECT_EQ(battle.choose(), nullptr) << "the seventh decision for the same unit";
    // The event goes through the battle's own event manager. The choice after it succeeds with the
    // same unit and form, so the limit applies per turn and not for the whole battle.
    battle.battle.fixture.events.fire(scripting::EventData(scripting::EventTypeId::EndTurn));
    EXPECT_NE(battle.choose(), nullptr) << "a new turn forgets the count";
}

} // namespace morph_choice_test
