/*
 * Builds small skeletons from node trees and checks the bone order, the world matrices and the
 * skinning palette that come out of them. A test describes its tree with the nested helpers, keeps
 * it in the fixture and turns it into a skeleton; bone matrices have to be updated before world
 * matrices or a palette are read. Skeletons and skins come from create() and belong to the
 * autorelease pool, so the tests hold plain pointers and the pool is emptied after each test.
 */
#include "3d/MeshSkin.h"

#include "3d/Bundle3DData.h"
#include "3d/Skeleton3D.h"
#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace ax {
namespace {

Mat4 translation(float x, float y, float z) {
  Mat4 m;
  Mat4::createTranslation(x, y, z, &m);
  return m;
}

using Trees = std::vector<std::unique_ptr<NodeData>>;

// An initialiser list would have to copy its elements, which unique_ptr forbids, so the fold moves
// the nodes in one by one. Argument order becomes list order, which the bone order checks rely on.
template <class... Nodes>
Trees trees(Nodes... nodes) {
  Trees list;
  (list.push_back(std::move(nodes)), ...);
  return list;
}

std::unique_ptr<NodeData> node(const std::string& id, const Mat4& transform, Trees children = {}) {
  auto data = std::make_unique<NodeData>();
  data->id = id;
  data->transform = transform;
  data->children = std::move(children);
  return data;
}

class MeshSkinTest : public ::testing::Test {
protected:
  void TearDown() override { PoolManager::getInstance()->getCurrentPool()->clear(); }
  // hip (1, 0, 0) with child knee (0, 2, 0); a second root "other".
  Skeleton3D* skeleton() {
    // Kept in a member rather than a local, so the trees live as long as the fixture and outlast
    // both this call and the pool clearing in TearDown().
    roots.skeleton = trees(node("hip", translation(1, 0, 0), trees(node("knee", translation(0, 2, 0)))),
                           node("other", translation(0, 0, 5)));
    Skeleton3D* made = Skeleton3D::create(roots.skeleton);
    // Combines the local transforms down the tree; the tests read world matrices and palettes
    // straight after this helper returns.
    made->updateBoneMatrix();
    return made;
  }
  NodeDatas roots;
};

TEST_F(MeshSkinTest, BonesListDescendantsFirstAndWorldMatricesChain) {
  Skeleton3D* bones = skeleton();
  ASSERT_EQ(bones->getBones().size(), 3u);
  EXPECT_EQ(bones->getBones()[0]->getName(), "knee");
  EXPECT_EQ(bones->getBones()[1]->getName(), "hip");
  EXPECT_EQ(bones->getRootBones().size(), 2u);
  Bone3D* knee = bones->getBoneByName("knee");
  EXPECT_EQ(knee->getParentBone(), bones->getBoneByName("hip"));
  // The parent's (1, 0, 0) and the bone's own (0, 2, 0) add up, which shows that the parent's
  // matrix is applied.
  EXPECT_EQ(knee->getWorldMat(), translation(1, 2, 0));
  EXPECT_EQ(bones->getBoneByName("other")->getWorldMat(), translation(0, 0, 5));
  EXPECT_EQ(bones->getBoneByName("ghost"), nullptr);
}

TEST_F(MeshSkinTest, PaletteRowsAreTheFirstThreeRowsOfWorldTimesInverseBindPose) {
  Skeleton3D* bones = skeleton();
  MeshSkin* skin = MeshSkin::create(bones, {"knee"}, {translation(0, -2, 0)});
  const std::vector<Vec4>& palette = skin->getMatrixPalette();
  ASSERT_EQ(palette.size(), 3u);
  // The size is in bytes: three rows of four floats, 3 × 16 = 48 for one bone.
  EXPECT_EQ(skin->getMatrixPaletteSize(), 48u);
  // world (1, 2, 0) × inverse bind (0, -2, 0): a translation by (1, 0, 0).
  EXPECT_EQ(palette[0], Vec4(1, 0, 0, 1));
  EXPECT_EQ(palette[1], Vec4(0, 1, 0, 0));
  EXPECT_EQ(palette[2], Vec4(0, 0, 1, 0));
}

TEST_F(MeshSkinTest, ANameWithoutBoneKeepsItsPlaceWithAnIdentity) {
  Skeleton3D* bones = skeleton();
  // The middle pose is deliberately not an identity: if it leaked into the palette, or shifted
  // onto the next bone, the rows checked below would show a 7.
  const std::vector<Mat4> poses = {translation(-1, 0, 0), translation(7, 7, 7), translation(-1, -2, 0)};
  MeshSkin* skin = MeshSkin::create(bones, {"hip", "ghost", "knee"}, poses);
  ASSERT_EQ(skin->getBones().size(), 3u);
  EXPECT_EQ(skin->getBones()[1], nullptr);
  EXPECT_EQ(skin->getMatrixPaletteSize(), 3u * 48u);
  const std::vector<Vec4>& palette = skin->getMatrixPalette();
  // Every place: its own pose, so hip and knee are at rest (identity) and so is ghost.
  for (size_t row = 0; row < 9; ++row) {
    // Each bone fills three rows, so the remainder names the column that holds the 1. Row 4 is the
    // second row of the second place: 4 % 3 = 1 gives (0, 1, 0, 0).
    const size_t axis = row % 3;
    EXPECT_EQ(palette[row], Vec4(axis == 0, axis == 1, axis == 2, 0)) << row;
  }
  // Knee's pose is the third one, not ghost's.
  EXPECT_EQ(skin->getInvBindPose(bones->getBoneByName("knee")), translation(-1, -2, 0));
  // A bone outside the skin has the identity.
  EXPECT_EQ(skin->getInvBindPose(bones->getBoneByName("other")), Mat4::IDENTITY);
  EXPECT_EQ(skin->getInvBindPose(nullptr), Mat4::IDENTITY);
}

TEST_F(MeshSkinTest, PaletteSizeStaysWithinTheShadersAndALargerSkinDrawsInItsBindPose) {
  Skeleton3D* bones = skeleton();
  struct Case {
    size_t names;
    size_t rows;
    bool moved;
  };
  // The cases are an empty skin, a middling one (40 × 3 = 120 rows), the largest that still moves,
  // and one bone more. The last keeps the row count of the limit instead of growing, and its rows
  // are no longer moved by the bones.
  const Case cases[] = {{0, 0, false}, {40, 120, true}, {MeshSkin::kMaxBones, MeshSkin::kMaxBones * 3, true},
                        {MeshSkin::kMaxBones + 1, MeshSkin::kMaxBones * 3, false}};
  for (const Case& c : cases) {
    // Repeating one bone name is enough to reach any size, because duplicates are not merged: each
    // takes its own place in the palette.
    MeshSkin* skin = MeshSkin::create(bones, std::vector<std::string>(c.names, "knee"),
                                      std::vector<Mat4>(c.names, Mat4::IDENTITY));
    const std::vector<Vec4>& palette = skin->getMatrixPalette();
    ASSERT_EQ(palette.size(), c.rows) << c.names;
    EXPECT_EQ(skin->getMatrixPaletteSize(), c.rows * 16) << c.names;
    // With no names the palette is empty and has no first row to read.
    if (c.rows > 0) {
      // Knee's world translation (1, 2, 0) shows in the first row's w unless the skin is too big.
      EXPECT_EQ(palette[0].w, c.moved ? 1.0f : 0.0f) << c.names;
    }
  }
}

TEST_F(MeshSkinTest, AChildListedTwiceGivesTwoBones) {
  roots.skeleton = trees(node("foot", Mat4(), trees(node("toe", translation(0, 1, 0)), node("toe", translation(0, 3, 0)))));
  // The matrices are not updated here, since the checks need just the structure and the rest pose.
  // Foot and both toes make three bones even though two share a name.
  Skeleton3D* bones = Skeleton3D::create(roots.skeleton);
  EXPECT_EQ(bones->getBones().size(), 3u);
  EXPECT_EQ(bones->getBoneByName("foot")->getChildBones().size(), 2u);
  // The first in list order answers the name.
  EXPECT_EQ(bones->getBoneByName("toe")->getRestPose(), translation(0, 1, 0));
}

}  // namespace
}  // namespace ax
