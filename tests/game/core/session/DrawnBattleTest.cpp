// Drawing a battle never changes it: the same seeded battle, once headless and once with the models
// and symbols of its units drawn into a layer, goes through the same state hash at every simulation step.
#include "core/session/Game.h"

#include "2d/SpriteFrameCache.h"
#include "art/ArtInfo.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "base/AutoreleasePool.h"
#include "base/Node.h"
#include "base/PoolManager.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

const char* const kDrawnBattle = "data/data-packs/core/scenarios/standard/quatre-bras/state.json";

// The state hash after each of the battle's first `steps` steps (all sides by the computer, seed 7),
// with its units drawn into `layer` when given.
std::vector<uint64_t> stepHashes(ax::Node* layer, size_t steps)
{
    vdl::test::TempFolder folder;
    vdl::test::ScopedEnvironment documents("VANDREL_DOCUMENTS_DIR", folder.file("Documents/"));
    core::GameOptions options;
    options.settingsFolder = folder.path();
    options.logFilePath = folder.file("gamelog.json");
    options.seed = 7;
    core::Game game(options);
    const art::Frames frames(*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f);
    art::ArtInfo info;
    art::FrameAnimationManager animations(info);
    if (layer != nullptr) {
        game.draw().setDrawing(*layer, frames, game.mod());
        game.symbols().setDrawing(*layer, frames, game.mod(), animations);
    }
    bool started = false;
    game.session().startGame(kDrawnBattle, "", state::StartOptions(), [&](bool ok) { started = ok; });
    EXPECT_TRUE(started);
    game.players().toggleAITest(2);
    game.config().setInt("game-speed", 1);
    std::vector<uint64_t> hashes;
    // A frame may run several steps (a shot hurries the battle along), so the frame that reaches
    // `steps` can run past it: only the first `steps` are compared.
    game.afterStep = [&] {
        if (hashes.size() < steps)
            hashes.push_back(game.stateHash());
    };
    while (started && hashes.size() < steps && game.session().isScenarioLoaded())
        game.frame();
    if (layer != nullptr)
        EXPECT_GT(layer->getChildrenCount(), 20u) << "the units were drawn";
    game.session().closeScenario();
    return hashes;
}

TEST(DrawnBattleTest, EveryStepHashesAsHeadless)
{
    const std::vector<uint64_t> headless = stepHashes(nullptr, 1500);
    ax::Node* layer = ax::Node::create();
    layer->retain();
    const std::vector<uint64_t> drawn = stepHashes(layer, 1500);
    EXPECT_EQ(layer->getChildrenCount(), 0u) << "closing the scenario takes the sprites away";
    layer->release();
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
    ASSERT_EQ(headless.size(), 1500u);
    EXPECT_EQ(drawn, headless);
}

} // namespace
