// Model resources: the standing and action frames of a model by the art layout's names, per
// facing, and the durations the rules derive from them.
#include "art/ArtInfo.h"
#include "art/FrameAnimationManager.h"
#include "art/ModelResourceManager.h"
#include "staticmodel/ModelSpec.h"
#include "ArtTestSupport.h"

namespace arttest {
namespace {

// `count` frame names of a folder.
std::vector<std::string> folderFrames(const std::string& folder, int count)
{
    // Numbers below 10 get a leading zero: index 3 of inf/stand/ is named inf/stand/03.png, index
    // 11 inf/stand/11.png.
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(folder + (i < 10 ? "0" : "") + std::to_string(i) + ".png");
    return names;
}

TEST(ModelResourcesTest, StandingAndActionFramesFollowTheArtLayout)
{
    art::ArtInfo info;
    info.addFrameNames(folderFrames("inf/stand/", 6));
    info.addFrameNames(folderFrames("inf/shoot/2/", 9)); // only facing 2 drawn
    info.addFrameNames(folderFrames("inf/shoot/4/", 9));
    // Each melee facing gets its own frame count, 3 for facing 0 up to 8 for facing 5, so a mix-up
    // of facings shows as a wrong count.
    for (int facing = 0; facing < 6; ++facing)
        info.addFrameNames(folderFrames("inf/melee/" + std::to_string(facing) + "/", 3 + facing));
    info.addFrameNames(folderFrames("inf/door/0/", 12));
    art::FrameAnimationManager animations(info);
    art::ModelResourceManager manager(animations);
    staticmodel::ModelSpec spec;
    spec.name = "inf";
    const art::ModelResources* model = manager.getResources(spec);
    ASSERT_NE(model, nullptr);
    // The same spec must give the same record, compared here by address and not by content.
    EXPECT_EQ(manager.getResources(spec), model);
    EXPECT_EQ(&model->spec(), &spec);

    ASSERT_NE(model->getStandingFrames(), nullptr);
    EXPECT_EQ(model->getStandingFrames()->getFrameCount(), 6u);
    struct Case {
        int kind;
        int facing;      // -1: the action's first facing with frames
        size_t frames;   // 0: none
    };
    // Kind 3 finds the shoot folder, 4 melee and 6 door, while 5 and 1 have no frames added. The
    // last row goes outside the valid kinds and facings; its -2 is needed because -1 picks the
    // overload without a facing.
    const Case cases[] = {
        {3, -1, 9}, {3, 2, 9}, {3, 4, 9}, {3, 0, 0}, {3, 5, 0},
        {4, -1, 3}, {4, 0, 3}, {4, 5, 8},
        {6, -1, 12}, {6, 1, 0},
        {5, -1, 0}, {1, -1, 0},
        {-1, 0, 0}, {8, 0, 0}, {3, 6, 0}, {3, -2, 0},
    };
    for (const Case& c : cases) {
        const art::FrameAnimation* frames = c.facing == -1 ? model->getActionFrames(c.kind)
                                                           : model->getActionFrames(c.kind, c.facing);
        EXPECT_EQ(frames ? frames->getFrameCount() : 0u, c.frames) << "kind " << c.kind << " facing " << c.facing;
        // Playback runs at 30 frames a second, so the 9 shoot frames last 0.3 seconds.
        if (frames)
            EXPECT_FLOAT_EQ(frames->getDuration(), static_cast<float>(c.frames) / 30.0f);
    }
}

TEST(ModelResourcesTest, FramesArrivingAfterTheRecordAreFound)
{
    art::ArtInfo info;
    art::FrameAnimationManager animations(info);
    art::ModelResourceManager manager(animations);
    staticmodel::ModelSpec spec;
    spec.name = "tank";
    // The record is taken while no frame name exists, so the empty answer that follows must not
    // stick once names arrive.
    const art::ModelResources* model = manager.getResources(spec);
    EXPECT_EQ(model->getStandingFrames(), nullptr);
    info.addFrameNames(folderFrames("tank/stand/", 12));
    ASSERT_NE(model->getStandingFrames(), nullptr);
    EXPECT_EQ(model->getStandingFrames()->getFrameCount(), 12u);
    // The pointer from before is used again after both calls, so the record has to survive the
    // release and find its frames again after the clear.
    manager.releaseUnusedModelResources(true);
    animations.clear();
    ASSERT_NE(model->getStandingFrames(), nullptr);
    EXPECT_EQ(model->getStandingFrames()->getFrameCount(), 12u);
}

TEST(ModelResourcesTest, WithoutAnimationsAModelHasNoFrames)
{
    // No animation manager is passed here: frame lookups must give null, while the static folder
    // names still work.
    art::ModelResourceManager manager;
    staticmodel::ModelSpec spec;
    spec.name = "inf";
    const art::ModelResources* model = manager.getResources(spec);
    EXPECT_EQ(model->getStandingFrames(), nullptr);
    EXPECT_EQ(model->getActionFrames(3), nullptr);
    EXPECT_EQ(art::ModelResources::actionFolder(3), "shoot");
    EXPECT_EQ(art::ModelResources::actionFolder(8), "");
}

} // namespace
} // namespace arttest
