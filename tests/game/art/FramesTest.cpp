// The sprite-frame front end: sprites by frame name with the art scale, and what a missing frame
// gives through each way of asking.
#include "art/Frames.h"
#include "2d/Sprite.h"
#include "ArtTestSupport.h"
#include "support/LogCapture.h"

#include <stdexcept>

namespace arttest {
namespace {

using FramesTest = CachedFrames;

TEST_F(FramesTest, SpritesCarryTheArtScaleAndShowTheirFrame)
{
    ax::SpriteFrame* frame = addFrame("ui/button.png");
    const art::Frames frames(*ax::SpriteFrameCache::getInstance(), 1.5f, 2.0f);
    EXPECT_FLOAT_EQ(frames.getScale(), 1.5f);
    EXPECT_FLOAT_EQ(frames.getGeneralScale(), 2.0f);
    EXPECT_FLOAT_EQ(frames.getContentScale(), 1.5f);
    EXPECT_EQ(frames.findFrame("ui/button.png"), frame);
    using Make = ax::Sprite* (*)(const art::Frames&);
    const Make makers[] = {
        [](const art::Frames& f) { return f.createSprite("ui/button.png"); },
        [](const art::Frames& f) { return f.createSpriteQuiet("ui/button.png"); },
        [](const art::Frames& f) { return f.createSpriteOrThrow("ui/button.png"); },
        [](const art::Frames& f) { return f.createSpriteFromFrame(f.findFrame("ui/button.png")); },
    };
    vdl::test::LogCapture log;
    for (const Make make : makers) {
        ax::Sprite* sprite = make(frames);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getSpriteFrame(), frame);
        EXPECT_FLOAT_EQ(sprite->getScaleX(), 1.5f);
        EXPECT_FLOAT_EQ(sprite->getScaleY(), 1.5f);
    }
    ax::Sprite* empty = frames.createEmptySprite();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getSpriteFrame(), nullptr);
    EXPECT_FLOAT_EQ(empty->getScaleX(), 1.5f);
    EXPECT_EQ(log.warnings(), 0);
}

TEST_F(FramesTest, MissingFramesWarnOnlyWhereAsked)
{
    const art::Frames frames(*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f);
    {
        vdl::test::LogCapture log;
        EXPECT_EQ(frames.createSprite("ui/absent.png"), nullptr);
        EXPECT_TRUE(log.has("warning: Missing frame: ui/absent.png"));
        EXPECT_EQ(log.warnings(), 1);
    }
    vdl::test::LogCapture log;
    EXPECT_EQ(frames.createSpriteQuiet("ui/absent.png"), nullptr);
    EXPECT_EQ(frames.createSpriteFromFrame(nullptr), nullptr);
    EXPECT_EQ(frames.findFrame("ui/absent.png"), nullptr);
    try {
        frames.createSpriteOrThrow("ui/absent.png");
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Missing texture ui/absent.png");
    }
    EXPECT_EQ(log.warnings(), 0);
}

// A frame shows at its art set's size in points: the content scale halves a texture's points, the
// art scale doubles them back, for the standard set at every display scale and for the high
// definition set at scale 2; the interface scale plays no part.
TEST_F(FramesTest, TheArtScaleUndoesTheContentScaleForTheSetInUse)
{
    struct Case {
        float contentScale, generalScale, artDensity, artScale;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, 1.0f}, // standard set, scale 1
        {2.0f, 1.0f, 1.0f, 2.0f}, // standard set under high-definition reading on a small window
        {2.0f, 2.0f, 1.0f, 2.0f}, // standard set, large window
        {2.0f, 2.0f, 2.0f, 1.0f}, // high-definition set
        {1.0f, 2.0f, 2.0f, 0.5f}, // high-definition set read as standard
    };
    for (const Case& c : cases) {
        const art::Frames frames(*ax::SpriteFrameCache::getInstance(), c.contentScale, c.generalScale, c.artDensity);
        EXPECT_FLOAT_EQ(frames.getScale(), c.artScale) << c.contentScale << " " << c.generalScale << " " << c.artDensity;
        EXPECT_FLOAT_EQ(frames.getGeneralScale(), c.generalScale);
    }
}

TEST_F(FramesTest, ApplyScaleSetsAndScaleNodeSizeMultiplies)
{
    const art::Frames frames(*ax::SpriteFrameCache::getInstance(), 2.0f, 1.0f);
    ax::Sprite* node = ax::Sprite::create();
    node->setScaleX(3.0f);
    node->setScaleY(0.5f);
    frames.scaleNodeSize(*node);
    EXPECT_FLOAT_EQ(node->getScaleX(), 6.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 1.0f);
    frames.applyScale(*node);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 2.0f);
}

} // namespace
} // namespace arttest
