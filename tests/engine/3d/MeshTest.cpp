/*
 * Checks which built-in material a request gives and how a mesh passes its texture, blending,
 * colour and lights on to that material and its draw commands. Most mesh tests build a square with
 * a built-in material, draw it through a helper and read the result back from the first pass's
 * program state, the render state block or the queued commands. Lights must be in the scene before
 * the draw call, which gathers them into uniforms. Tests that draw finish by running a frame, so
 * that queued commands are used up while their meshes still exist.
 */
#include "3d/Mesh.h"

#include "3d/Light3D.h"
#include "3d/MeshMaterial.h"
#include "3d/MeshVertexData.h"
#include "Scene3DFixture.h"
#include "renderer/CustomCommand.h"
#include "renderer/Material.h"
#include "renderer/Texture2D.h"
#include "renderer/backend/Texture.h"

namespace ax::testing {
namespace {

using MeshMaterialTest = GpuFixture;

TEST_F(MeshMaterialTest, BuiltInMaterialsByKindAndSkinning) {
  struct Case {
    int kind;
    bool skinned;
    int program;  // -1: no material
  };
  // Skinning can change the program (kind 0: 24 or 20), make no difference (kind 2: 26 both ways)
  // or leave no material at all (kind 1 skinned). Kinds 9 and -1 give null as well, so callers
  // have to be ready for a null result.
  const Case cases[] = {
      {0, false, 24}, {0, true, 20},  {1, false, 25}, {1, true, -1}, {2, false, 26}, {2, true, 26},
      {3, false, -1}, {3, true, -1},  {4, false, 22}, {4, true, 21}, {5, false, 23}, {5, true, 23},
      {6, false, 27}, {6, true, 28},  {7, true, 32},  {8, false, 31}, {9, false, -1}, {-1, true, -1},
  };
  for (const Case& c : cases) {
    // The kinds are plain integers cast to the enum, which lets the table include values that have
    // no material.
    MeshMaterial* material = MeshMaterial::createBuiltInMaterial(static_cast<MeshMaterialKind>(c.kind), c.skinned);
    if (c.program < 0) {
      EXPECT_EQ(material, nullptr) << c.kind << " " << c.skinned;
      continue;
    }
    ASSERT_NE(material, nullptr) << c.kind << " " << c.skinned;
    const backend::ProgramState* state = material->getTechnique()->getPassByIndex(0)->getProgramState();
    EXPECT_EQ(state->getProgram()->getProgramType(), c.program) << c.kind << " " << c.skinned;
    // Every request is a clone of its own.
    EXPECT_NE(MeshMaterial::createBuiltInMaterial(static_cast<MeshMaterialKind>(c.kind), c.skinned), material);
  }
}

class MeshTest : public Scene3DFixture {
protected:
  // The material has to suit the vertices: a lit one when the square has normals, an unlit one
  // when it has none.
  Mesh* meshWithMaterial(bool normals = true) {
    MeshVertexData* data = MeshVertexData::create(squareMesh(1, normals));
    Mesh* mesh = Mesh::create("square", data->getMeshIndexDataByIndex(0), nullptr);
    mesh->setMaterial(MeshMaterial::createBuiltInMaterial(
        normals ? MeshMaterialKind::diffuseColored : MeshMaterialKind::unlitColored, false));
    return mesh;
  }
  // Gives the state that the mesh's own material draws with, so uniforms and textures read from it
  // are those the mesh has set. The mesh must already have a material.
  const backend::ProgramState* stateOf(Mesh* mesh) {
    return mesh->getMaterial()->getTechnique()->getPassByIndex(0)->getProgramState();
  }
  void draw(Mesh* mesh, const Vec4& colour, bool forceDepthWrite = false) {
    // The 5 is the global order, which the tests compare with the order of the resulting command.
    // The light mask has all bits set, so no light is left out because of its flag.
    mesh->draw(director->getRenderer(), 5.0f, Mat4(), 0, 0xFFFFFFFFu, colour, forceDepthWrite);
  }
  // Returns the light with its own type, so that a test can go on to call setters on it after it
  // has joined the scene.
  template <typename L>
  L* lit(L* light) {
    scene->addChild(light);
    return light;
  }
};

TEST_F(MeshTest, TextureSetBeforeTheMaterialReachesItsPasses) {
  MeshVertexData* data = MeshVertexData::create(squareMesh());
  Mesh* mesh = Mesh::create("square", data->getMeshIndexDataByIndex(0), nullptr);
  EXPECT_EQ(mesh->getTexture(), nullptr);  // no DIFFUSE texture: null, no error
  // The cast picks the texture overload, as a bare nullptr could be ambiguous. Setting null stores
  // the dummy texture, unlike a mesh on which nothing was set, which reports null.
  mesh->setTexture(static_cast<Texture2D*>(nullptr));
  Texture2D* dummy = director->getTextureCache()->getDummyTexture();
  EXPECT_EQ(mesh->getTexture(), dummy);
  // The material arrives after the texture, so the mesh has to remember the texture and apply it
  // to the new passes now.
  mesh->setMaterial(MeshMaterial::createBuiltInMaterial(MeshMaterialKind::diffuseTextured, false));
  const backend::ProgramState* state = stateOf(mesh);
  // Stops the test before begin() is dereferenced on an empty map.
  ASSERT_EQ(state->getFragmentTextureInfos().size(), 1u);
  EXPECT_EQ(state->getFragmentTextureInfos().begin()->second.textures.at(0), static_cast<backend::TextureBackend*>(dummy->getBackendTexture()));
}

TEST_F(MeshTest, BlendingIsSwitchedOnOnlyByBlendsWithoutOne) {
  struct Case {
    backend::BlendFactor src, dst;
    bool switchesOn;
  };
  // One row has ONE as neither factor, one has it as the source and one as the destination. Either
  // position is enough to leave the blend switch as it was.
  const Case cases[] = {
      {backend::BlendFactor::SRC_ALPHA, backend::BlendFactor::ONE_MINUS_SRC_ALPHA, true},
      {backend::BlendFactor::ONE, backend::BlendFactor::ONE_MINUS_SRC_ALPHA, false},
      {backend::BlendFactor::SRC_ALPHA, backend::BlendFactor::ONE, false},
  };
  for (const Case& c : cases) {
    Mesh* mesh = meshWithMaterial();
    RenderStateBlock& block = mesh->getMaterial()->getRenderState().getStateBlock();
    // Starting from off means that an enabled blend afterwards can come from nothing but
    // setBlendFunc().
    block.setBlend(false);
    mesh->setBlendFunc({c.src, c.dst});
    EXPECT_EQ(block._blendEnabled, c.switchesOn) << int(c.src) << " " << int(c.dst);
    // The factors are stored in each case, even where the switch stays off.
    EXPECT_EQ(block._blendFunc, (BlendFunc{c.src, c.dst}));
    EXPECT_TRUE(block._cullFaceEnabled);
  }
}

TEST_F(MeshTest, HalfTransparentColourDrawsAtZeroWithoutDepthWriteUnlessForced) {
  for (const bool forced : {false, true}) {
    Mesh* mesh = meshWithMaterial();
    // An alpha of 0.5 makes the mesh transparent, and the command then gets global order 0 in
    // place of the 5 that the helper passes.
    draw(mesh, Vec4(1, 1, 1, 0.5f), forced);
    const auto& commands = mesh->getMeshCommands("");
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0]->getGlobalOrder(), 0.0f);
    EXPECT_TRUE(commands[0]->isTransparent());
    EXPECT_TRUE(commands[0]->isSkipBatching());
    EXPECT_TRUE(commands[0]->is3D());
    // Transparent drawing turns depth writing off, and the force flag keeps it on; nothing else in
    // the command depends on that flag here.
    EXPECT_EQ(mesh->getMaterial()->getRenderState().getStateBlock()._depthWriteEnabled, forced);
  }
  // The counterpart with alpha 1: the requested order 5 is kept and depth is written without being
  // forced.
  Mesh* opaque = meshWithMaterial();
  draw(opaque, Vec4(1, 1, 1, 1));
  EXPECT_EQ(opaque->getMeshCommands("")[0]->getGlobalOrder(), 5.0f);
  EXPECT_FALSE(opaque->getMeshCommands("")[0]->isTransparent());
  EXPECT_TRUE(opaque->getMaterial()->getRenderState().getStateBlock()._depthWriteEnabled);
  frames(1);  // the queued commands are drawn while their meshes live
}

TEST_F(MeshTest, OnlyTheFirstDirectionalLightAndEveryAmbientLightCount) {
  lit(DirectionLight::create(Vec3(0, 0, -1), Color3B(255, 0, 0)));
  lit(DirectionLight::create(Vec3(1, 0, 0), Color3B(0, 255, 0)));
  // A channel of 51 is 51 / 255 = 0.2, doubled by the intensity to 0.4. The next light adds 0.2 of
  // green, giving the sum (0.4, 0.2, 0) read below.
  lit(AmbientLight::create(Color3B(51, 0, 0)))->setIntensity(2.0f);
  lit(AmbientLight::create(Color3B(0, 51, 0)));
  // Not for this mesh: flag 2 against mask 1, and switched off.
  lit(AmbientLight::create(Color3B(0, 0, 255)))->setLightFlag(2);
  lit(PointLight::create(Vec3(0, 0, 1), Color3B(255, 255, 255), 0.0f))->setEnabled(false);
  Mesh* mesh = meshWithMaterial();
  // Called directly because the helper's full mask would let the blue light in. With mask 1 its
  // flag gives 2 & 1 = 0, so it adds nothing to the blue channel.
  mesh->draw(director->getRenderer(), 0.0f, Mat4(), 0, 1u, Vec4(1, 1, 1, 1), false);
  const Mesh::LightUniformValues& v = mesh->getLightUniformValues();
  // The first light added is the one used: red, pointing along -z. The green one leaves no trace
  // in either value.
  EXPECT_EQ(v.dirColor[0], Vec3(1, 0, 0));
  EXPECT_EQ(v.dirDirection[0], Vec3(0, 0, -1));
  // The switched-off point light does not fill its slot, which stays black.
  EXPECT_EQ(v.pointColor[0], Vec3(0, 0, 0));
  const std::vector<float> ambient = uniformFloats(stateOf(mesh), "u_AmbientLightSourceColor", 3);
  ASSERT_EQ(ambient.size(), 3u);
  EXPECT_FLOAT_EQ(ambient[0], 0.4f);
  EXPECT_FLOAT_EQ(ambient[1], 0.2f);
  EXPECT_FLOAT_EQ(ambient[2], 0.0f);
  // The spot direction is reset to a tiny x, not to the zero vector.
  EXPECT_EQ(v.spotDirection[0], Vec3(1.1920929e-07f, 0, 0));
  EXPECT_EQ(uniformFloats(stateOf(mesh), "u_SpotLightSourceDirection", 3), (std::vector<float>{1.1920929e-07f, 0, 0}));
  frames(1);
}

TEST_F(MeshTest, PointAndSpotLightsReachTheirUniforms) {
  // The range of 4 is passed on as its inverse, 1 / 4 = 0.25.
  lit(PointLight::create(Vec3(1, 2, 3), Color3B(255, 255, 255), 4.0f));
  // The direction is given with length 2 and has to arrive with length 1, so its y becomes -1. The
  // outer angle of 0.5 radians arrives as its cosine.
  lit(SpotLight::create(Vec3(0, -2, 0), Vec3(0, 5, 0), Color3B(0, 255, 0), 0.1f, 0.5f, 0.0f));
  Mesh* mesh = meshWithMaterial();
  draw(mesh, Vec4(1, 1, 1, 1));
  const backend::ProgramState* state = stateOf(mesh);
  EXPECT_EQ(uniformFloats(state, "u_PointLightSourcePosition", 3), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(uniformFloats(state, "u_PointLightSourceRangeInverse", 1), (std::vector<float>{0.25f}));
  const std::vector<float> direction = uniformFloats(state, "u_SpotLightSourceDirection", 3);
  ASSERT_EQ(direction.size(), 3u);
  EXPECT_NEAR(direction[1], -1.0f, 1e-6f);
  EXPECT_NEAR(uniformFloats(state, "u_SpotLightSourceOuterAngleCos", 1).at(0), std::cos(0.5f), 1e-6f);
  // A range of 0 writes an infinite inverse, which the shader reads as a light that reaches nothing.
  EXPECT_TRUE(std::isinf(uniformFloats(state, "u_SpotLightSourceRangeInverse", 1).at(0)));
  frames(1);
}

TEST_F(MeshTest, AmbientLightTintsTheColourOfAMeshWithoutNormals) {
  lit(AmbientLight::create(Color3B(255, 128, 0)));
  // A white light that must not show: if it were added, the blue channel checked below would not
  // be 0.
  lit(DirectionLight::create(Vec3(0, 0, -1), Color3B(255, 255, 255)));
  Mesh* mesh = meshWithMaterial(false);
  draw(mesh, Vec4(0.5f, 1.0f, 1.0f, 0.75f));
  // The draw colour is multiplied by the ambient sum (1, 128 / 255, 0): red 0.5 × 1, green 1 × 128
  // / 255, blue 1 × 0. Alpha is not tinted and stays 0.75.
  const std::vector<float> colour = uniformFloats(stateOf(mesh), "u_color", 4);
  ASSERT_EQ(colour.size(), 4u);
  EXPECT_FLOAT_EQ(colour[0], 0.5f);
  EXPECT_FLOAT_EQ(colour[1], 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(colour[2], 0.0f);
  EXPECT_FLOAT_EQ(colour[3], 0.75f);
  frames(1);
}

}  // namespace
}  // namespace ax::testing
