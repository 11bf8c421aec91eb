/*
 * Tests mesh renderers from model file to drawn frame: texture choice, the shared cache of loaded
 * models, how nodes become renderers, and the switch between lit and unlit materials. Most tests
 * create a renderer from a sample model, often a copy in a private folder so that files can be
 * added or deleted around the load. The cache is a singleton keyed by path, so its entries link
 * one renderer's load to the next. Material changes show only after a frame has run.
 */
#include "3d/MeshRenderer.h"

#include "3d/Light3D.h"
#include "3d/Mesh.h"
#include "3d/MeshVertexData.h"
#include "Scene3DFixture.h"
#include "base/DelayTime.h"
#include "renderer/Material.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

#include <filesystem>
#include <fstream>

namespace ax::testing {
namespace {

namespace fs = std::filesystem;

// Adds a folder named after the running test to the scene fixture, so that tests do not share
// model files or the cache keys made from their paths.
class MeshRendererTest : public Scene3DFixture {
protected:
  void SetUp() override {
    Scene3DFixture::SetUp();
    folder = fs::path(::testing::TempDir()) / ("mesh-renderer-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left; a stray image beside a model would
    // change which texture it gets.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override {
    Scene3DFixture::TearDown();
    fs::remove_all(folder);
  }
  // A copy of a sample model in the test's own folder.
  std::string copied(const std::string& sample, const std::string& name) {
    const fs::path to = folder / name;
    fs::copy_file(sampleModel(sample), to, fs::copy_options::overwrite_existing);
    return to.string();
  }
  // Looks only at the first pass of the mesh's technique. The values compared below, 24 and 22,
  // are the ids that MeshProgramsTest lists as unlit and lit textured programs.
  static int programOf(Mesh* mesh) {
    return mesh->getMaterial()->getTechnique()->getPassByIndex(0)->getProgramState()->getProgram()->getProgramType();
  }
  fs::path folder;
};

TEST_F(MeshRendererTest, AModelWithoutTexturesTakesTheImageBesideItOrTheDummy) {
  Texture2D* dummy = director->getTextureCache()->getDummyTexture();
  MeshRenderer* bare = MeshRenderer::create(copied("quad-0.9.m3b", "ship.m3b"));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->getTextureCount(), 0);
  ASSERT_EQ(bare->getMeshCount(), 1u);
  EXPECT_EQ(bare->getMeshByIndex(0)->getTexture(), dummy);

  // The image must be in place before the renderer is created, since it is looked up during
  // creation by the model's own name: boat.m3b takes boat.png. ship.m3b above has no such
  // neighbour and gets the dummy.
  fs::copy_file(testData("render/cube/face0.png"), folder / "boat.png");
  MeshRenderer* textured = MeshRenderer::create(copied("quad-0.9.m3b", "boat.m3b"));
  ASSERT_NE(textured, nullptr);
  Texture2D* texture = textured->getMeshByIndex(0)->getTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_NE(texture, dummy);
  EXPECT_EQ(fs::path(texture->getPath()).filename(), "boat.png");

  // An empty path, or one that is no image, gives every mesh the dummy texture.
  for (const char* path : {"", "nothing-here.png"}) {
    textured->setTexture(path);
    EXPECT_EQ(textured->getMeshByIndex(0)->getTexture(), dummy) << path;
  }
}

TEST_F(MeshRendererTest, ASecondRendererOfACachedPathReadsNoFileAndClonesTheProgramStates) {
  const std::string path = copied("box-0.9.m3b", "box.m3b");
  MeshRenderer* first = MeshRenderer::create(path);
  ASSERT_NE(first, nullptr);
  const size_t entries = MeshRendererCache::getInstance()->size();
  // With the file gone, the second create can succeed only from the cache.
  fs::remove(path);
  MeshRenderer* second = MeshRenderer::create(path);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(MeshRendererCache::getInstance()->size(), entries);
  ASSERT_EQ(second->getMeshCount(), first->getMeshCount());
  for (size_t i = 0; i < first->getMeshCount(); ++i) {
    Mesh* a = first->getMeshByIndex(i);
    Mesh* b = second->getMeshByIndex(i);
    EXPECT_EQ(a->getMeshIndexData(), b->getMeshIndexData()) << i;  // shared GPU data
    const auto* stateA = a->getMaterial()->getTechnique()->getPassByIndex(0)->getProgramState();
    const auto* stateB = b->getMaterial()->getTechnique()->getPassByIndex(0)->getProgramState();
    // Each renderer needs its own program state, or a uniform set for one would show on the other;
    // the program itself stays shared.
    EXPECT_NE(stateA, stateB) << i;
    EXPECT_EQ(stateA->getProgram(), stateB->getProgram()) << i;
  }
  // The same file through another path is an entry of its own; gone, it cannot be loaded.
  EXPECT_EQ(MeshRenderer::create((folder / "." / "box.m3b").string()), nullptr);
  EXPECT_EQ(MeshRendererCache::getInstance()->size(), entries);
}

TEST_F(MeshRendererTest, ATakenCacheKeyKeepsItsEntryAndFreesTheNewData) {
  MeshVertexData* kept = MeshVertexData::create(squareMesh());
  MeshVertexData* offered = MeshVertexData::create(squareMesh());
  kept->retain();
  offered->retain();
  // Builds a cache entry that owns one reference to its vertex data, hence the retain before the
  // pointer is stored.
  auto entry = [](MeshVertexData* data) {
    auto made = std::make_unique<MeshRendererData>();
    data->retain();
    made->vertexDatas.push_back(data);
    made->nodeDatas = std::make_unique<NodeDatas>();
    made->materialDatas = std::make_unique<MaterialDatas>();
    return made;
  };
  MeshRendererCache* cache = MeshRendererCache::getInstance();
  EXPECT_TRUE(cache->addMeshData("model.m3b", entry(kept)));
  EXPECT_FALSE(cache->addMeshData("model.m3b", entry(offered)));
  EXPECT_EQ(cache->getMeshData("model.m3b")->vertexDatas.at(0), kept);
  // Only this test's reference and the pool's remain on the refused data.
  EXPECT_EQ(offered->getReferenceCount(), 2u);
  // The count for kept is one from the pool, one from this test and one from the cache entry. The
  // refused entry was destroyed with its reference, which took offered from 3 back to 2.
  EXPECT_EQ(kept->getReferenceCount(), 3u);
  kept->release();
  offered->release();
}

TEST_F(MeshRendererTest, UnreadableModelsGiveNoRendererAndNoCacheEntry) {
  const fs::path broken = folder / "broken.m3b";
  { std::ofstream(broken) << "not a model"; }
  // The paths fail for different reasons: unreadable content, a file of another kind, a missing
  // file and a name without an extension.
  for (const std::string& path : {broken.string(), sampleModel("quad-0.9.png"), std::string("nothing.m3b"),
                                   std::string("no-dot")}) {
    EXPECT_EQ(MeshRenderer::create(path), nullptr) << path;
  }
  EXPECT_EQ(MeshRendererCache::getInstance()->size(), 0u);
}

TEST_F(MeshRendererTest, OneNodeIsDrawnByTheRendererAndTwoNodesByChildRenderers) {
  // The sample quad: one node at (0, 0, -2).
  MeshRenderer* quad = MeshRenderer::create(sampleModel("quad-0.9.m3b"));
  ASSERT_NE(quad, nullptr);
  EXPECT_EQ(quad->getMeshCount(), 1u);
  // With a single node the renderer takes that node's transform and name for itself instead of
  // adding a child.
  EXPECT_EQ(quad->getPosition3D(), Vec3(0, 0, -2));
  EXPECT_EQ(quad->getName(), "quad");

  MeshDatas meshes;
  meshes.meshDatas.push_back(std::make_unique<MeshData>(squareMesh()));
  MaterialDatas materials;
  NodeDatas nodes;
  oneNodeModel(nodes);
  // The second call appends another node like the first. It is then renamed and moved up by 3, so
  // that it can be found by name and told apart by position.
  oneNodeModel(nodes);
  nodes.nodes[1]->id = "second";
  Mat4::createTranslation(0, 3, 0, &nodes.nodes[1]->transform);
  BuildableRenderer* two = BuildableRenderer::make();
  two->buildFromData(nodes, meshes, materials);
  // With two nodes the parent is only a holder: it has no meshes and stays at the origin, while
  // each child carries one node's mesh and transform.
  EXPECT_EQ(two->getMeshCount(), 0u);
  ASSERT_EQ(two->getChildrenCount(), 2u);
  EXPECT_EQ(two->getPosition3D(), Vec3());
  auto* child = dynamic_cast<MeshRenderer*>(two->getChildByName("second"));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->getPosition3D(), Vec3(0, 3, 0));
  EXPECT_EQ(child->getMeshCount(), 1u);
}

TEST_F(MeshRendererTest, EnabledLightsSwitchTheMeshesToLitMaterialsAndBack) {
  MeshRenderer* box = show(MeshRenderer::create(sampleModel("box-0.9.m3b")));
  ASSERT_NE(box, nullptr);
  // Each change below is followed by a frame, because the renderer picks its materials while it is
  // being drawn and not when a light or mask changes.
  frames(1);
  EXPECT_FALSE(box->materialsUseLight());
  EXPECT_EQ(programOf(box->getMeshByIndex(0)), 24);
  DirectionLight* light = DirectionLight::create(Vec3(0, 0, -1), Color3B(255, 255, 255));
  scene->addChild(light);
  frames(1);
  EXPECT_TRUE(box->materialsUseLight());
  EXPECT_EQ(programOf(box->getMeshByIndex(0)), 22);
  // Another group's light does not count.
  box->setLightMask(2);
  frames(1);
  EXPECT_EQ(programOf(box->getMeshByIndex(0)), 24);
  // The mask goes back first, so that the last check depends on the light's switch alone.
  box->setLightMask(1);
  light->setEnabled(false);
  frames(1);
  EXPECT_FALSE(box->materialsUseLight());
  EXPECT_EQ(programOf(box->getMeshByIndex(0)), 24);
}

TEST_F(MeshRendererTest, EmptyRendererAndActions) {
  MeshRenderer* empty = MeshRenderer::create();
  const Rect box = empty->getBoundingBox();
  EXPECT_EQ(box.origin, Vec2(99999, 99999));
  // With no meshes the box keeps its inverted start, minimum 99999 and maximum -99999, so the
  // width is -99999 - 99999 = -199998. Code that uses the box of an empty renderer must expect a
  // negative size.
  EXPECT_EQ(box.size.width, -199998.0f);
  EXPECT_FALSE(empty->isForceDepthWrite());
  empty->runAction(DelayTime::create(1.0f));
  // Running an action turns forced depth writing on as a side effect.
  EXPECT_TRUE(empty->isForceDepthWrite());
  empty->stopAllActions();
}

}  // namespace
}  // namespace ax::testing
