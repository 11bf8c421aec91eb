// Colour and gradient layers: their set-up and the gradient's corner colours.
#include <gtest/gtest.h>

#include "2d/LayerColor.h"
#include "2d/LayerGradient.h"
#include "engine/base/NodeTestSupport.h"

namespace ax::testing {
namespace {

using LayerGradientTest = NodeTreeTest;

// Checks the layer as created with no arguments, then initialises the same object again with an
// explicit colour and size, so the second half also shows that the window size and the transparent
// black of the first are replaced.
TEST_F(LayerGradientTest, ColourLayerIsAColouredCentredSprite) {
    LayerColor* layer = LayerColor::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(layer->getContentSize(), Director::getInstance()->getWinSize());
    // The rectangle stays 2 x 2 texels while the content size is the window's, so the size on
    // screen does not come from the texture.
    EXPECT_EQ(layer->getTextureRect().size, Size(2, 2));
    EXPECT_EQ(layer->getQuad().tl.color, Color4B(0, 0, 0, 0));

    layer->initWithColor(Color4B(10, 20, 30, 40), 300, 200);
    EXPECT_EQ(layer->getContentSize(), Size(300, 200));
    EXPECT_EQ(layer->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(layer->getOpacity(), 40);
    EXPECT_EQ(layer->getQuad().br.color, Color4B(10, 20, 30, 40));
    // A plain colour layer describes itself as a Sprite, whereas the gradient below uses its own
    // name; -1 is the tag of a node that was given none.
    EXPECT_EQ(layer->description(), "<Sprite | Tag = -1>");
}

TEST_F(LayerGradientTest, DefaultsRunFromTopToBottom) {
    LayerGradient* gradient = LayerGradient::create();
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->getVector(), Vec2(0, -1));
    EXPECT_TRUE(gradient->isCompressedInterpolation());
    // Only the start colour is set, so the black at the bottom edge is the default end colour. The
    // y axis points up, which makes (0, -1) run downwards.
    gradient->setStartColor(Color3B(255, 255, 255));
    // Top edge the start colour, bottom edge the end colour (black).
    EXPECT_EQ(gradient->getQuad().tl.color, Color4B(255, 255, 255, 255));
    EXPECT_EQ(gradient->getQuad().tr.color, Color4B(255, 255, 255, 255));
    EXPECT_EQ(gradient->getQuad().bl.color, Color4B(0, 0, 0, 255));
    EXPECT_EQ(gradient->getQuad().br.color, Color4B(0, 0, 0, 255));
    gradient->setTag(3);
    EXPECT_EQ(gradient->description(), "<LayerGradient | Tag = 3>");
}

TEST_F(LayerGradientTest, CornerColoursAlongAVector) {
    struct Case {
        bool compressed;
        Vec2 vector;
        Color4B left;   // top-left and bottom-left
        Color4B right;  // top-right and bottom-right
    };
    // Red, opaque, to blue, transparent. Without compression each end lies 0.146 inside.
    const Case cases[] = {
        {true, Vec2(1, 0), Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 0)},
        {true, Vec2(7, 0), Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 0)},
        {false, Vec2(1, 0), Color4B(217, 0, 37, 217), Color4B(37, 0, 217, 37)},
    };
    // The 0.146 is (1 - 1/√2) / 2. Uncompressed, the left corners are therefore 14.6% of the way
    // from red to blue: red and alpha 255 * 0.854 = 217, blue 255 * 0.146 = 37, both cut down to
    // whole numbers rather than rounded. The right corners mirror this. Vectors (1, 0) and (7, 0)
    // expect equal colours because only the direction counts, not the length.
    for (const Case& c : cases) {
        LayerGradient* gradient = LayerGradient::create();
        gradient->setStartColor(Color3B(255, 0, 0));
        gradient->setEndColor(Color3B(0, 0, 255));
        gradient->setEndOpacity(0);
        gradient->setCompressedInterpolation(c.compressed);
        gradient->setVector(c.vector);
        const SpriteQuad& quad = gradient->getQuad();
        EXPECT_EQ(quad.tl.color, c.left) << c.compressed;
        EXPECT_EQ(quad.bl.color, c.left) << c.compressed;
        EXPECT_EQ(quad.tr.color, c.right) << c.compressed;
        EXPECT_EQ(quad.br.color, c.right) << c.compressed;
    }
}

TEST_F(LayerGradientTest, ZeroVectorKeepsColoursAndNodeOpacityScalesBothEnds) {
    LayerGradient* gradient = LayerGradient::create();
    gradient->setStartColor(Color3B(255, 255, 255));
    // This has to be a copy: a reference would follow the gradient's own quad, and the comparison
    // after setVector would then hold whatever happened.
    const SpriteQuad before = gradient->getQuad();
    gradient->setVector(Vec2(0, 0));
    EXPECT_EQ(gradient->getQuad().tl.color, before.tl.color);
    EXPECT_EQ(gradient->getQuad().bl.color, before.bl.color);

    // Neither end opacity was changed, so each end is fully opaque by itself and a node opacity of
    // 128 must give an alpha of exactly 128 at both edges.
    gradient->setVector(Vec2(0, -1));
    gradient->setOpacity(128);
    EXPECT_EQ(gradient->getQuad().tl.color.a, 128);
    EXPECT_EQ(gradient->getQuad().bl.color.a, 128);
}

}  // namespace
}  // namespace ax::testing
