// The battle's view: the sample battle after its first 60 frames (one simulation step a frame),
// drawn by the program's battle display from the generated sample art, matches the picture in the
// repository (tests/data/app/quatre-bras-60-frames.png): the ground, woods, fields, streams, roads,
// the farms and every unit's counter where the seeded battle has put it. Within a small per-pixel
// tolerance: at most one pixel in 200 may differ by more than 6 levels in a channel. Later in the
// battle, a volley's smoke, a gun's fire and a shell's burst show as in their pictures. With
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

struct DrawnBattle {
    BattleResult result;
    int pixelsOff = -1; // by more than 6 levels from the reference; -1: the sizes differ
};

// The sample battle from seed 1 stopped after `steps` steps and drawn at `width` x `height`,
// compared with `reference` (first written from it with VANDREL_UPDATE_REFERENCE set).
DrawnBattle drawSampleBattle(uint64_t steps, int width, int height, const std::string& reference)
{
    vdl::test::TempFolder folder;
    SampleArtSearchPath art;
    BattleOptions options = sampleBattle(1, steps);
    options.screenshotPath = folder.file("view.png");
    options.screen.pixelWidth = width;
    options.screen.pixelHeight = height;
    options.screen.scale = 1.0;
    DrawnBattle drawn{runBattle(options)};
    if (drawn.result.status != 3)
        return drawn;
    if (std::getenv("VANDREL_UPDATE_REFERENCE") != nullptr)
        std::filesystem::copy_file(options.screenshotPath, reference, std::filesystem::copy_options::overwrite_existing);
    drawn.pixelsOff = pixelsOff(options.screenshotPath, reference, 6);
    return drawn;
}

TEST(BattlePictureTest, TheSampleBattleAfterSixtyFramesMatchesTheReferencePicture)
{
    const DrawnBattle drawn = drawSampleBattle(60, 640, 360, kBattlePicture);
    ASSERT_EQ(drawn.result.status, 3) << drawn.result.message;
    EXPECT_EQ(drawn.result.steps, 60u);
    EXPECT_GE(drawn.pixelsOff, 0) << "the pictures have the same size";
    EXPECT_LE(drawn.pixelsOff, 640 * 360 / 200);
}

// The battle's 3D effects as a volley, a gun and a shell play them: the sample battle drawn at
// 1024 x 768 at the whole-map zoom, stopped at a step where each shows (the effects advance with the
// steps, so a picture drawn at the end of a headless run shows them at that step's phase), matches
// its picture in the repository (tests/data/app/quatre-bras-<effect>-<step>.png). The effects lie
// over the ground and under the units' counters, as large as a hex or two. Tighter than the first
// picture: at most one pixel in 2,000 may differ by more than 6 levels, fewer than the smallest
// effect covers, so an effect that is missing, moved or at another phase fails.
struct EffectPicture {
    const char* effect;
    uint64_t step;
};

constexpr EffectPicture kEffectPictures[] = {
    {"volley", 250},
    {"gun-flash", 650},
    {"shell-burst", 4482},
};

TEST(BattlePictureTest, TheSampleBattlesVolleyGunAndShellBurstShowAsInTheirPictures)
{
    for (const EffectPicture& picture : kEffectPictures) {
        SCOPED_TRACE(picture.effect);
        const std::string reference = std::string(VANDREL_TEST_SOURCE_DATA) + "app/quatre-bras-" + picture.effect + "-" +
            std::to_string(picture.step) + ".png";
        const DrawnBattle drawn = drawSampleBattle(picture.step, 1024, 768, reference);
        ASSERT_EQ(drawn.result.status, 3) << drawn.result.message;
        EXPECT_GE(drawn.pixelsOff, 0) << "the pictures have the same size";
        EXPECT_LE(drawn.pixelsOff, 1024 * 768 / 2000);
    }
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
