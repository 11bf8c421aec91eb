// Sprite: the quad follows the texture rectangle and the displayed colour.
#include <gtest/gtest.h>

#include "2d/Sprite.h"
#include "engine/base/NodeTestSupport.h"

namespace ax::testing {
namespace {

using SpriteTest = NodeTreeTest;

TEST_F(SpriteTest, QuadFollowsRectAndColour) {
    Sprite* sprite = Sprite::create();
    EXPECT_EQ(sprite->getTextureRect().size, Size(0, 0));
    // The 20 x 10 picture is centred in the 40 x 30 size: left (40 - 20) / 2 = 10, bottom (30 -
    // 10) / 2 = 10, so its corners are (10, 10) and (30, 20).
    sprite->setTextureRect(Rect(0, 0, 20, 10), false, Size(40, 30));
    EXPECT_EQ(sprite->getContentSize(), Size(40, 30));
    // Kept as a reference, so the colour checks below see what the setters changed.
    const SpriteQuad& quad = sprite->getQuad();
    EXPECT_EQ(quad.bl.position.x, 10.0f);
    EXPECT_EQ(quad.bl.position.y, 10.0f);
    EXPECT_EQ(quad.tr.position.x, 30.0f);
    EXPECT_EQ(quad.tr.position.y, 20.0f);
    EXPECT_EQ(quad.tl.position.y, 20.0f);
    sprite->setColor(Color3B(1, 2, 3));
    sprite->setOpacity(4);
    EXPECT_EQ(quad.tl.color, Color4B(1, 2, 3, 4));
    EXPECT_EQ(quad.br.color, Color4B(1, 2, 3, 4));
    EXPECT_TRUE(sprite->isDirty());
}

}  // namespace
}  // namespace ax::testing
