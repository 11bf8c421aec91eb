// The battle's view: the sample battle after its first 60 frames (one simulation step a frame),
// drawn by the program's battle display from the generated sample art, matches the picture in the
// repository (tests/data/app/quatre-bras-60-frames.png): the ground, woods, fields, streams, roads,
// the farms and every unit's counter where the seeded battle has put it. Within a small per-pixel
// tolerance: at most one pixel in 200 may differ by more than 6 levels in a channel. With
// VANDREL_UPDATE_REFERENCE set the view is first written as the picture; look at it before
// committing it.
#include "BattleRun.h"
#include "Startup.h"

#include "2d/SpriteFrameCache.h"
#include "platform/FileUtils.h"
#include "support/PictureCompare.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::string kBattlePicture = std::string(VANDREL_TEST_SOURCE_DATA) + "app/quatre-bras-60-frames.png";

// The sample art is found through the search paths while the test runs, as the program finds it
// beside itself.
class SampleArtSearchPath {
public:
    SampleArtSearchPath() : m_saved(ax::FileUtils::getInstance()->getGivenSearchPaths())
    {
        // Frames other tests of this process left in the cache would stand in for the sample art's.
        ax::SpriteFrameCache::getInstance()->removeSpriteFrames();
        prependSearchPaths({std::string(VANDREL_SAMPLE_ART) + "sd/"});
    }
    ~SampleArtSearchPath()
    {
        ax::FileUtils::getInstance()->setSearchPaths(m_saved);
        ax::SpriteFrameCache::getInstance()->removeSpriteFrames();
    }

private:
    std::vector<std::string> m_saved;
};

// Quatre Bras with every side played hard from `seed`, stopped after `steps` steps.
BattleOptions sampleBattle(uint64_t seed, uint64_t steps)
{
    BattleOptions options;
    options.scenario = "scenarios/quatre-bras";
    options.seed = seed;
    options.allComputerDifficulty = 2;
    options.maxSteps = steps;
    return options;
}

using vdl::test::pixelsOff;

TEST(BattlePictureTest, TheSampleBattleAfterSixtyFramesMatchesTheReferencePicture)
{
    vdl::test::TempFolder folder;
    SampleArtSearchPath art;
    BattleOptions options = sampleBattle(1, 60);
    options.screenshotPath = folder.file("view.png");
    options.screen.pixelWidth = 640;
    options.screen.pixelHeight = 360;
    options.screen.scale = 1.0;
    const BattleResult result = runBattle(options);
    ASSERT_EQ(result.status, 3) << result.message;
    EXPECT_EQ(result.steps, 60u);
    if (std::getenv("VANDREL_UPDATE_REFERENCE") != nullptr)
        std::filesystem::copy_file(options.screenshotPath, kBattlePicture, std::filesystem::copy_options::overwrite_existing);
    EXPECT_LE(pixelsOff(options.screenshotPath, kBattlePicture, 6), 640 * 360 / 200);
    EXPECT_GE(pixelsOff(options.screenshotPath, kBattlePicture, 6), 0) << "the pictures have the same size";
}

// Drawing the battle leaves it as it plays headless: the same hash after every step.
TEST(BattlePictureTest, ABattleThatDrawsItsViewPlaysAsOneThatDoesNot)
{
    vdl::test::TempFolder folder;
    SampleArtSearchPath art;
    BattleOptions options = sampleBattle(3, 900);
    std::vector<uint64_t> headless;
    std::vector<uint64_t> drawn;
    const BattleResult plain = runBattle(options, [&](uint64_t, uint64_t hash) { headless.push_back(hash); });
    options.screenshotPath = folder.file("view.png");
    options.screen.pixelWidth = 64;
    options.screen.pixelHeight = 48;
    const BattleResult viewed = runBattle(options, [&](uint64_t, uint64_t hash) { drawn.push_back(hash); });
    ASSERT_EQ(headless.size(), plain.steps);
    EXPECT_EQ(drawn, headless);
    EXPECT_EQ(viewed.stateHash, plain.stateHash);
}

} // namespace
