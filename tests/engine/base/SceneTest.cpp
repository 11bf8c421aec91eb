// Scene: cameras in depth order, one render pass per visible camera, the default camera.
// The order of drawing is read from the renderer's record of the commands it drew.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "NodeTestSupport.h"
#include "base/Camera.h"
#include "base/DirectorInstance.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerCustom.h"
#include "base/Layer.h"
#include "base/Scene.h"
#include "renderer/CustomCommand.h"
#include "renderer/Renderer.h"

namespace ax::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A node that queues one custom command per draw; when the renderer draws it, the command
// notes "<node>@<camera>" in the journal.
class DrawProbe : public Node {
public:
    static DrawProbe* create(std::vector<std::string>* journal, std::string_view name, int z = 0,
                             uint16_t cameraMask = 1) {
        auto* probe = new DrawProbe();
        probe->init();
        probe->setName(name);
        probe->setLocalZOrder(z);
        probe->setCameraMask(cameraMask, false);
        probe->_command.setBeforeCallback([probe, journal] {
            const Camera* camera = Camera::getVisitingCamera();
            journal->push_back(std::string(probe->getName()) + "@" + (camera ? std::string(camera->getName()) : "none"));
        });
        probe->autorelease();
        return probe;
    }
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override {
        _command.init(_globalZOrder, transform, flags);
        renderer->addCommand(&_command);
    }

private:
    CustomCommand _command;
};

class SceneRenderTest : public NodeTreeTest {
protected:
    void SetUp() override {
        NodeTreeTest::SetUp();
        renderer = Director::getInstance()->getRenderer();
        scene = Scene::create();
        scene->retain();
        scene->getDefaultCamera()->setName("default");
    }
    void TearDown() override {
        if (scene->isRunning()) {
            scene->onExit();
        }
        scene->release();
        NodeTreeTest::TearDown();
    }
    Camera* addCamera(Node* parent, const char* name, int8_t depth, uint32_t flag) {
        Camera* camera = Camera::create();
        camera->setName(name);
        camera->setDepth(depth);
        camera->setCameraFlag(flag);
        parent->addChild(camera);
        return camera;
    }
    std::vector<std::string> cameraNames() {
        std::vector<std::string> names;
        for (const Camera* camera : scene->getCameras()) {
            names.emplace_back(camera->getName());
        }
        return names;
    }

    Renderer* renderer = nullptr;
    Scene* scene = nullptr;
    std::vector<std::string> journal;
};

TEST_F(SceneRenderTest, LayersAndTwoCamerasRenderInTheSpecifiedOrder) {
    // scene ─ back layer (z -1) ─ b1 (both cameras), b2 (overlay camera only)
    //       ├ front layer (z 1) ─ f0 (z -2, both), f1 (z 0, default only), f2 (z 5, both,
    //       │                      global z -1: drawn first within its pass)
    //       └ overlay camera (depth -1, flag 2)
    Layer* front = Layer::create();
    Layer* back = Layer::create();
    scene->addChild(front, 1);
    scene->addChild(back, -1);
    front->addChild(DrawProbe::create(&journal, "f1", 0, 1));
    front->addChild(DrawProbe::create(&journal, "f2", 5, 3));
    front->addChild(DrawProbe::create(&journal, "f0", -2, 3));
    back->addChild(DrawProbe::create(&journal, "b1", 0, 3));
    back->addChild(DrawProbe::create(&journal, "b2", 0, 2));
    front->getChildByName("f2")->setGlobalZOrder(-1.0f);
    addCamera(scene, "overlay", -1, 2);
    scene->onEnter();

    EXPECT_THAT(cameraNames(), ElementsAre("overlay", "default"));
    scene->render(renderer, Mat4::IDENTITY, nullptr);
    EXPECT_THAT(journal, ElementsAre("f2@overlay", "b1@overlay", "b2@overlay", "f0@overlay",  //
                                     "f2@default", "b1@default", "f0@default", "f1@default"));
    EXPECT_EQ(renderer->getQueuedCommandCount(), 0u);
    EXPECT_EQ(Camera::getVisitingCamera(), nullptr);
}

TEST_F(SceneRenderTest, CamerasSortByDepthThenJoiningOrder) {
    addCamera(scene, "deep", 2, 1);
    addCamera(scene, "shallow", -1, 1);
    addCamera(scene, "tie", 0, 1);
    scene->onEnter();
    EXPECT_THAT(cameraNames(), ElementsAre("shallow", "default", "tie", "deep"));
    EXPECT_EQ(scene->getCameras()[0]->getRenderOrder(), 0x7F00 - 1);

    // A changed depth re-sorts; a camera that leaves the running scene leaves the list.
    static_cast<Camera*>(scene->getChildByName("deep"))->setDepth(-5);
    EXPECT_THAT(cameraNames(), ElementsAre("deep", "shallow", "default", "tie"));
    scene->removeChildByName("shallow");
    EXPECT_THAT(cameraNames(), ElementsAre("deep", "default", "tie"));
}

TEST_F(SceneRenderTest, InvisibleCameraIsSkippedEntirely) {
    scene->addChild(DrawProbe::create(&journal, "p", 0, 3));
    Camera* hidden = addCamera(scene, "hidden", 1, 2);
    hidden->setVisible(false);
    scene->onEnter();
    scene->render(renderer, Mat4::IDENTITY, nullptr);
    EXPECT_THAT(journal, ElementsAre("p@default"));
}

TEST_F(SceneRenderTest, NodeHiddenFromACameraStillLetsItsChildrenDecide) {
    Node* group = Node::create();
    group->setCameraMask(2, false);
    scene->addChild(group);
    group->addChild(DrawProbe::create(&journal, "child", 0, 1));
    scene->onEnter();
    scene->render(renderer, Mat4::IDENTITY, nullptr);
    EXPECT_THAT(journal, ElementsAre("child@default"));
}

TEST_F(SceneRenderTest, CameraInANestedNodeRegistersAndMovesBetweenScenes) {
    Node* holder = Node::create();
    scene->addChild(holder);
    Camera* camera = addCamera(holder, "nested", 3, 1);
    scene->onEnter();
    EXPECT_THAT(cameraNames(), ElementsAre("default", "nested"));
    EXPECT_EQ(camera->getRegisteredScene(), scene);

    Scene* other = Scene::create();
    other->onEnter();
    camera->retain();
    holder->removeChild(camera, false);
    EXPECT_THAT(cameraNames(), ElementsAre("default"));
    other->addChild(camera);
    camera->release();
    EXPECT_EQ(camera->getRegisteredScene(), other);
    EXPECT_EQ(other->getCameras().size(), 2u);
    other->onExit();
    EXPECT_EQ(camera->getRegisteredScene(), nullptr);
}

TEST_F(SceneRenderTest, RemoveAllChildrenKeepsTheRunningDefaultCamera) {
    scene->addChild(Node::create());
    scene->addChild(Layer::create());
    scene->onEnter();
    scene->removeAllChildren();
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren().at(0), scene->getDefaultCamera());
    EXPECT_TRUE(scene->getDefaultCamera()->isRunning());
    EXPECT_THAT(cameraNames(), ElementsAre("default"));
}

TEST_F(SceneRenderTest, DefaultCameraRemovedByHandIsNotLeftDangling) {
    Camera* camera = scene->getDefaultCamera();
    scene->removeChild(camera, true);
    drainPool();
    EXPECT_EQ(scene->getDefaultCamera(), camera);
    scene->onProjectionChanged(nullptr);  // must not touch freed memory
    scene->removeAllChildren();
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(SceneRenderTest, VisitWithoutArgumentsVisitsPerCameraWithoutDrawing) {
    scene->addChild(DrawProbe::create(&journal, "p", 0, 3));
    addCamera(scene, "second", 1, 2);
    scene->onEnter();
    scene->visit();
    EXPECT_EQ(renderer->getQueuedCommandCount(), 2u);
    EXPECT_THAT(journal, IsEmpty());
    renderer->render();
    EXPECT_THAT(journal, ElementsAre("p@none", "p@none"));
}

TEST_F(SceneRenderTest, DescriptionAndScenesOfDescendants) {
    scene->setTag(4);
    EXPECT_EQ(scene->description(), "<Scene | tag = 4>");
    EXPECT_EQ(scene->getScene(), nullptr);
    EXPECT_EQ(scene->getDefaultCamera()->getScene(), scene);
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(scene->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(SceneRenderTest, ALayerCoversTheWindowFromTheOrigin) {
    Layer* layer = Layer::create();
    layer->setContentSize(Size(480, 320));
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    const Rect box = layer->getBoundingBox();
    EXPECT_EQ(box.origin, Vec2(0, 0));
    EXPECT_EQ(box.size, Size(480, 320));
    EXPECT_EQ(Layer::create()->getContentSize(), Director::getInstance()->getWinSize());
}

// A scene that shows the handler it files for the director's projection changes; its maker holds
// the only reference.
class ProjectionScene : public Scene {
public:
    static ProjectionScene* make() {
        auto* scene = new ProjectionScene();
        scene->init();
        return scene;
    }
    EventListenerCustom* projectionListener() const { return _projectionListener; }
};

// A holder may release a scene after its director's end, with or without a new director made in
// between. The release must make no director, and the scene's projection handler must leave the
// ended director's dispatcher (kept alive by the nodes that hold it) rather than stay there
// pointing at a freed scene.
TEST(SceneLifetimeTest, ASceneReleasedAfterItsDirectorsEndMakesNoDirectorAndLeavesNoHandler) {
    for (const bool newDirectorFirst : {false, true}) {
        SCOPED_TRACE(newDirectorFirst ? "a new director made before the release" : "no director");
        // Held as the other nodes of the ended director would hold it.
        EventDispatcher* endedDispatcher = Director::getInstance()->getEventDispatcher();
        endedDispatcher->retain();
        ProjectionScene* scene = ProjectionScene::make();
        EventListenerCustom* listener = scene->projectionListener();
        ASSERT_NE(listener, nullptr);
        ASSERT_TRUE(listener->isRegistered());
        listener->retain();
        Director::destroyInstance();
        Director* next = newDirectorFirst ? Director::getInstance() : nullptr;
        scene->release();
        EXPECT_EQ(detail::existingDirector(), next);
        EXPECT_FALSE(listener->isRegistered());
        listener->release();
        endedDispatcher->release();
    }
    Director::destroyInstance();
}

}  // namespace
}  // namespace ax::testing
