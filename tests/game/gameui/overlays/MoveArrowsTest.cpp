// Move-path arrows: which piece each hex of a path gets, at one common height, and what a path
// without a target or with a gap gets.
#include "gameui/overlays/MoveArrows.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "game/gameui/overlays/OverlayFixture.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "staticmodel/Hex.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace move_arrows_test {

using namespace gameui_test;

// Checks the sprites drawn along a move path. Each piece pairs an arrow with a black outline at
// the same position, but on two different parent nodes. showPath takes the path's hexes and,
// separately, the target beyond it, without which the last hex gets no end piece; namesOf then
// lists the frame chosen for each piece. The tests for missing art take a frame out of the shared
// cache and expect an exception with no pieces left.
std::vector<std::string> namesOf(const gameui::MoveArrows& arrows)
{
    std::vector<std::string> names;
    for (const auto& piece : arrows.pieces())
        names.push_back(piece.name);
    return names;
}

// Row 2 of a 6 x 4 map: hexes 13, 14, 15 side by side, 16 beyond; 14 stands a level higher.
struct Path {
    Path() : o(6, 4, {{14, R"({"e":1})"}}), arrows(o.mod(), *o.layer, *o.other, o.frames, o.shaders) {}
    const staticmodel::Hex* hex(int index) const { return o.battle.world->hexAt(index); }
    // Declared before the arrows, which are constructed from its mod, nodes, frames and shaders.
    Overlays o;
    gameui::MoveArrows arrows;
};

TEST(MoveArrowsTest, AStraightPathTakesTheStartTheStraightAndTheEndPieceAtOneHeight)
{
    Path p;
    ASSERT_EQ(p.hex(13)->sideTowards(*p.hex(14)), 1) << "to the right";
    p.arrows.showPath({p.hex(13), p.hex(14), p.hex(15)}, {{16, p.hex(16)}});
    EXPECT_EQ(namesOf(p.arrows), (std::vector<std::string>{"core-ingame-alpha/arrow3.png",
                                     "core-ingame-alpha/arrow0.png", "core-ingame-alpha/arrow4.png"}));
    ASSERT_EQ(p.arrows.pieces().size(), 3u);
    EXPECT_EQ(p.arrows.pieces()[2].endKind, 2);
    const float meanZ = (p.hex(13)->z() + p.hex(14)->z() + p.hex(15)->z()) / 3.0f;
    // If the heights were equal, the mean would be each hex's own height and the check below could
    // not tell the two apart.
    ASSERT_NE(p.hex(14)->z(), p.hex(13)->z());
    // All pieces share the mean height: with hexes at 0, 0.6 and 0, each would be raised by 0.2
    // times the height factor. The sum is scaled to points and rounded to whole ones.
    const float y = std::nearbyint(p.o.mod().getPointsPerMapUnit().y *
        (p.hex(13)->centre().y + meanZ * p.o.mod().getHeightFactor()));
    for (const auto& piece : p.arrows.pieces()) {
        EXPECT_FLOAT_EQ(piece.arrow->getPositionY(), y);
        EXPECT_EQ(piece.outline->getPosition(), piece.arrow->getPosition());
        EXPECT_EQ(piece.outline->getParent(), p.o.layer);
        EXPECT_EQ(piece.arrow->getParent(), p.o.other);
        EXPECT_EQ(piece.outline->getColor(), ax::Color3B(0, 0, 0));
    }
    // The outlines and the arrows hang on separate nodes, so hide has to empty both.
    EXPECT_EQ(p.o.layer->getChildrenCount(), 3u);
    p.arrows.hide();
    EXPECT_EQ(p.o.layer->getChildrenCount(), 0u);
    EXPECT_EQ(p.o.other->getChildrenCount(), 0u);
}

TEST(MoveArrowsTest, NoTargetNoEndPieceAndAGapNoMiddlePiece)
{
    Path p;
    p.arrows.showPath({p.hex(13), p.hex(14), p.hex(15)}, {});
    EXPECT_EQ(namesOf(p.arrows),
        (std::vector<std::string>{"core-ingame-alpha/arrow3.png", "core-ingame-alpha/arrow0.png"}));
    p.arrows.showPath({p.hex(13), p.hex(15), p.hex(16)}, {{17, p.hex(17)}});
    // Hex 16 still gets its end piece, since it borders both 15 before it and the target 17 after
    // it.
    EXPECT_EQ(namesOf(p.arrows), (std::vector<std::string>{"core-ingame-alpha/arrow4.png"}))
        << "13 and 15 are not neighbours: neither gets a piece";
    EXPECT_EQ(p.o.layer->getChildrenCount(), 1u) << "the earlier pieces are gone";
}

TEST(MoveArrowsTest, AMissingPieceIsAFatalErrorThatLeavesNothingShown)
{
    Path p;
    // Only the middle piece's frame is taken away. The start and end frames are still there, yet
    // the failure must leave no piece at all.
    ax::SpriteFrameCache::getInstance()->removeSpriteFrameByName("core-ingame-alpha/arrow0.png");
    try {
        p.arrows.showPath({p.hex(13), p.hex(14), p.hex(15)}, {{16, p.hex(16)}});
        // Reached only when showPath does not throw.
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Missing texture core-ingame-alpha/arrow0.png");
    }
    EXPECT_TRUE(p.arrows.pieces().empty());
    EXPECT_EQ(p.o.layer->getChildrenCount(), 0u);
}

TEST(MoveArrowsTest, AMissingOutlineLeavesNoSpriteBehind)
{
    // A piece whose arrow was made but whose outline frame is missing: the arrow made for it goes
    // too. Every sprite holds its frame, so the frame's count tells whether one is left.
    Path p;
    ax::SpriteFrame* arrowFrame = ax::SpriteFrameCache::getInstance()->findFrame("core-ingame-alpha/arrow0.png");
    ASSERT_NE(arrowFrame, nullptr);
    // Sprites waiting in the autorelease pool still hold their frames, so the pool is emptied
    // before each of the two counts; otherwise the comparison could include objects that are about
    // to go.
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
    const uint32_t before = arrowFrame->getReferenceCount();
    // The name ending in "t" is the outline's frame. The arrow's own frame stays in the cache,
    // which also keeps the pointer above valid.
    ax::SpriteFrameCache::getInstance()->removeSpriteFrameByName("core-ingame-alpha/arrow0t.png");
    EXPECT_THROW(p.arrows.showPath({p.hex(13), p.hex(14), p.hex(15)}, {{16, p.hex(16)}}), std::runtime_error);
    ax::PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(arrowFrame->getReferenceCount(), before);
    EXPECT_TRUE(p.arrows.pieces().empty());
}

} // namespace move_arrows_test
