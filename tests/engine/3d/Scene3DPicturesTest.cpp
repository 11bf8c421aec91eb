// 3D scenes drawn headless through the director with a perspective camera, compared with pictures
// in the repository (tests/data/render/3d/*.png). Set VANDREL_UPDATE_REFERENCE=1 to write them
// anew after a deliberate change, and look at each before committing it.
#include "3d/AttachNode.h"
#include "3d/Light3D.h"
#include "3d/MeshRenderer.h"
#include "3d/Skeleton3D.h"
#include "Scene3DFixture.h"

namespace ax::testing {
namespace {

class Scene3DPicturesTest : public Scene3DFixture {
protected:
  MeshRenderer* model(const std::string& sample, const Vec3& at, float scale = 1.0f) {
    MeshRenderer* renderer = MeshRenderer::create(sampleModel(sample), testData("render/3d/checker.png"));
    EXPECT_NE(renderer, nullptr) << sample;
    renderer->setPosition3D(at);
    renderer->setRotation3D(Vec3());
    renderer->setScale(scale);
    return show(renderer);
  }
  template <typename L>
  L* lit(L* light, int32_t flag) {
    light->setLightFlag(flag);
    scene->addChild(light);
    return light;
  }
};

// Left unlit (its mask meets no light), right under an orange ambient light: a mesh without
// normals takes the ambient colour into its own.
TEST_F(Scene3DPicturesTest, QuadUnlitAndLit) {
  model("quad-0.9.m3b", Vec3(-1.3f, 0, 0))->setLightMask(0);
  model("quad-0.9.m3b", Vec3(1.3f, 0, 0))->setLightMask(1);
  lit(AmbientLight::create(Color3B(255, 160, 64)), 1);
  frames();
  expectPicture("quad-unlit-and-lit");
}

// Three boxes under a dim ambient light: left lit by a point light in front of it, middle by a
// spot light from above, right (facing the camera) by a point light of range 0 in the plane of its
// front face, which reaches nothing: the face shows the ambient light only, never the black of a
// NaN from 0 times an infinite range inverse.
TEST_F(Scene3DPicturesTest, BoxesUnderPointAndSpotLights) {
  const Vec3 places[] = {Vec3(-2.2f, -0.5f, 0), Vec3(0, -0.5f, 0), Vec3(2.2f, -0.5f, 0)};
  for (int i = 0; i < 3; ++i) {
    MeshRenderer* box = model("box-0.9.m3b", places[i], 1.2f);
    box->setRotation3D(i < 2 ? Vec3(25, 35, 0) : Vec3());
    box->setLightMask(1u << i);
  }
  lit(AmbientLight::create(Color3B(60, 60, 60)), 7);
  lit(PointLight::create(Vec3(-2.2f, 0.5f, 2.0f), Color3B(255, 255, 255), 4.0f), 1);
  lit(SpotLight::create(Vec3(0, -1, -0.3f), Vec3(0, 3.0f, 1.0f), Color3B(255, 255, 255), 0.0f, 0.45f, 8.0f), 2);
  // In the plane of the right box's front face, where the distance along z is 0 for the whole face.
  lit(PointLight::create(Vec3(2.2f, -0.5f, 0.6f), Color3B(255, 255, 255), 0.0f), 4);
  frames();
  expectPicture("boxes-point-and-spot");
  // The range-0 box keeps the ambient light (60 of 255 on the texture) wherever it shows.
  const Rgba ambientOnly = pixel(kWidth * 5 / 6 - 2, kHeight / 2 + 6);
  EXPECT_GT(int(ambientOnly.r) + ambientOnly.g + ambientOnly.b, 30) << ambientOnly;
}

// The skinned strip at rest (left) and with its upper bone turned 50 degrees (right); the right
// strip carries a small box on an attach node of the upper bone, which turns with it.
TEST_F(Scene3DPicturesTest, SkinnedStripBentWithAnAttachedBox) {
  model("strip-0.9.m3b", Vec3(-2.0f, -1.5f, 0), 1.2f);
  MeshRenderer* bent = model("strip-0.9.m3b", Vec3(0.5f, -1.5f, 0), 1.2f);
  Bone3D* upper = bent->getSkeleton()->getBoneByName("bone2");
  ASSERT_NE(upper, nullptr);
  Mat4 turn;
  Mat4::createRotation(Vec3(0, 0, 1), 50.0f * 3.14159265f / 180.0f, &turn);
  upper->setLocalMat(upper->getLocalMat() * turn);
  AttachNode* attach = bent->getAttachNode("bone2");
  ASSERT_NE(attach, nullptr);
  MeshRenderer* box = MeshRenderer::create(sampleModel("box-0.9.m3b"), testData("render/3d/checker.png"));
  box->setPosition3D(Vec3(0.5f, 1.0f, 0));
  box->setScale(0.4f);
  attach->addChild(box);
  box->setCameraMask(static_cast<uint16_t>(CameraFlag::USER1), true);
  frames();
  expectPicture("strip-bent-with-attached-box");
}

}  // namespace
}  // namespace ax::testing
