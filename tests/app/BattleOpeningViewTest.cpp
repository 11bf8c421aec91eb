// Where the battle screen opens: each sample battle's camera entity of the local side puts the view
// over that side's units, so the player sees and can tap his whole line at once.
#include "BattleScreenFixture.h"

#include "components/CameraComponent.h"
#include "gameui/input/CameraHandler.h"

#include <string>
#include <vector>

namespace battleopening {

using battlescreen::BattleScreenTest;

class BattleOpeningView : public BattleScreenTest {};

// Each scenario is driven through the same steps a player takes: start, wait for the map overlay,
// dismiss the objectives, wait for the playing stage. Only then is the view read, so it is the one
// the player's first turn opens with.
TEST_F(BattleOpeningView, EverySampleBattleOpensOverTheLocalSidesUnits)
{
    for (const char* scenario : {"standard/quatre-bras", "standard/ligny"}) {
        SCOPED_TRACE(scenario);
        run("startGame(\"data/data-packs/core/scenarios/" + std::string(scenario) + "/state.json\");");
        ASSERT_TRUE(runUntil([&] { return windows().isOpen("map-overlay"); }));
        run("objectivesContinue();");
        ASSERT_TRUE(runUntil([&] { return turn().stage == components::TurnCounterStage::Playing; }));
        const uint32_t local = game().players().getLocalPlayer();
        const gameui::CameraHandler& camera = application.windows()->battle().camera();
        // A negative index means no camera entity was found for the viewer, and the visibility
        // checks below would then say nothing about the scenario's own camera.
        ASSERT_GE(camera.cameraEntityForViewer(), 0) << "the scenario's own camera for the local side";
        std::vector<uint32_t> offScreen;
        int units = 0;
        for (const uint32_t id : game().entities().holdersInIdOrder(components::ComponentType::HitPoints)) {
            const auto* allegiance = game().entities().getComponent<components::AllegianceComponent>(id);
            const auto* position = game().entities().getComponent<components::PositionComponent>(id);
            if (allegiance == nullptr || position == nullptr || allegiance->side != local)
                continue;
            ++units;
            // Ids are gathered rather than asserted one by one, so a failure prints all the units
            // left outside at once.
            if (!camera.isPointVisible({position->position.x, position->position.y}))
                offScreen.push_back(id);
        }
        // An empty unit list would also give an empty offScreen, so this keeps the next check from
        // passing on nothing.
        EXPECT_GT(units, 10);
        EXPECT_EQ(offScreen, std::vector<uint32_t>{}) << "local units outside the opening view";
        run("closeGame();");
    }
}

} // namespace battleopening
