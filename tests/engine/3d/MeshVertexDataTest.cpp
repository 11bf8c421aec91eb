#include "3d/MeshVertexData.h"

#include "3d/VertexAttribBinding.h"
#include "Scene3DFixture.h"
#include "renderer/Material.h"
#include "renderer/backend/Buffer.h"
#include "renderer/backend/VertexLayout.h"

namespace ax::testing {
namespace {

using MeshVertexDataTest = GpuFixture;

// The pass of a fresh material over a built-in program.
Pass* passOf(uint32_t program) {
  auto* state = new backend::ProgramState(backend::Program::getBuiltinProgram(program));
  Material* material = Material::createWithProgramState(state);
  state->release();
  return material->getTechnique()->getPassByIndex(0);
}

TEST_F(MeshVertexDataTest, LayoutOffsetsFollowTheAttributesAndKeepRoomForThoseTheProgramLacks) {
  MeshVertexData* data = MeshVertexData::create(squareMesh());
  EXPECT_EQ(data->getSizePerVertex(), 32);
  EXPECT_EQ(data->getVertexBuffer()->getSize(), 4u * 32u);
  MeshIndexData* part = data->getMeshIndexDataByIndex(0);
  EXPECT_EQ(part->getIndexBuffer()->getSize(), 12u);

  struct Case {
    uint32_t program;
    std::vector<std::pair<const char*, size_t>> offsets;
    uint32_t enabled;
  };
  // 22 has a_normal; 24 (position and texture coordinates only) leaves the normal out but its
  // bytes still count, so the texture coordinates stay at 24.
  const Case cases[] = {
      {22, {{"a_position", 0}, {"a_normal", 12}, {"a_texCoord", 24}}, 0b111},
      {24, {{"a_position", 0}, {"a_texCoord", 24}}, 0b101},
  };
  for (const Case& c : cases) {
    Pass* pass = passOf(c.program);
    VertexAttribBinding* binding = VertexAttribBinding::create(part, pass);
    const backend::VertexLayout* layout = pass->getProgramState()->getVertexLayout();
    EXPECT_EQ(layout->getStride(), 32u) << c.program;
    EXPECT_EQ(layout->getAttributes().size(), c.offsets.size()) << c.program;
    for (const auto& [name, offset] : c.offsets) {
      const auto found = layout->getAttributes().find(name);
      ASSERT_NE(found, layout->getAttributes().end()) << c.program << " " << name;
      EXPECT_EQ(found->second.offset, offset) << c.program << " " << name;
    }
    EXPECT_EQ(binding->getEnabledAttributes(), c.enabled) << c.program;
    EXPECT_EQ(binding->hasAttribute(6), c.program == 22) << c.program;
  }
}

TEST_F(MeshVertexDataTest, PartIdsAndBoxes) {
  // Parts without ids have empty ids, and the first of them answers the empty name.
  MeshData unnamed = squareMesh(2);
  MeshVertexData* data = MeshVertexData::create(unnamed);
  ASSERT_EQ(data->getMeshIndexDataCount(), 2u);
  EXPECT_EQ(data->getMeshIndexDataById(""), data->getMeshIndexDataByIndex(0));
  EXPECT_EQ(data->getMeshIndexDataById("none"), nullptr);

  // Two boxes for three parts: all three are computed from the vertices.
  MeshData three = squareMesh(3);
  three.partIds = {"a", "b", "c"};
  three.partBoxes = {AABB(Vec3(-9, -9, -9), Vec3(9, 9, 9)), AABB(Vec3(-9, -9, -9), Vec3(9, 9, 9))};
  MeshVertexData* computed = MeshVertexData::create(three);
  for (const char* id : {"a", "b", "c"}) {
    const AABB& box = computed->getMeshIndexDataById(id)->getAABB();
    EXPECT_EQ(box._min, Vec3(-0.5f, -0.5f, 0.0f)) << id;
    EXPECT_EQ(box._max, Vec3(0.5f, 0.5f, 0.0f)) << id;
  }
  // One box per part: the model's own.
  three.partBoxes.push_back(AABB(Vec3(-9, -9, -9), Vec3(9, 9, 9)));
  EXPECT_EQ(MeshVertexData::create(three)->getMeshIndexDataById("b")->getAABB()._max, Vec3(9, 9, 9));
}

TEST_F(MeshVertexDataTest, OneBindingPerIndexDataAndProgramState) {
  MeshVertexData* data = MeshVertexData::create(squareMesh(2));
  MeshIndexData* first = data->getMeshIndexDataByIndex(0);
  MeshIndexData* second = data->getMeshIndexDataByIndex(1);
  Pass* pass = passOf(22);
  Pass* other = passOf(22);
  VertexAttribBinding* binding = VertexAttribBinding::create(first, pass);
  EXPECT_EQ(VertexAttribBinding::create(first, pass), binding);
  EXPECT_NE(VertexAttribBinding::create(second, pass), binding);
  EXPECT_NE(VertexAttribBinding::create(first, other), binding);

  // A binding leaves the file when it goes, so a later one for the pair is new and alive.
  const size_t live = VertexAttribBinding::liveCount();
  binding->retain();
  PoolManager::getInstance()->getCurrentPool()->clear();
  EXPECT_EQ(VertexAttribBinding::liveCount(), 1u);
  binding->release();
  EXPECT_EQ(VertexAttribBinding::liveCount(), 0u);
  EXPECT_GE(live, 3u);
}

TEST_F(MeshVertexDataTest, ThirtyTwoBitIndicesDrawTheirOwnCount) {
  MeshData mesh = squareMesh();
  IndexArray wide(4);
  for (uint32_t i : {0u, 1u, 2u}) {
    wide.push_back(i);
  }
  mesh.partIndices.push_back(std::move(wide));
  MeshVertexData* data = MeshVertexData::create(mesh);
  EXPECT_EQ(data->getMeshIndexDataByIndex(0)->getIndexFormat(), backend::IndexFormat::U_SHORT);
  EXPECT_EQ(data->getMeshIndexDataByIndex(1)->getIndexFormat(), backend::IndexFormat::U_INT);
  EXPECT_EQ(data->getMeshIndexDataByIndex(1)->getIndexBuffer()->getSize(), 12u);
}

}  // namespace
}  // namespace ax::testing
