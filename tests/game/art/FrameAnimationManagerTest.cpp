// Frame animations by folder name: what the index lists, which frame shows when (on exact frame
// boundaries too), and frames whose textures arrive after the animation was made.
#include "art/ArtInfo.h"
#include "art/FrameAnimationManager.h"
#include "ArtTestSupport.h"

namespace arttest {
namespace {

using FrameAnimationManagerTest = CachedFrames;

TEST_F(FrameAnimationManagerTest, AnimationsAreTheFoldersTheIndexLists)
{
    art::ArtInfo info;
    info.addFrameNames({"fx/smoke/00.png", "fx/smoke/01.png", "fx/smoke/02.png", "fx/flash/00.png"});
    std::vector<ax::SpriteFrame*> smoke;
    for (const char* name : {"fx/smoke/00.png", "fx/smoke/01.png", "fx/smoke/02.png"})
        smoke.push_back(addFrame(name));
    addFrame("fx/flash/00.png");
    addFrame("fx/unlisted/00.png");
    art::FrameAnimationManager animations(info);

    const art::FrameAnimation* animation = animations.get("fx/smoke/");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animations.get("fx/smoke/"), animation);
    EXPECT_EQ(animation->getFrameCount(), 3u);
    EXPECT_FLOAT_EQ(animations.duration("fx/smoke/"), 0.1f);
    EXPECT_FLOAT_EQ(animations.duration("fx/flash/"), 1.0f / 30.0f);
    EXPECT_EQ(animations.get("fx/smoke"), nullptr);
    EXPECT_EQ(animations.get("fx/unlisted/"), nullptr); // in the cache, not in the index
    EXPECT_EQ(animations.get("fx/absent/"), nullptr);
    EXPECT_FLOAT_EQ(animations.duration("fx/absent/"), 0.0f);
    EXPECT_EQ(animations.frameAtTime("fx/absent/", 0.0f), nullptr);

    struct Case {
        float seconds;
        int frame; // -1: none
    };
    const Case cases[] = {
        {0.0f, 0},
        {1.0f / 30.0f, 1},          // exact boundaries, however the caller came to them
        {2.0f / 30.0f, 2},
        {2.0f * (1.0f / 30.0f), 2},
        {static_cast<float>(2.0 / 30.0), 2},
        {1.5f / 30.0f, 1},
        {2.999f / 30.0f, 2},
        {3.0f / 30.0f, 2},          // at the count: the last frame once more
        {3.5f / 30.0f, 2},
        {4.0f / 30.0f, -1},         // beyond it
        {100.0f, -1},
        {-0.001f, -1},              // negative
        {-1.0f / 30.0f, -1},
    };
    for (const Case& c : cases) {
        ax::SpriteFrame* expected = c.frame < 0 ? nullptr : smoke[static_cast<size_t>(c.frame)];
        EXPECT_EQ(animations.frameAtTime("fx/smoke/", c.seconds), expected) << c.seconds * 30.0f << " frames";
    }
}

TEST_F(FrameAnimationManagerTest, FramesNotYetLoadedCountAndArriveLater)
{
    art::ArtInfo info;
    info.addFrameNames({"fx/fire/00.png", "fx/fire/01.png"});
    art::FrameAnimationManager animations(info);
    const art::FrameAnimation* animation = animations.get("fx/fire/");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getFrameCount(), 2u);
    EXPECT_FLOAT_EQ(animation->getDuration(), 2.0f / 30.0f);
    EXPECT_TRUE(animation->hasMissingFrames());
    EXPECT_EQ(animation->frameAtTime(0.0f), nullptr);

    ax::SpriteFrame* second = addFrame("fx/fire/01.png");
    EXPECT_EQ(animations.get("fx/fire/"), animation);
    EXPECT_EQ(animation->frameAtTime(1.0f / 30.0f), second);
    EXPECT_EQ(animation->frameAtTime(2.0f / 30.0f), second); // at the count: the last frame
    EXPECT_TRUE(animation->hasMissingFrames());
    ax::SpriteFrame* first = addFrame("fx/fire/00.png");
    EXPECT_EQ(animation->frameAtTime(0.0f), first);
    EXPECT_FALSE(animation->hasMissingFrames());
    EXPECT_EQ(animation->frameAtTime(3.0f / 30.0f), nullptr);

    animations.clear();
    EXPECT_NE(animations.get("fx/fire/"), nullptr);
}

} // namespace
} // namespace arttest
