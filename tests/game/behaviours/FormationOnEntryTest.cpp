// Entering a hex can break a unit's formation: woods disorder it for good, a farm wall crossed in
// line or column only for a while (the morph is marked temporary, so the unit re-forms later).
#include "support/NodeServiceStandIns.h"
#include "support/SystemStandIns.h"
#include "game/behaviours/MorphFixture.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/NodeDataAccess.h"
#include "behaviours/PathMoveAction.h"
#include "behaviours/RequestTables.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ComponentFactoryDeps.h"
#include "components/ComponentFactorySet.h"
#include "components/FacingComponent.h"
#include "components/MorphableComponent.h"
#include "components/MoveComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "scripting/EventData.h"
#include "staticmodel/Hex.h"
#include "utils/StringPool.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace behaviours {
namespace {

using components::NapoleonicFormation;
using scripting::EventTypeId;

// Each case places the unit in the hex it is entering and sets the path node's data to the hex it
// left, so a single tick plays the entry. The outcome is read twice: from the unit's formation and
// from the FormationChanged events.
TEST(FormationOnEntryTest, WoodsAndWalls)
{
    constexpr state::EntityID kUnit = 10;
    struct Case {
        const char* why;
        int32_t from;
        int32_t to; // -1: the neighbour of `from` across the farm wall
        NapoleonicFormation formation;
        bool morphs;
        // Compared with the event's second value. Rows that do not morph have no event to compare,
        // so their 0 is not read.
        int32_t temporary;
    };
    const Case cases[] = {
        {"light woods disorder a line", 11, vdl::test::map::kLightWoods, NapoleonicFormation::Line, true, 0},
        {"a line crossing a farm wall", vdl::test::map::kFarmWall, -1, NapoleonicFormation::Line, true, 1},
        {"a column crossing a farm wall", vdl::test::map::kFarmWall, -1, NapoleonicFormation::Column, true, 1},
        {"a square crossing a farm wall keeps its order", vdl::test::map::kFarmWall, -1, NapoleonicFormation::Square,
            false, 0},
        {"open ground", 20, 21, NapoleonicFormation::Line, false, 0},
    };
    for (const Case& c : cases) {
        // A fresh battle for each case keeps a broken formation or a listener from reaching the
        // next one.
        vdl::test::RulesBattle battle;
        vdl::test::TestForms forms(battle);
        auto& blueprints = forms.blueprints;
        battle.makeSides({1});
        // The wall is on side 1 of the farm wall hex, so -1 becomes the neighbour there. That
        // neighbour is used unchecked, so the hex must have one on that side.
        const int32_t to = c.to >= 0 ? c.to : battle.world->hexAt(c.from)->neighbour(1)->index();
        battle.soldierAt(kUnit, to, 1);
        battle.add<components::NapoleonicDefenceComponent>(kUnit).f = c.formation;
        battle.add<components::MorphableComponent>(kUnit).blueprint = vdl::utils::StringPool::intern("march-unformed");
        battle.add<components::FacingComponent>(kUnit).direction = {1.0f, 0.0f};
        battle.add<components::MoveComponent>(kUnit);
        battle.moves.attachWorld(*battle.world);
        auto& tree = battle.add<components::BehaviourTreeComponent>(kUnit);
        dataByType<PathMoveActionData>(tree, NodeType::PathMove).currentHex = c.from;

        RequestTables requests;
        gamerules::Die die;
        // The services and the context below are built over the same entities, positions and
        // events, so whatever the node does through either shows up in the battle.
        const vdl::test::NodeServiceStandIns standIns{battle.mod(), die, blueprints, battle.entities, battle.positions,
            battle.events, forms.info, battle.combat, battle.moves};
        vdl::test::AbsentSystems absent;
        BehaviourContext context = absent.contextOver(battle.entities, battle.positions, forms.info, battle.combat,
            battle.moves, battle.events, requests);
        context.world = battle.world.get();
        std::vector<scripting::EventData> changes;
        // Listening starts after the set-up, so only events fired from the tick onwards are
        // collected.
        battle.events.addGlobalListener([&](const scripting::EventData& event) {
            if (event.id() == EventTypeId::FormationChanged)
                changes.push_back(event);
        });

        PathMoveAction(0, standIns.services(), false).tick(tree, context, kUnit, 1.0f / 6.0f);
        const auto* defence = battle.entities.getComponent<components::NapoleonicDefenceComponent>(kUnit);
        EXPECT_EQ(defence->f, c.morphs ? NapoleonicFormation::Unformed : c.formation) << c.why;
        // This has to be an assertion because changes[0] is read below. Asking for exactly one
        // event also catches a formation reported broken twice on one entry.
        ASSERT_EQ(changes.size(), c.morphs ? 1u : 0u) << c.why;
        if (c.morphs) {
            EXPECT_EQ(changes[0].unsignedAt(0), kUnit) << c.why;
            EXPECT_EQ(changes[0].signedAt(1), c.temporary) << c.why;
            // The third value is the formation before the change: for the line crossing the wall
            // the event reads 10, 1, Line while the component already says Unformed.
            EXPECT_EQ(changes[0].signedAt(2), static_cast<int32_t>(c.formation)) << c.why;
        }
    }
}

} // namespace
} // namespace behaviours
