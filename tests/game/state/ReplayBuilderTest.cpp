/*
 * Checks how the "replay" object of a state document is restored into the turn records and the
 * die, and how the writer puts it back. Each test wraps a replay object in a small saved game,
 * loads it through the harness's state builder, then inspects the records, the rewritten text or
 * the error. World and settings live in temporary folders, and each test gets a fresh harness.
 */
#include "state/ReplayBuilder.h"

#include "GameStateHarness.h"
#include "components/ParentLinkComponent.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace state;

namespace {

class ReplayBuilderTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the folder already exists when the world is
    // written into it.
    ReplayBuilderTest() { std::ofstream(folder.file("world.json")) << vdl::test::worldText(3, 3); }

    bool loadReplay(vdl::test::GameStateHarness& into, const std::string& replay)
    {
        // Entity 9 comes after the replay object, so finding it proves that reading resumed at the
        // right place. The required entities go last because two of them take automatic
        // identifiers.
        return into.loadText("{\"originalstate\":\"" + folder.file("state.json") + "\",\"world\":\"world.json\",\"replay\":" +
            replay + ",\"entities\":[9,{}," + vdl::test::kRequiredEntities + "]}", StateLoadMode::SavedGame);
    }
    // The "replay" object of the document the state writer writes (its last member).
    std::string written(const vdl::test::GameStateHarness& from)
    {
        const std::string text = from.writer.documentText("state.json", "world.json", "");
        const std::string key = "\"replay\":";
        const size_t start = text.rfind(key);
        // The extra 1 drops the document's own closing brace: in {"a":1,"replay":{}} the key
        // starts at 7 and is 9 long, so 19 - 7 - 9 - 1 leaves the 2 characters {}. Without the key
        // the whole text comes back, which makes a failed comparison readable.
        return start == std::string::npos ? text : text.substr(start + key.size(), text.size() - start - key.size() - 1);
    }

    vdl::test::TempFolder folder;
    vdl::test::TempFolder settings;
    // Must stay below the settings folder, whose path its initialiser reads.
    vdl::test::GameStateHarness game{settings.path()};
};

TEST_F(ReplayBuilderTest, EveryValueIsRestoredUnchangedAndWrittenBackAlike)
{
    // 2147483650 exceeds the largest signed 32-bit value, so the identifier must be read as
    // unsigned. The repeated 5 and the unsorted order show that the hexes become a set.
    const std::string replay = "{\"lm\":{\"e\":2147483650,\"c\":{\"ParentLink\":4}},\"lr\":1,\"lra\":2,\"lrai\":3,\"lrd\":4,"
                               "\"lrwg\":-6,\"loa\":{\"e\":12,\"hi\":[5,-1,3,5]}}";
    ASSERT_TRUE(loadReplay(game, replay)) << game.lastError;
    EXPECT_TRUE(game.entities.exists(9)) << "the document goes on after the replay object";
    const state::TurnRecords& r = game.records;
    EXPECT_EQ(r.preMorphEntity, 2147483650u);
    const auto* link = static_cast<const components::ParentLinkComponent*>(r.preMorphComponent(components::ComponentType::ParentLink));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->parent, 4u);
    EXPECT_EQ(r.rotatedEntity, 1u);
    EXPECT_EQ(r.lastRangedAttack.attacker, 2u);
    EXPECT_EQ(r.lastRangedAttack.firer, 3u);
    EXPECT_EQ(r.lastRangedAttack.target, 4u);
    EXPECT_EQ(r.lastRangedAttack.weaponGroup, -6);
    EXPECT_EQ(r.followUpEntity, 12u);
    EXPECT_EQ(r.followUpHexes, (std::set<int32_t>{-1, 3, 5}));

    const std::string text = written(game);
    // Only the hexes differ from the input: [5,-1,3,5] comes back as [-1,3,5], ascending and
    // without the duplicate.
    EXPECT_EQ(text, "{\"lm\":{\"e\":2147483650,\"c\":{\"ParentLink\":4}},\"lr\":1,\"lra\":2,\"lrai\":3,\"lrd\":4,"
                    "\"lrwg\":-6,\"loa\":{\"e\":12,\"hi\":[-1,3,5]}}");
    // A second harness starts with empty records, so equal text here can only come from what the
    // first one wrote.
    vdl::test::GameStateHarness again{settings.path()};
    ASSERT_TRUE(loadReplay(again, text));
    EXPECT_EQ(written(again), text);
}

TEST_F(ReplayBuilderTest, OnlyDiceStateRestoresTheDieAndNothingElse)
{
    ASSERT_TRUE(loadReplay(game, "{\"ds\":\"48271\"}"));
    EXPECT_EQ(game.die.stateText(), "48271");
    EXPECT_EQ(game.records.preMorphEntity, state::TurnRecords::kNone);
    EXPECT_EQ(game.records.rotatedEntity, state::TurnRecords::kNone);
    // An unset weapon group is 0 rather than kNone, since negative groups such as -6 are valid
    // values.
    EXPECT_EQ(game.records.lastRangedAttack.weaponGroup, 0);
    EXPECT_EQ(written(game), "{}") << "a game that is not a network game writes no dice state";
    // Only the roster changes here; the die keeps its state, which is now written.
    game.players.setPlayers({}, {{2, "ann"}}, "g1");
    EXPECT_EQ(written(game), "{\"ds\":\"48271\"}");
}

TEST_F(ReplayBuilderTest, UnknownKeysAreSkippedWithTheirValues)
{
    // The "lr" nested in "x" and the string "lr" under "w" must not be taken for the real key,
    // whose value is 7. An empty "hi" still restores its entity.
    ASSERT_TRUE(loadReplay(game, "{\"x\":{\"lr\":5,\"y\":[1,{\"z\":true}]},\"w\":\"lr\",\"v\":null,\"lr\":7,"
                                 "\"lm\":{\"q\":[1],\"e\":3},\"loa\":{\"e\":1,\"k\":2.5,\"hi\":[]}}"))
        << game.lastError;
    EXPECT_EQ(game.records.rotatedEntity, 7u);
    EXPECT_EQ(game.records.followUpEntity, 1u);
    EXPECT_EQ(game.records.preMorphEntity, state::TurnRecords::kNone) << "an \"lm\" without components restores nothing";
}

TEST_F(ReplayBuilderTest, ResetForgetsEverything)
{
    ASSERT_TRUE(loadReplay(game, "{\"lr\":1,\"loa\":{\"e\":1,\"hi\":[1]}}"));
    // Resetting the outer state builder has to reach the replay records too.
    game.builder.reset();
    EXPECT_EQ(game.records.rotatedEntity, state::TurnRecords::kNone);
    EXPECT_EQ(game.records.followUpEntity, state::TurnRecords::kNone);
    EXPECT_TRUE(game.records.followUpHexes.empty());
}

TEST_F(ReplayBuilderTest, BadComponentsInsideRememberedEntityFailTheLoad)
{
    vdl::test::LogCapture log;
    // "Nothing" matches no registered component factory, and that one bad name must fail the whole
    // document, with the reason passed up through the reader's message.
    EXPECT_FALSE(loadReplay(game, "{\"lm\":{\"e\":3,\"c\":{\"Nothing\":1}}}"));
    EXPECT_NE(game.lastError.find("Unrecognised factory code 'Nothing'"), std::string::npos) << game.lastError;
}

} // namespace
