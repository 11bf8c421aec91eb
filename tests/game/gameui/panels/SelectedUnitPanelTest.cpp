// The selected-unit panel's tab choice over the stack of the selected unit's hex (leader, line
// unit, artillery) and the information button's visibility rule with its command.
#include "game/gameui/hud/HudFixture.h"
#include "menuui/UILookup.h"
#include "components/BehaviourTreeComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/QualityComponent.h"
#include "gameui/hud/SelectedUnitInfo.h"
#include "gameui/panels/SelectedUnitPanel.h"

#include <gtest/gtest.h>

namespace selected_unit_panel_test {

using gameui_test::Hud;

// Checks which unit each tab of the selected-unit panel picks, and when the information button
// shows. Stack lays out the named widgets and unit() puts units on a hex. A test then builds the
// panel over the HUD's root, tells it the selected entity, presses tabs by number and compares the
// signals recorded in hud.heard.calls. Units are added before the selection, since the tabs answer
// from the stack of the selected unit's hex.
struct Stack : ::testing::Test {
    Stack()
    {
        hud.add<ax::ui::ImageView>("selectedUnitPanel");
        for (int i = 0; i < 3; ++i) {
            hud.add<ax::ui::Button>("unitTab" + std::to_string(i));
            hud.add<ax::ui::ImageView>("tabIcon" + std::to_string(i));
        }
        hud.add<ax::ui::Button>("selectedUnitInfo");
    }
    // A Napoleonic unit of troop type `troopType` on hex 9 (a leader when `leader`).
    uint32_t unit(uint32_t id, int troopType, bool leader = false, int hex = 9)
    {
        hud.fixture.unit(id, hex, Hud::kBlue);
        hud.fixture.battle.add<components::NapoleonicDefenceComponent>(id).tt =
            static_cast<decltype(components::NapoleonicDefenceComponent::tt)>(troopType);
        hud.fixture.battle.add<components::QualityComponent>(id).l = leader;
        // Marked once the unit has its components, so that a later lookup by hex takes the new
        // unit in.
        hud.fixture.battle.positions.markDirty();
        return id;
    }

    Hud hud;
};

TEST_F(Stack, TheTabsSelectTheRolesOfTheSelectedUnitsHex)
{
    // The ids are out of tab order on purpose: 20 is the line unit, 21 the artillery and 22 the
    // leader, while the tabs run leader, line unit, artillery.
    unit(20, 0);
    unit(21, 1);
    unit(22, 0, true);
    gameui::SelectedUnitPanel panel(hud.root, hud.fixture.battle.positions, hud.heard.signals);
    EXPECT_EQ(panel.tabCount(), 3u);
    EXPECT_FALSE(menuui::findChildButton(hud.root, "selectedUnitInfo")->isVisible());

    // Nothing recorded yet: no tab selects anything.
    panel.selectTab(0);
    EXPECT_TRUE(hud.heard.calls.empty());

    panel.setSelectedEntity(21);
    EXPECT_EQ(panel.hex(), 9);
    const std::vector<std::pair<uint32_t, std::string>> cases{
        {0, "select 22"}, {1, "select 20"}, {2, "select 21"}, {3, "select -1"}, {7, "select -1"}};
    for (const auto& [kind, call] : cases) {
        // Emptied for each case, so the comparison also proves that a tab sends exactly one
        // signal. Kinds 3 and 7 lie past the three tabs and deselect with -1.
        hud.heard.calls.clear();
        panel.selectTab(kind);
        EXPECT_EQ(hud.heard.calls, std::vector<std::string>{call}) << kind;
    }

    panel.setSelectedEntity(0xFFFFFFFFu);
    EXPECT_EQ(panel.hex(), -1);
}

TEST_F(Stack, AStackWithoutArtilleryDeselectsOnTheArtilleryTab)
{
    unit(20, 0);
    unit(22, 0, true);
    gameui::SelectedUnitPanel panel(hud.root, hud.fixture.battle.positions, hud.heard.signals);
    panel.setSelectedEntity(22);
    // The stack has members but none for this role, so a deselection is sent. With no stack at
    // all, as in the next test, nothing is sent.
    panel.selectTab(2);
    EXPECT_EQ(hud.heard.calls, std::vector<std::string>{"select -1"});
}

TEST_F(Stack, AnEmptyHexSelectsNothing)
{
    hud.fixture.battle.unitAt(30, 12, Hud::kBlue); // no behaviour tree or defence: not a stack member
    gameui::SelectedUnitPanel panel(hud.root, hud.fixture.battle.positions, hud.heard.signals);
    panel.setSelectedEntity(30);
    // The hex is recorded although the unit there is no stack member.
    EXPECT_EQ(panel.hex(), 12);
    panel.selectTab(0);
    EXPECT_TRUE(hud.heard.calls.empty());
}

TEST_F(Stack, ResetDropsTheTabs)
{
    gameui::SelectedUnitPanel panel(hud.root, hud.fixture.battle.positions, hud.heard.signals);
    panel.reset();
    EXPECT_EQ(panel.tabCount(), 0u);
    std::set<std::string> sheets;
    gameui::SelectedUnitPanel::addRequiredResources(sheets);
    EXPECT_EQ(sheets, (std::set<std::string>{"core-ingame/core-ingame.plist", "counters/counters.plist"}));
}

TEST(SelectedUnitInfoTest, TheButtonShowsWhileAUnitIsSelectedAndThePlayerTakesPart)
{
    Hud hud;
    gameui::SelectedUnitInfo info(hud.commands, hud.windows);
    ax::ui::Button* button = hud.add<ax::ui::Button>("selectedUnitInfoButton");
    info.setButton(button);
    EXPECT_FALSE(button->isVisible());

    // Selected before the scenario enabled it: hidden until enabled.
    info.setSelectedEntity(4);
    EXPECT_FALSE(button->isVisible());
    // The button needs both a selected unit and the enabled state. Unit 4 was remembered while
    // disabled, so enabling alone is enough to show it.
    info.setEnabled(true);
    EXPECT_TRUE(button->isVisible());
    info.setSelectedEntity(0xFFFFFFFFu);
    EXPECT_FALSE(button->isVisible());

    info.setSelectedEntity(6);
    // The command carries no unit id: the window opens for the unit selected last, here 6.
    gameui_test::run(hud.commands, "selectedUnitInfo();");
    EXPECT_EQ(hud.windows.calls, std::vector<std::string>{"unit info 6"});

    info.clear();
    info.setSelectedEntity(7);
    EXPECT_TRUE(button->isVisible()); // no longer bound: left as it was
}

} // namespace selected_unit_panel_test
