#include "state/ReplayBuilder.h"

#include "GameStateHarness.h"
#include "components/ParentLinkComponent.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "utils/JsonWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace state;

namespace {

class ReplayBuilderTest : public ::testing::Test {
protected:
    ReplayBuilderTest() { std::ofstream(folder.file("world.json")) << vdl::test::worldText(3, 3); }

    bool loadReplay(vdl::test::GameStateHarness& into, const std::string& replay)
    {
        return into.loadText("{\"originalstate\":\"" + folder.file("state.json") + "\",\"world\":\"world.json\",\"replay\":" +
            replay + ",\"entities\":[9,{}," + vdl::test::kRequiredEntities + "]}", StateLoadMode::SavedGame);
    }
    std::string written(const vdl::test::GameStateHarness& from)
    {
        vdl::utils::JsonWriter writer;
        writer.startObject();
        from.replay.writeState(writer);
        writer.endObject();
        return writer.text();
    }

    vdl::test::TempFolder folder;
    vdl::test::TempFolder settings;
    vdl::test::GameStateHarness game{settings.path()};
};

TEST_F(ReplayBuilderTest, EveryValueIsRestoredUnchangedAndWrittenBackAlike)
{
    const std::string replay = "{\"lm\":{\"e\":2147483650,\"c\":{\"ParentLink\":4}},\"lr\":1,\"lra\":2,\"lrai\":3,\"lrd\":4,"
                               "\"lrwg\":-6,\"loa\":{\"e\":12,\"hi\":[5,-1,3,5]}}";
    ASSERT_TRUE(loadReplay(game, replay)) << game.lastError;
    EXPECT_TRUE(game.entities.exists(9)) << "the document goes on after the replay object";
    const systems::ReplaySystem& r = game.replay;
    EXPECT_EQ(r.rememberedEntity(), 2147483650u);
    const auto* link = static_cast<const components::ParentLinkComponent*>(r.rememberedComponent(components::ComponentType::ParentLink));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->parent, 4u);
    EXPECT_EQ(r.lr(), 1u);
    EXPECT_EQ(r.lra(), 2u);
    EXPECT_EQ(r.lrai(), 3u);
    EXPECT_EQ(r.lrd(), 4u);
    EXPECT_EQ(r.lrwg(), -6);
    EXPECT_EQ(r.loaEntity(), 12u);
    EXPECT_EQ(r.loaHexes(), (std::set<int32_t>{-1, 3, 5}));

    const std::string text = written(game);
    EXPECT_EQ(text, "{\"lm\":{\"e\":2147483650,\"c\":{\"ParentLink\":4}},\"lr\":1,\"lra\":2,\"lrai\":3,\"lrd\":4,"
                    "\"lrwg\":-6,\"loa\":{\"e\":12,\"hi\":[-1,3,5]}}");
    vdl::test::GameStateHarness again{settings.path()};
    ASSERT_TRUE(loadReplay(again, text));
    EXPECT_EQ(written(again), text);
}

TEST_F(ReplayBuilderTest, OnlyDiceStateRestoresTheDieAndNothingElse)
{
    ASSERT_TRUE(loadReplay(game, "{\"ds\":\"48271\"}"));
    EXPECT_EQ(game.die.stateText(), "48271");
    EXPECT_EQ(game.replay.rememberedEntity(), systems::ReplaySystem::kNone);
    EXPECT_EQ(game.replay.lr(), systems::ReplaySystem::kNone);
    EXPECT_EQ(game.replay.lrwg(), 0);
    EXPECT_EQ(written(game), "{}") << "a game that is not a network game writes no dice state";
    game.players.setPlayers({}, {{2, "ann"}}, "g1");
    EXPECT_EQ(written(game), "{\"ds\":\"48271\"}");
}

TEST_F(ReplayBuilderTest, UnknownKeysAreSkippedWithTheirValues)
{
    ASSERT_TRUE(loadReplay(game, "{\"x\":{\"lr\":5,\"y\":[1,{\"z\":true}]},\"w\":\"lr\",\"v\":null,\"lr\":7,"
                                 "\"lm\":{\"q\":[1],\"e\":3},\"loa\":{\"e\":1,\"k\":2.5,\"hi\":[]}}"))
        << game.lastError;
    EXPECT_EQ(game.replay.lr(), 7u);
    EXPECT_EQ(game.replay.loaEntity(), 1u);
    EXPECT_EQ(game.replay.rememberedEntity(), systems::ReplaySystem::kNone) << "an \"lm\" without components restores nothing";
}

TEST_F(ReplayBuilderTest, ResetForgetsEverything)
{
    ASSERT_TRUE(loadReplay(game, "{\"lr\":1,\"loa\":{\"e\":1,\"hi\":[1]}}"));
    game.builder.reset();
    EXPECT_EQ(game.replay.lr(), systems::ReplaySystem::kNone);
    EXPECT_EQ(game.replay.loaEntity(), systems::ReplaySystem::kNone);
    EXPECT_TRUE(game.replay.loaHexes().empty());
}

TEST_F(ReplayBuilderTest, BadComponentsInsideRememberedEntityFailTheLoad)
{
    vdl::test::LogCapture log;
    EXPECT_FALSE(loadReplay(game, "{\"lm\":{\"e\":3,\"c\":{\"Nothing\":1}}}"));
    EXPECT_NE(game.lastError.find("Unrecognised factory code 'Nothing'"), std::string::npos) << game.lastError;
}

} // namespace
