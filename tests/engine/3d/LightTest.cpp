/*
 * Exercises lights as scene nodes: how a direction becomes a rotation, when a light appears in its
 * scene's list, and which masks it answers to. Entering and leaving the scene drives the list, so
 * those checks add and remove the light through parent nodes. The remaining checks read values
 * straight back from a created light.
 */
#include "3d/Light3D.h"

#include "Scene3DFixture.h"

namespace ax::testing {
namespace {

using LightTest = Scene3DFixture;

TEST_F(LightTest, DirectionTurnsTheNodeAndReadsBack) {
  struct Case {
    Vec3 direction;
    Vec3 rotation;
  };
  // With no rotation a light points along -z. Pointing it along +x takes a turn of -90 degrees
  // about y, and pointing it equally down and forward takes -45 about x. Directions need not have
  // unit length, so both sides are normalized before comparing.
  const Case cases[] = {
      {Vec3(0, 0, -1), Vec3(0, 0, 0)},
      {Vec3(1, 0, 0), Vec3(0, -90, 0)},
      {Vec3(0, -1, -1), Vec3(-45, 0, 0)},
  };
  for (const Case& c : cases) {
    DirectionLight* light = DirectionLight::create(c.direction, Color3B(255, 255, 255));
    const Vec3 rotation = light->getRotation3D();
    EXPECT_NEAR(rotation.x, c.rotation.x, 1e-4f) << c.direction.x << c.direction.y << c.direction.z;
    EXPECT_NEAR(rotation.y, c.rotation.y, 1e-4f);
    Vec3 back = light->getDirectionInWorld();
    back.normalize();
    Vec3 want = c.direction;
    want.normalize();
    EXPECT_NEAR(back.x, want.x, 1e-5f);
    EXPECT_NEAR(back.y, want.y, 1e-5f);
    EXPECT_NEAR(back.z, want.z, 1e-5f);
  }
}

TEST_F(LightTest, ALightStandsInItsScenesListOnceWhileItIsInside) {
  PointLight* light = PointLight::create(Vec3(), Color3B(255, 255, 255), 1.0f);
  // The test holds its own reference because the light moves between parents and is used after
  // being removed from them. The release at the end pairs with this.
  light->retain();
  // Outside any scene: nowhere to be filed.
  Node* loose = Node::create();
  loose->addChild(light);
  loose->onEnter();
  EXPECT_TRUE(scene->getLights().empty());
  loose->onExit();
  loose->removeChild(light);

  content->addChild(light);
  content->removeChild(light);
  content->addChild(light);
  ASSERT_EQ(scene->getLights().size(), 1u);
  EXPECT_EQ(scene->getLights()[0], light);
  // Entering again while filed does not file it twice.
  light->onEnter();
  EXPECT_EQ(scene->getLights().size(), 1u);
  content->removeChild(light);
  EXPECT_TRUE(scene->getLights().empty());
  light->release();
}

// Qualifying needs the light enabled and a common bit between its flag and the mask: 4096 and 1
// share none, and a flag of 0 shares none even with a full mask.
TEST_F(LightTest, QualifyingNeedsTheSwitchAndASharedBit) {
  AmbientLight* light = AmbientLight::create(Color3B(255, 255, 255));
  EXPECT_TRUE(light->qualifiesFor(0xFFFFFFFFu));
  light->setLightFlag(0);
  EXPECT_FALSE(light->qualifiesFor(0xFFFFFFFFu));
  light->setLightFlag(4096);
  EXPECT_FALSE(light->qualifiesFor(1u));
  EXPECT_TRUE(light->qualifiesFor(4096u));
  light->setEnabled(false);
  EXPECT_FALSE(light->qualifiesFor(4096u));
}

TEST_F(LightTest, SpotAnglesKeepTheirCosines) {
  SpotLight* light = SpotLight::create(Vec3(0, 0, -1), Vec3(1, 2, 3), Color3B(10, 20, 30), 0.25f, 0.5f, 7.0f);
  EXPECT_EQ(light->getPosition3D(), Vec3(1, 2, 3));
  // The angles go in as radians, and the getters return their cosines.
  EXPECT_FLOAT_EQ(light->getInnerAngleCos(), std::cos(0.25f));
  EXPECT_FLOAT_EQ(light->getOuterAngleCos(), std::cos(0.5f));
  EXPECT_FLOAT_EQ(light->getRange(), 7.0f);
  EXPECT_EQ(light->getLightType(), LightType::SPOT);
}

}  // namespace
}  // namespace ax::testing
