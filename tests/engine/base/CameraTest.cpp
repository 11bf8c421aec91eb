// Camera: render order, projections, view-projection and unprojection.
#include <gtest/gtest.h>

#include "base/Camera.h"
#include "base/Scene.h"
#include "engine/base/NodeTestSupport.h"
#include "renderer/CustomCommand.h"
#include "renderer/Renderer.h"

namespace ax::testing {
namespace {

using CameraTest = NodeTreeTest;

TEST_F(CameraTest, NewCameraDefaults) {
    Camera* camera = Camera::create();
    EXPECT_EQ(camera->getCameraFlag(), 1u);
    EXPECT_EQ(camera->getDepth(), 0);
    EXPECT_EQ(camera->getRenderOrder(), 0x7F00);
    camera->setDepth(-128);
    EXPECT_EQ(camera->getRenderOrder(), 0x7F00 - 128);
    camera->setDepth(127);
    EXPECT_EQ(camera->getRenderOrder(), 0x7F00 + 127);
    camera->initDefault();
    EXPECT_EQ(camera->getDepth(), 0);
}

TEST_F(CameraTest, ViewProjectionIsProjectionTimesInverseWorldTransform) {
    Camera* camera = Camera::createOrthographic(200, 100, -1, 1);
    Node* holder = Node::create();
    holder->setPosition(10, 0);
    holder->addChild(camera);
    camera->setPosition(5, 5);
    const Mat4 expected = camera->getProjectionMatrix() * camera->getNodeToWorldTransform().getInversed();
    EXPECT_TRUE(camera->getViewProjectionMatrix() == expected);
    EXPECT_EQ(camera->getViewMatrix().m[12], -15.0f);

    // Moving an ancestor moves the camera's view too.
    holder->setPosition(20, 0);
    EXPECT_EQ(camera->getViewMatrix().m[12], -25.0f);

    Mat4 extra;
    Mat4::createScale(2, 2, 1, &extra);
    const Mat4 projection = camera->getProjectionMatrix();
    camera->setAdditionalProjection(extra);
    EXPECT_TRUE(camera->getProjectionMatrix() == extra * projection);
    EXPECT_TRUE(camera->getViewProjectionMatrix() == extra * projection * camera->getViewMatrix());
}

TEST_F(CameraTest, ApplySetsTheDefaultViewport) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    Camera::setDefaultViewport(Viewport{1, 2, 300, 400});
    Camera* camera = Camera::create();
    camera->apply();
    EXPECT_TRUE(camera->isViewProjectionUpdated());
    // A command drawn afterwards sees the camera's viewport.
    Renderer::Viewport seen;
    CustomCommand command;
    command.setBeforeCallback([&] { seen = renderer->getViewport(); });
    renderer->addCommand(&command);
    renderer->render();
    EXPECT_EQ(seen.x, 1);
    EXPECT_EQ(seen.width, 300);
    EXPECT_EQ(seen.height, 400);
    Camera::setDefaultViewport(Viewport{});
}

TEST_F(CameraTest, CameraOutlivingItsSceneDoesNotReachBack) {
    Camera* camera = Camera::create();
    camera->retain();
    Scene* scene = Scene::create();
    scene->retain();
    scene->addChild(camera);
    scene->onEnter();
    EXPECT_EQ(camera->getRegisteredScene(), scene);
    scene->release();  // destroyed while still running, camera still listed
    drainPool();
    EXPECT_EQ(camera->getRegisteredScene(), nullptr);
    Scene* other = Scene::create();
    other->onEnter();
    other->addChild(camera);
    EXPECT_EQ(camera->getRegisteredScene(), other);
    other->onExit();
    camera->release();
}

}  // namespace
}  // namespace ax::testing
