// A unit's own morph records the state it leaves; morphing back into that form brings the recorded
// state back (where the unit stands and faces now stays) instead of fresh components.
#include "game/behaviours/ActionFixture.h"
#include "game/behaviours/MorphFixture.h"

#include "behaviours/MorphAction.h"
#include "behaviours/SystemServices.h"
#include "components/Blueprint.h"
#include "components/ComponentFactoryDeps.h"
#include "components/ComponentFactorySet.h"
#include "components/HitPointsComponent.h"
#include "components/MorphableComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "utils/StringPool.h"

#include <gtest/gtest.h>

namespace behaviours {
namespace morph_record_test {

using components::NapoleonicFormation;
using vdl::test::ActionBattle;

// Morphs one unit out of its form and back through MorphAction, and checks that the second morph
// brings back what the first one put in the battle's turn records. The unit starts with a
// blueprint and a few components set by hand, so a restored value can be told from one a blueprint
// would give. Between the morphs it is moved and turned, which separates the values that come back
// from those that must stay as they are now. The blueprints have to be in the battle's services
// before the action is built from them.
TEST(MorphRecordTest, MorphingBackRestoresTheRecordedStateWhereTheUnitNowStands)
{
    constexpr state::EntityID kUnit = 10;
    ActionBattle battle;
    vdl::test::TestForms forms(battle);
    auto& blueprints = forms.blueprints;
    battle.nodeServices.use(blueprints);
    battle.useEntityInfo(forms.info);
    state::TurnRecords& records = battle.records;
    const components::Blueprint* line = blueprints.findBlueprint("march-line");
    const components::Blueprint* unformed = blueprints.findBlueprint("march-unformed");
    ASSERT_NE(line, nullptr);
    ASSERT_NE(unformed, nullptr);

    battle.soldierAt(kUnit, 44, 1, 3);
    battle.entities.setBlueprint(kUnit, line);
    auto& defence = battle.add<components::NapoleonicDefenceComponent>(kUnit);
    defence.f = NapoleonicFormation::Line;
    defence.tc = true; // nothing a fresh Line form would bring back
    // The first kOwnTarget morph takes its target from this name, since the call passes no
    // blueprint of its own.
    battle.add<components::MorphableComponent>(kUnit).blueprint = vdl::utils::StringPool::intern("march-unformed");
    battle.add<components::FacingComponent>(kUnit).direction = {1.0f, 0.0f};
    auto& tree = battle.give(kUnit, nullptr);
    const MorphAction morph(0, battle.services(), MorphAction::kOwnTarget);

    vdl::test::LogCapture log;
    ASSERT_EQ(morph.morph(tree, battle.context, kUnit, nullptr, ActionBattle::kStep), NodeResult::Succeeded);
    EXPECT_TRUE(log.contains("Recorded pre-morph state of 10"));
    EXPECT_EQ(battle.entities.getBlueprint(kUnit), unformed);
    EXPECT_EQ(battle.entities.getComponent<components::NapoleonicDefenceComponent>(kUnit)->f, NapoleonicFormation::Unformed);
    EXPECT_EQ(records.preMorphEntity, kUnit);
    // The record names the form left behind, not the one taken. The second morph heads for that
    // same form, which is what makes it a restore.
    EXPECT_EQ(records.preMorphBlueprint, line);

    // It moves and turns, then morphs back.
    battle.entities.getComponent<components::PositionComponent>(kUnit)->position = {3.0f, 2.0f, 0.0f};
    // Position and facing now differ from what they were at the first morph, so a restore that
    // copied them too would leave the unit facing (1, 0) again.
    battle.entities.getComponent<components::FacingComponent>(kUnit)->direction = {0.0f, 1.0f};
    ASSERT_EQ(morph.morph(tree, battle.context, kUnit, nullptr, ActionBattle::kStep), NodeResult::Succeeded);
    EXPECT_TRUE(log.contains("Restored 10 to its pre-morph state (blueprint 'march-line')"));
    EXPECT_EQ(battle.entities.getBlueprint(kUnit), line);
    const auto* restored = battle.entities.getComponent<components::NapoleonicDefenceComponent>(kUnit);
    EXPECT_EQ(restored->f, NapoleonicFormation::Line);
    EXPECT_TRUE(restored->tc);
    EXPECT_EQ(battle.entities.getComponent<components::HitPointsComponent>(kUnit)->c, 3u);
    EXPECT_EQ(battle.where(kUnit).x, 3.0f);
    EXPECT_EQ(battle.entities.getComponent<components::FacingComponent>(kUnit)->direction.y, 1.0f);
    EXPECT_EQ(records.preMorphEntity, kNoEntity) << "the recorded state is used up";
    // A restoring morph fires the event as well, so two calls give two.
    EXPECT_EQ(battle.firedOf(scripting::EventTypeId::Morph).size(), 2u);
}

} // namespace morph_record_test
} // namespace behaviours
