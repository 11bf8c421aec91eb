// Frame animations and their player: which frame shows when, when the animation ends, and how
// the sprite is turned and squashed onto the map.
#include "art/FrameAnimation.h"
#include "art/FrameAnimationPlayer.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "renderer/Texture2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace art {
namespace {

// Builds four one-pixel frames side by side on a 4 x 1 texture, which the tests below string into
// short animations. The first test asks an animation for frames by time alone. The others add a
// sprite and a mod, start a player on the sprite, step it with update and read the result back
// from the sprite. The frames are plain pointers kept alive by the autorelease pool, so they are
// valid only until TearDown.
class FrameAnimationFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        const uint8_t pixels[16] = {};
        texture = new ax::Texture2D();
        texture->initWithData(pixels, sizeof(pixels), ax::backend::PixelFormat::RGBA8,
            ax::backend::PixelFormat::RGBA8, 4, 1);
        for (int i = 0; i < 4; ++i) {
            frames.push_back(ax::SpriteFrame::createWithTexture(texture, ax::Rect(float(i), 0.0f, 1.0f, 1.0f)));
        }
    }
    void TearDown() override
    {
        // Clearing the pool drops the autoreleased frames; the texture came from new, so its own
        // reference must be released by hand.
        ax::PoolManager::getInstance()->getCurrentPool()->clear();
        texture->release();
    }

    ax::Texture2D* texture = nullptr;
    std::vector<ax::SpriteFrame*> frames;
};

using FrameAnimationTest = FrameAnimationFixture;

TEST_F(FrameAnimationTest, FrameAtTimeCountsThirtiethsAndShowsTheLastOnceMore)
{
    FrameAnimation animation({frames[0], frames[1], frames[2]});
    EXPECT_FLOAT_EQ(animation.getDuration(), 0.1f);
    struct Case {
        float seconds;
        int frame;  // -1: none
    };
    // The index is the time multiplied by 30, rounded down: 0.034 s gives 1.02, so frame 1. 0.12 s
    // gives 3.6, index 3, which equals the count and shows frame 2 again, while 0.134 s gives 4.02
    // and shows nothing. The small negative time must not round up to frame 0.
    const Case cases[] = {
        {0.0f, 0}, {0.02f, 0}, {0.034f, 1}, {0.09f, 2}, {0.1f, 2}, {0.12f, 2}, {0.134f, -1}, {5.0f, -1}, {-0.01f, -1},
    };
    for (const Case& c : cases) {
        ax::SpriteFrame* expected = c.frame < 0 ? nullptr : frames[static_cast<size_t>(c.frame)];
        EXPECT_EQ(animation.frameAtTime(c.seconds), expected) << c.seconds;
    }
    // With no frames, index 0 already equals the count, but there is no last frame to repeat, so
    // the result is null.
    EXPECT_EQ(FrameAnimation({}).frameAtTime(0.0f), nullptr);
}

class FrameAnimationPlayerTest : public FrameAnimationFixture {
protected:
    void SetUp() override
    {
        FrameAnimationFixture::SetUp();
        sprite = ax::Sprite::create();
        // create returns an autoreleased sprite; this reference is the test's own and is given
        // back in TearDown.
        sprite->retain();
        // Starting hidden lets a test see that start is what shows the sprite.
        sprite->setVisible(false);
    }
    void TearDown() override
    {
        sprite->release();
        FrameAnimationFixture::TearDown();
    }
    // Where the sprite puts a point of its own, in its parent's space.
    ax::Vec2 placed(const ax::Vec2& local) const
    {
        ax::Vec3 point(local.x, local.y, 0.0f);
        sprite->getNodeToParentTransform().transformPoint(&point);
        return {point.x, point.y};
    }

    vdl::test::ModFixture modFixture;
    ax::Sprite* sprite = nullptr;
};

TEST_F(FrameAnimationPlayerTest, RunsFrameByFrameAndEndsAfterTheLastIsShownTwice)
{
    FrameAnimation animation({frames[0], frames[1]});
    vdl::utils::FrameAnimationPlayer player(modFixture.mod, *sprite);
    EXPECT_FALSE(player.update(ax::Vec2(0, 0), 1.0f, 0.0f));
    EXPECT_EQ(player.getTag(), -1);

    player.start(&animation, 7, false, 0.0f);
    EXPECT_TRUE(sprite->isVisible());
    EXPECT_EQ(player.getTag(), 7);
    // A step of 1/6 advances 1/60 s, two steps to a frame. Between frame boundaries: after 1
    // step frame 0, after 3 frame 1, after 5 (index 2, the frame count) the last frame once
    // more; after 7 (index 3) the animation has ended.
    const int expectedFrames[] = {0, -1, 1, -1, 1};
    for (int expected : expectedFrames) {
        ASSERT_TRUE(player.update(ax::Vec2(10, 20), 1.0f / 6.0f, 0.0f)) << player.getElapsed();
        if (expected >= 0) {
            EXPECT_EQ(sprite->getSpriteFrame(), frames[static_cast<size_t>(expected)]) << player.getElapsed();
        }
    }
    EXPECT_FLOAT_EQ(player.getElapsed(), 5.0f / 60.0f);
    EXPECT_EQ(sprite->getPosition(), ax::Vec2(10, 20));
    player.update(ax::Vec2(10, 20), 1.0f / 6.0f, 0.0f);  // on the boundary of index 3
    // Seven steps make 7/60 s, or 3.5 frames, clearly past the count of 2. The result of step 6 is
    // ignored because it falls on the boundary, and this check holds whether or not the end came
    // there.
    const bool ended = !player.update(ax::Vec2(10, 20), 1.0f / 6.0f, 0.0f);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_FALSE(player.isRunning());
    EXPECT_FALSE(player.update(ax::Vec2(10, 20), 1.0f / 6.0f, 0.0f));
}

TEST_F(FrameAnimationPlayerTest, TurnsAboutTheAnchorAndSquashesLikeTheMap)
{
    const staticmodel::Mod& mod = modFixture.mod;
    const float squash = mod.getPointsPerMapUnit().x / static_cast<float>(mod.getHexSize()[0]);
    ASSERT_GT(squash, 0.0f);
    // With a squash of 1 the height check below could not tell a squashed sprite from a plain one.
    ASSERT_NE(squash, 1.0f);
    FrameAnimation animation({frames[0], frames[1], frames[2], frames[3]});
    struct Case {
        bool fixed;
        float fixedAngle;
        float givenAngle;
        float shownAngle;
    };
    const float quarter = static_cast<float>(M_PI / 2.0);
    // When fixed is set, the angle given to start counts; otherwise the one given to update does.
    // The last three rows pass two different angles, so using the wrong one shows.
    const Case cases[] = {
        {false, 0.0f, 0.0f, 0.0f},
        {false, 0.0f, quarter, quarter},
        {true, quarter, 0.0f, quarter},
        {true, 0.0f, quarter, 0.0f},
    };
    for (const Case& c : cases) {
        vdl::utils::FrameAnimationPlayer player(mod, *sprite);
        player.start(&animation, 1, c.fixed, c.fixedAngle);
        ASSERT_TRUE(player.update(ax::Vec2(100, 50), 1.0f / 6.0f, c.givenAngle));
        const ax::Vec2 anchor = sprite->getAnchorPointInPoints();
        // The anchor stays at the position; a point one unit right of it turns by the angle,
        // then its height shrinks by the squash.
        const ax::Vec2 centre = placed(anchor);
        const ax::Vec2 right = placed(anchor + ax::Vec2(1, 0));
        EXPECT_NEAR(centre.x, 100.0f, 1e-4f);
        EXPECT_NEAR(centre.y, 50.0f, 1e-4f);
        // Angles are in radians, turning from x towards y. For a quarter turn the point lands at
        // (100, 50 + squash). Squashing before turning would leave it a full unit above the
        // centre, so the order matters.
        EXPECT_NEAR(right.x - centre.x, std::cos(c.shownAngle), 1e-4f) << c.givenAngle;
        EXPECT_NEAR(right.y - centre.y, squash * std::sin(c.shownAngle), 1e-4f) << c.givenAngle;
    }
}

TEST_F(FrameAnimationPlayerTest, StopHidesAndResets)
{
    FrameAnimation animation({frames[0], frames[1]});
    vdl::utils::FrameAnimationPlayer player(modFixture.mod, *sprite);
    player.start(&animation, 3, false, 0.0f);
    // One step first makes the elapsed time non-zero, so the zero read after stop shows a real
    // reset.
    ASSERT_TRUE(player.update(ax::Vec2(0, 0), 1.0f / 6.0f, 0.0f));
    player.stop();
    EXPECT_FALSE(sprite->isVisible());
    EXPECT_EQ(player.getElapsed(), 0.0f);
    EXPECT_FALSE(player.update(ax::Vec2(0, 0), 1.0f, 0.0f));
}

} // namespace
} // namespace art
