// The built-in mesh programs as their reflection shows them: each has the inputs its material's
// meshes feed, the light uniforms of every light kind when it is lit, and a bone palette of the
// size the skins write.
#include "3d/MeshSkin.h"
#include "Scene3DFixture.h"

namespace ax::testing {
namespace {

using MeshProgramsTest = GpuFixture;

// Walks a table of built-in program ids and compares each program's reflection with what its row
// expects. Reflection lists only what the program really uses, so an input that is declared but
// unused would be missing too.
TEST_F(MeshProgramsTest, EachProgramHasItsInputsLightsAndPalette) {
  const std::vector<std::string> lights = {
      "u_DirLightSourceColor",          "u_DirLightSourceDirection",    "u_PointLightSourceColor",
      "u_PointLightSourcePosition",     "u_PointLightSourceRangeInverse", "u_SpotLightSourceColor",
      "u_SpotLightSourcePosition",      "u_SpotLightSourceDirection",   "u_SpotLightSourceInnerAngleCos",
      "u_SpotLightSourceOuterAngleCos", "u_SpotLightSourceRangeInverse", "u_AmbientLightSourceColor"};
  struct Case {
    uint32_t id;
    std::vector<std::string> inputs;
    std::vector<std::string> absent;
    bool lit;
    bool skinned;
    bool normalMap;
  };
  // The three flags at the end of a row are lit, skinned and normal-mapped. A new mesh program
  // needs a row here, with the inputs it must not have as well as those it must.
  const Case cases[] = {
      {20, {"a_position", "a_texCoord", "a_blendWeight", "a_blendIndex"}, {"a_normal"}, false, true, false},
      {21, {"a_position", "a_texCoord", "a_normal", "a_blendWeight", "a_blendIndex"}, {"a_tangent"}, true, true, false},
      {22, {"a_position", "a_texCoord", "a_normal"}, {"a_blendIndex"}, true, false, false},
      {23, {"a_position", "a_normal"}, {"a_blendIndex"}, true, false, false},
      {24, {"a_position", "a_texCoord"}, {"a_normal"}, false, false, false},
      {27, {"a_position", "a_texCoord", "a_normal", "a_tangent", "a_binormal"}, {"a_blendIndex"}, true, false, true},
      {28, {"a_position", "a_texCoord", "a_normal", "a_tangent", "a_binormal", "a_blendWeight", "a_blendIndex"}, {},
       true, true, true},
  };
  for (const Case& c : cases) {
    backend::Program* program = backend::Program::getBuiltinProgram(c.id);
    // This has to stop the test, since the program is dereferenced right after.
    ASSERT_NE(program, nullptr) << c.id;
    const auto& inputs = program->getActiveAttributes();
    for (const std::string& name : c.inputs) {
      EXPECT_NE(inputs.find(name), inputs.end()) << c.id << " " << name;
    }
    for (const std::string& name : c.absent) {
      EXPECT_EQ(inputs.find(name), inputs.end()) << c.id << " " << name;
    }
    const auto& fragment = program->getActiveUniformInfos(backend::ShaderStage::FRAGMENT);
    for (const std::string& name : lights) {
      // The comparison works in both directions: a lit program must have all twelve light
      // uniforms, and an unlit one must have none of them.
      EXPECT_EQ(fragment.find(name) != fragment.end(), c.lit) << c.id << " " << name;
    }
    EXPECT_EQ(bool(program->getUniformLocation("u_normalTex")), c.normalMap) << c.id;
    const auto& vertex = program->getActiveUniformInfos(backend::ShaderStage::VERTEX);
    const auto palette = vertex.find("u_matrixPalette");
    // A mismatch must end the test here, because a skinned row goes on to dereference the
    // iterator.
    ASSERT_EQ(palette != vertex.end(), c.skinned) << c.id;
    if (c.skinned) {
      // A bone takes three rows of four floats, 3 * 16 = 48 bytes. The 16384-byte limit below
      // therefore has room for at most 341 bones, less whatever the other vertex uniforms take, so
      // raising kMaxBones is bounded by it.
      EXPECT_EQ(palette->second.size, MeshSkin::kMaxBones * 3 * 16) << c.id;
      // Within one uniform block a GLES 3 device must offer.
      EXPECT_LE(program->getUniformBufferSize(backend::ShaderStage::VERTEX), 16384u) << c.id;
    }
  }
}

}  // namespace
}  // namespace ax::testing
