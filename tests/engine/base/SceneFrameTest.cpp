// A scene run by the director: a whole frame with layers and two cameras, and the default
// camera following the director's projection. The frame's order is read from the renderer's
// record of the commands it drew.
#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/Camera.h"
#include "base/Director.h"
#include "base/Layer.h"
#include "base/Scene.h"
#include "platform/GLViewImpl.h"
#include "renderer/CustomCommand.h"
#include "renderer/Renderer.h"

namespace {

using ::testing::ElementsAre;

// A node whose one command names the node when the renderer draws it.
class Mark : public ax::Node {
public:
    static Mark* create(std::vector<const Mark*>* drawn, int z, uint16_t cameraMask) {
        auto* mark = new Mark();
        mark->init();
        mark->setLocalZOrder(z);
        mark->setCameraMask(cameraMask, false);
        mark->_command.setBeforeCallback([mark, drawn] { drawn->push_back(mark); });
        mark->autorelease();
        return mark;
    }
    void draw(ax::Renderer* renderer, const ax::Mat4& transform, uint32_t flags) override {
        _command.init(_globalZOrder, transform, flags);
        renderer->addCommand(&_command);
    }
    const ax::CustomCommand* command() const { return &_command; }

private:
    ax::CustomCommand _command;
};

// Equal up to rounding in the last bits (the director builds its matrix by look-at, the
// camera by inverting its own transform).
bool nearlyEqual(const ax::Mat4& a, const ax::Mat4& b) {
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(a.m[i] - b.m[i]) > 1e-5f * (1.0f + std::fabs(b.m[i]))) {
            return false;
        }
    }
    return true;
}

class SceneFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = ax::Director::getInstance();
        director->setOpenGLView(ax::GLViewImpl::createWithRect("test", ax::Rect(0, 0, 480, 320)));
    }
    void TearDown() override { ax::Director::destroyInstance(); }

    ax::Director* director = nullptr;
};

TEST_F(SceneFrameTest, FrameDrawsLayersOncePerCameraInDepthOrder) {
    std::vector<const Mark*> drawn;
    ax::Scene* scene = ax::Scene::create();
    ax::Layer* map = ax::Layer::create();
    ax::Layer* hud = ax::Layer::create();
    scene->addChild(hud, 10);
    scene->addChild(map, 0);
    Mark* ground = Mark::create(&drawn, -1, 1);
    Mark* unit = Mark::create(&drawn, 0, 1);
    Mark* button = Mark::create(&drawn, 0, 2);
    Mark* label = Mark::create(&drawn, 1, 3);
    map->addChild(unit);
    map->addChild(ground);
    hud->addChild(label);
    hud->addChild(button);
    ax::Camera* hudCamera = ax::Camera::createOrthographic(480, 320, -1024, 1024);
    hudCamera->setCameraFlag(ax::CameraFlag::USER1);
    hudCamera->setDepth(1);
    scene->addChild(hudCamera);

    director->runWithScene(scene);
    director->mainLoop(0.016f);

    // The default camera (depth 0) first: map then HUD; then the HUD camera's pass.
    EXPECT_THAT(drawn, ElementsAre(ground, unit, label, button, label));
    // The ground is drawn where the layer and its own position put it.
    EXPECT_EQ(ground->command()->getModelView().m[12], 0.0f);
    EXPECT_EQ(ax::Camera::getVisitingCamera(), nullptr);
}

TEST_F(SceneFrameTest, DefaultCameraFollowsTheDirectorsProjection) {
    ax::Scene* scene = ax::Scene::create();
    scene->retain();
    ax::Camera* other = ax::Camera::createOrthographic(100, 100, -1, 1);
    scene->addChild(other);
    const ax::Mat4 otherProjection = other->getProjectionMatrix();
    EXPECT_EQ(scene->getContentSize(), ax::Size(480, 320));

    director->setProjection(ax::Director::Projection::_2D);
    ax::Mat4 orthographic;
    ax::Mat4::createOrthographicOffCenter(0, 480, 0, 320, -1024, 1024, &orthographic);
    EXPECT_TRUE(scene->getDefaultCamera()->getProjectionMatrix() == orthographic);
    EXPECT_TRUE(scene->getDefaultCamera()->getViewProjectionMatrix() ==
                director->getMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION));

    director->setProjection(ax::Director::Projection::_3D);
    EXPECT_TRUE(nearlyEqual(scene->getDefaultCamera()->getViewProjectionMatrix(),
                            director->getMatrix(ax::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION)));
    EXPECT_EQ(scene->getDefaultCamera()->getType(), ax::Camera::Type::PERSPECTIVE);
    EXPECT_TRUE(other->getProjectionMatrix() == otherProjection);
    scene->release();
}

}  // namespace
