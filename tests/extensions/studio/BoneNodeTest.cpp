// Bone and skeleton nodes: the bone registry of a skeleton, skins, the draw list that hidden
// bones leave, the one batched draw of all racks, and a skeleton drawn headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "2d/DrawNode.h"
#include "2d/Sprite.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "engine/renderer/ReferencePicture.h"
#include "engine/renderer/RenderFixture.h"
#include "studio/BoneNode.h"

namespace studiotest_bones {

using studio::timeline::BoneNode;
using studio::timeline::SkeletonNode;

// Every test builds its node trees from raw pointers and never retains them, so the autorelease
// pool and the parent nodes are what keep the nodes alive.
class BoneNodeTest : public ax::testing::RenderFixture {
protected:
    // The pool is emptied before the base class tears down, so nodes that only the pool still
    // holds are released while the fixture's own state is in place. Swapping the two calls would
    // let them outlive it.
    void TearDown() override {
        ax::PoolManager::getInstance()->getCurrentPool()->clear();
        RenderFixture::TearDown();
    }

    // The returned bone is autoreleased: it stays valid without a parent until the pool is cleared
    // in TearDown.
    static BoneNode* bone(const char* name) {
        BoneNode* node = BoneNode::create();
        node->setName(name);
        return node;
    }

    // One frame of the node as the picture tests draw it: points of a 128 x 96 view.
    void drawFrame(ax::Node* root, int width = 128, int height = 96) {
        surface.resize(width, height);
        renderer->setViewPort(0, 0, width, height);
        // Scale then shift maps view points to clip space: with a width of 128, x = 64 becomes 64
        // * 2 / 128 - 1 = 0, the centre, and x = 128 becomes 1. The product is shift * scale
        // because the right-hand matrix applies first; reversed, the shift would be scaled too.
        ax::Mat4 scale;
        ax::Mat4::createScale(2.0f / width, 2.0f / height, 1.0f, &scale);
        ax::Mat4 shift;
        ax::Mat4::createTranslation(-1.0f, -1.0f, 0.0f, &shift);
        const ax::Mat4 view = shift * scale;
        // The last argument of visit is the parent flags; 1 is the transform-dirty bit, which
        // makes the nodes work out their transforms against this view.
        frame(ax::Color4F(0.15f, 0.15f, 0.15f, 1.0f), [&] { root->visit(renderer, view, 1); });
    }
};

TEST_F(BoneNodeTest, NewBonesAndSkeletonsHaveTheirDefaults) {
    BoneNode* b = BoneNode::create();
    EXPECT_EQ(b->getRackLength(), 50);
    EXPECT_EQ(b->getRackWidth(), 20);
    EXPECT_EQ(b->getRackColor(), ax::Color4F(1, 1, 1, 1));
    EXPECT_FALSE(b->isRackShown());
    EXPECT_EQ(b->getBlendFunc().src, ax::backend::BlendFactor::SRC_ALPHA);
    EXPECT_EQ(b->getBlendFunc().dst, ax::backend::BlendFactor::ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(b->getRootSkeleton(), nullptr);
    // The kite: tail at the joint, widest a tenth along, tip at the rack's length.
    b->setAnchorPoint({0, 0});
    // With length 50 and width 20 the widest point lies at x = 50 / 10 = 5, half the width off the
    // axis, hence y = -10.
    EXPECT_EQ(b->getRackCorners()[0], ax::Vec2(5, -10));
    EXPECT_EQ(b->getRackCorners()[3], ax::Vec2(50, 0));
    SkeletonNode* s = SkeletonNode::create();
    EXPECT_EQ(s->getRackLength(), 20);
    EXPECT_EQ(s->getRackWidth(), 20);
    // A skeleton is its own root, while the loose bone above has none.
    EXPECT_EQ(s->getRootSkeleton(), s);
}

TEST_F(BoneNodeTest, ASkeletonKnowsEveryBoneOfItsTreeByItsFirstName) {
    SkeletonNode* skeleton = SkeletonNode::create();
    BoneNode* hip = bone("hip");
    skeleton->addChild(hip);
    // A tree built apart joins with all its bones.
    BoneNode* arm = bone("arm");
    BoneNode* hand = bone("hand");
    // The hand is attached before the arm has a skeleton, so joining has to register the whole
    // subtree and not just the node being added.
    arm->addChild(hand);
    hip->addChild(arm);
    EXPECT_EQ(skeleton->getBoneNode("arm"), arm);
    EXPECT_EQ(skeleton->getBoneNode("hand"), hand);
    EXPECT_EQ(hand->getRootSkeleton(), skeleton);
    // A duplicate name doesn't displace the first holder, yet the twin still belongs to the
    // skeleton.
    BoneNode* twin = bone("arm");
    hip->addChild(twin);
    EXPECT_EQ(skeleton->getBoneNode("arm"), arm);
    EXPECT_EQ(twin->getRootSkeleton(), skeleton);
    // Renaming moves the entry only to a free name.
    arm->setName("leg");
    EXPECT_EQ(skeleton->getBoneNode("leg"), arm);
    EXPECT_EQ(skeleton->getBoneNode("arm"), nullptr);
    // "hand" is taken, so the arm stays registered under "leg", its last free name, and removal
    // has to clear that entry.
    arm->setName("hand");
    EXPECT_EQ(skeleton->getBoneNode("leg"), arm);
    EXPECT_EQ(skeleton->getBoneNode("hand"), hand);
    // Removing a bone takes its tree out of the registry; the namesake keeps its own entry.
    hip->removeChild(arm);
    EXPECT_EQ(skeleton->getBoneNode("leg"), nullptr);
    EXPECT_EQ(skeleton->getBoneNode("hand"), nullptr);
    // The pool still holds the removed nodes, so reading the hand here is valid.
    EXPECT_EQ(hand->getRootSkeleton(), nullptr);
    EXPECT_EQ(hip->getChildBones().size(), 1u);
}

TEST_F(BoneNodeTest, SkinsAreShownByNodeOrNameAndTakeTheBonesBlend) {
    BoneNode* b = BoneNode::create();
    std::vector<ax::Sprite*> skins;
    for (const char* name : {"a", "b", "a"}) {
        ax::Sprite* skin = ax::Sprite::create();
        skin->setName(name);
        b->addSkin(skin, false);
        skins.push_back(skin);
    }
    // Showing by name reaches both skins called "a", not just the first match.
    b->showSkin(std::string_view("a"), true);
    EXPECT_TRUE(skins[0]->isVisible());
    EXPECT_FALSE(skins[1]->isVisible());
    EXPECT_TRUE(skins[2]->isVisible());
    EXPECT_EQ(b->getVisibleSkins().size(), 2u);
    // With false the skins already shown stay visible, so the count goes from 2 to 3.
    b->showSkin(skins[1], false);
    EXPECT_EQ(b->getVisibleSkins().size(), 3u);
    const ax::BlendFunc additive{ax::backend::BlendFactor::ONE, ax::backend::BlendFactor::ONE};
    b->setBlendFunc(additive);
    for (ax::Sprite* skin : skins) {
        EXPECT_EQ(skin->getBlendFunc(), additive);
    }
    // Skins are kept in a list of their own and don't count as child bones.
    EXPECT_EQ(b->getChildBones().size(), 0u);
    EXPECT_EQ(b->getSkins().size(), 3u);
}

TEST_F(BoneNodeTest, AThousandRacksAreOneDrawAndHiddenBonesLeaveTheBatch) {
    SkeletonNode* skeleton = SkeletonNode::create();
    // Only the skeleton turns its racks on; the bones keep their default of not shown and are
    // batched all the same.
    skeleton->setRackShown(true);
    std::vector<BoneNode*> bones;
    // Each tenth bone hangs on the skeleton and the next nine hang directly on it: i = 27 goes to
    // bones[20]. That head has already been pushed, so the index is valid.
    for (int i = 0; i < 1000; ++i) {
        BoneNode* b = bone(("bone" + std::to_string(i)).c_str());
        (i % 10 == 0 ? static_cast<BoneNode*>(skeleton) : bones[size_t(i - i % 10)])->addChild(b);
        bones.push_back(b);
    }
    drawFrame(skeleton);
    // Four corners for each of 1000 bones; the skeleton's own rack is not in the count. Each kite
    // is two triangles, so 6 indices, 6000 in all.
    EXPECT_EQ(skeleton->batchedVertexCount(), 4000u);
    EXPECT_EQ(skeleton->batchCommand().getIndexDrawCount(), 6000u);
    // Hiding one chain's head hides its nine sub-bones too.
    bones[0]->setVisible(false);
    drawFrame(skeleton);
    // Ten bones leave the batch, the head and its nine children: 4000 - 10 * 4 = 3960.
    EXPECT_EQ(skeleton->batchedVertexCount(), 3960u);
    // An empty skeleton still draws its star, and an empty batch.
    SkeletonNode* empty = SkeletonNode::create();
    empty->setRackShown(true);
    drawFrame(empty);
    EXPECT_EQ(empty->batchedVertexCount(), 0u);
}

TEST_F(BoneNodeTest, AFiveBoneSkeletonDrawsItsSkinsAndRacks) {
    SkeletonNode* skeleton = SkeletonNode::create();
    skeleton->setPosition({64, 30});
    skeleton->setRackShown(true);
    skeleton->setRackColor(ax::Color4F(1.0f, 0.85f, 0.2f, 1.0f));
    struct Part {
        const char* name;
        const char* parent;
        ax::Vec2 at;
        float rotation;
        float length;
        ax::Color4F skin;
    };
    // Parents must come before their children, because the loop looks each parent up by name in
    // the skeleton; a null parent means the skeleton itself. Positions are in the parent's space:
    // the neck sits at x = 38, the spine's length. Positive rotation is clockwise, so -90 points
    // the spine up, from y = 30 to 68 in the view.
    const Part parts[] = {
        {"spine", nullptr, {0, 0}, -90, 38, {0.3f, 0.5f, 0.9f, 1}},
        {"neck", "spine", {38, 0}, 0, 20, {0.9f, 0.8f, 0.6f, 1}},
        {"left", "spine", {30, 0}, -70, 32, {0.8f, 0.3f, 0.3f, 1}},
        {"right", "spine", {30, 0}, 70, 32, {0.3f, 0.8f, 0.3f, 1}},
        {"tail", nullptr, {0, 0}, 160, 30, {0.7f, 0.4f, 0.9f, 1}},
    };
    for (const Part& part : parts) {
        BoneNode* b = bone(part.name);
        b->setPosition(part.at);
        b->setRotation(part.rotation);
        b->setRackLength(part.length);
        b->setRackWidth(6);
        b->setRackColor(ax::Color4F(1, 1, 1, 0.6f));
        ax::DrawNode* skin = ax::DrawNode::create();
        // The skin stops 2 short of each end of the rack and is 12 high against the rack's 6: for
        // the spine it spans x = 2 to 36.
        skin->drawSolidRect({2, -6}, {part.length - 2, 6}, part.skin);
        b->addSkin(skin, true);
        (part.parent ? skeleton->getBoneNode(part.parent) : static_cast<BoneNode*>(skeleton))->addChild(b);
    }
    drawFrame(skeleton);
    // Five bones of four corners each. The count says nothing about placement, colour or drawing
    // order, which the picture comparison covers.
    EXPECT_EQ(skeleton->batchedVertexCount(), 20u);
    ax::testing::expectMatchesReferencePicture(
        surface, std::string(std::getenv("VANDREL_TEST_DATA")) + "render/studio/skeleton.png");
}

}  // namespace studiotest_bones
