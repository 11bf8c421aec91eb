// The default in-game key bindings: the era decides which rows exist, and the settings screen
// finds rows by their exact label.
#include "gameui/input/InGameKeyBindings.h"

#include "game/components/ComponentCases.h"
#include "game/staticmodel/StaticModelFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace in_game_key_bindings_test {

// The labels keep the order of the bindings, so comparing the vectors checks the order of the rows
// as well as their presence.
std::vector<std::string> labelsOf(const std::vector<gameui::InGameKeyBinding>& bindings)
{
    std::vector<std::string> labels;
    for (const auto& binding : bindings)
        labels.push_back(binding.name);
    return labels;
}

// The unit info row sits in the middle of the list and the facing rows at its end, so the era
// changes both the count and the positions of the rows after "Toggle Combat Analysis".
TEST(InGameKeyBindingsTest, TheEraDecidesTheUnitInfoAndFacingRows)
{
    const std::vector<std::string> common = {"End Turn", "Menu", "Select Next Unit", "Confirm Combat", "Cancel",
        "Toggle Combat Analysis"};
    const std::vector<std::string> tail = {"Mount/Dismount", "Pan Up", "Pan Left", "Pan Down", "Pan Right",
        "Zoom In", "Zoom Out"};
    struct Case {
        const char* era;
        bool facing; // Space and Modern: facing rows, no unit info
    };
    for (const Case& c : {Case{"Napoleonic", false}, Case{"Ancient", false}, Case{"WW2", false},
             Case{"Space", true}, Case{"Modern", true}}) {
        SCOPED_TRACE(c.era);
        vdl::test::ModText text(components::test::minimalModText("1", c.era));
        vdl::test::ModFixture fixture(text.path());
        ASSERT_TRUE(fixture.mod.isBuilt());
        // Six common rows, then unit info where the era has it, then the seven of the tail: 6 + 1
        // + 7 = 14. With facing it is 6 + 7 + 2 = 15.
        std::vector<std::string> expected = common;
        if (!c.facing)
            expected.push_back("Selected Unit Info");
        expected.insert(expected.end(), tail.begin(), tail.end());
        if (c.facing) {
            expected.push_back("Face Anti-Clockwise");
            expected.push_back("Face Clockwise");
        }
        const auto bindings = gameui::defaultInGameKeyBindings(fixture.mod);
        EXPECT_EQ(bindings.size(), c.facing ? 15u : 14u);
        EXPECT_EQ(labelsOf(bindings), expected);
    }
}

TEST(InGameKeyBindingsTest, RecordsCarryTheirKeysCommandsAndPans)
{
    // An era with facing rows is needed here, or the lookup of "Face Anti-Clockwise" would find
    // nothing.
    vdl::test::ModText text(components::test::minimalModText("1", "Modern"));
    vdl::test::ModFixture fixture(text.path());
    const auto bindings = gameui::defaultInGameKeyBindings(fixture.mod);
    // A row acts in one of two ways: through a script command with a pan of 0, or through a pan id
    // from 1 to 4 with an empty command. The ids run up, down, left, right, which is not the order
    // of the rows.
    struct Case {
        const char* label;
        int32_t primary;
        int32_t alternate;
        const char* command;
        int32_t pan;
    };
    const Case cases[] = {
        {"End Turn", 164, 0, "endTurn();", 0},
        {"Toggle Combat Analysis", 126, 0, "toggleSetting(\"combat-analysis-enabled\");", 0},
        {"Pan Up", 146, 28, "", 1},
        {"Pan Left", 124, 26, "", 3},
        {"Pan Down", 142, 29, "", 2},
        {"Pan Right", 127, 27, "", 4},
        {"Zoom Out", 73, 0, "zoomOut();", 0},
        {"Face Anti-Clockwise", 72, 0, "faceSnapping(-60.0);", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const gameui::InGameKeyBinding* binding = gameui::findPairBySecond(bindings, c.label);
        // The pointer is used right below, so a missing label has to end the test here.
        ASSERT_NE(binding, nullptr);
        EXPECT_EQ(binding->primaryDefault, c.primary);
        EXPECT_EQ(binding->alternateDefault, c.alternate);
        EXPECT_EQ(binding->command, c.command);
        EXPECT_EQ(binding->actionId, c.pan);
    }
    // The match is exact: a different case, a trailing space, a mere prefix and an empty label
    // each give a null pointer, so callers must spell the label as the list does and check the
    // result.
    for (const char* near : {"pan up", "Pan Up ", "Pan", ""})
        EXPECT_EQ(gameui::findPairBySecond(bindings, near), nullptr) << '"' << near << '"';
}

} // namespace in_game_key_bindings_test
