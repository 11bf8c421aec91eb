// Camera: render order, projections, view-projection and unprojection.
#include <gtest/gtest.h>

#include "base/Camera.h"
#include "base/CameraBackgroundBrush.h"
#include "base/Frustum.h"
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
    // The render order is 0x7F00 plus the depth, so a lower depth gives a lower order: -128 gives
    // 0x7E80 and 127 gives 0x7F7F.
    EXPECT_EQ(camera->getRenderOrder(), 0x7F00);
    camera->setDepth(-128);
    EXPECT_EQ(camera->getRenderOrder(), 0x7F00 - 128);
    camera->setDepth(127);
    EXPECT_EQ(camera->getRenderOrder(), 0x7F00 + 127);
    // The depth is still 127 at this point, so the check below shows that initDefault resets it on
    // a camera already in use.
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
    // Element 12 is the x translation. The camera's world x is 10 + 5 = 15, and the view shifts
    // the world the opposite way, by -15. With the holder at 20 it becomes -25.
    EXPECT_EQ(camera->getViewMatrix().m[12], -15.0f);

    // Moving an ancestor moves the camera's view too.
    holder->setPosition(20, 0);
    EXPECT_EQ(camera->getViewMatrix().m[12], -25.0f);

    Mat4 extra;
    Mat4::createScale(2, 2, 1, &extra);
    // This has to be read before the additional matrix is set, since getProjectionMatrix
    // afterwards returns the product with extra on the left.
    const Mat4 projection = camera->getProjectionMatrix();
    camera->setAdditionalProjection(extra);
    EXPECT_TRUE(camera->getProjectionMatrix() == extra * projection);
    EXPECT_TRUE(camera->getViewProjectionMatrix() == extra * projection * camera->getViewMatrix());
}

TEST_F(CameraTest, ApplySetsTheDefaultViewport) {
    Renderer* renderer = Director::getInstance()->getRenderer();
    // The default viewport is static and outlives this test, so the last line resets it for the
    // tests that follow.
    Camera::setDefaultViewport(Viewport{1, 2, 300, 400});
    Camera* camera = Camera::create();
    camera->apply();
    EXPECT_TRUE(camera->isViewProjectionUpdated());
    // A command drawn afterwards sees the camera's viewport.
    Renderer::Viewport seen;
    CustomCommand command;
    // The callback runs while render processes the command, so it records the viewport in force at
    // drawing time.
    command.setBeforeCallback([&] { seen = renderer->getViewport(); });
    // The renderer is handed the address of a local object, so render has to run before command
    // goes out of scope.
    renderer->addCommand(&command);
    renderer->render();
    EXPECT_EQ(seen.x, 1);
    EXPECT_EQ(seen.width, 300);
    EXPECT_EQ(seen.height, 400);
    Camera::setDefaultViewport(Viewport{});
}

TEST_F(CameraTest, CameraOutlivingItsSceneDoesNotReachBack) {
    Camera* camera = Camera::create();
    // The test's own reference keeps the camera alive through the destruction of its scene and
    // through the drain.
    camera->retain();
    Scene* scene = Scene::create();
    scene->retain();
    scene->addChild(camera);
    scene->onEnter();
    EXPECT_EQ(camera->getRegisteredScene(), scene);
    scene->release();  // destroyed while still running, camera still listed
    // Drops the reference the pool took when the scene was created. With the scene gone, the
    // camera must report no registered scene instead of a dangling pointer, and must be able to
    // register with another one.
    drainPool();
    EXPECT_EQ(camera->getRegisteredScene(), nullptr);
    Scene* other = Scene::create();
    other->onEnter();
    other->addChild(camera);
    EXPECT_EQ(camera->getRegisteredScene(), other);
    other->onExit();
    camera->release();
}

// Gives the director a window of the size for the life of the object.
struct CameraTestWindow {
    // The old size is read in the initializer list, before the body changes it, so that the
    // destructor can put it back.
    explicit CameraTestWindow(const Size& size) : previous(Director::getInstance()->getWinSize()) {
        Director::getInstance()->onDesignResolutionChanged(size);
    }
    ~CameraTestWindow() { Director::getInstance()->onDesignResolutionChanged(previous); }
    Size previous;
};

TEST_F(CameraTest, ProjectGLUndoesUnprojectGL) {
    // This has to stand before the window size is read, because the cameras and the screen points
    // below are all derived from that size.
    const CameraTestWindow scoped(Size(480, 320));
    const Size window = Director::getInstance()->getWinSize();
    Camera* perspective = Camera::createPerspective(60.0f, window.width / window.height, 10.0f, 2000.0f);
    perspective->setPosition3D(Vec3(window.width / 2, window.height / 2, 500.0f));
    Camera* turned = Camera::createPerspective(45.0f, 1.5f, 1.0f, 1000.0f);
    turned->setPosition3D(Vec3(100.0f, -50.0f, 300.0f));
    turned->setRotation3D(Vec3(20.0f, 10.0f, 0.0f));
    Camera* flat = Camera::createOrthographic(window.width, window.height, -1024.0f, 1024.0f);
    struct Case {
        const char* camera;
        Camera* subject;
        Vec3 screen;
    };
    const Case cases[] = {
        {"perspective centre", perspective, Vec3(window.width / 2, window.height / 2, 0.5f)},
        {"perspective corner, near", perspective, Vec3(0.0f, 0.0f, 0.0f)},
        {"perspective far corner", perspective, Vec3(window.width, window.height, 0.99f)},
        {"turned", turned, Vec3(window.width * 0.3f, window.height * 0.8f, 0.7f)},
        {"orthographic", flat, Vec3(12.0f, window.height - 7.0f, 0.5f)},
    };
    for (const Case& c : cases) {
        // The z of the screen point picks a depth between the near plane at 0 and the far plane at
        // 1. projectGL returns only x and y, so the round trip is compared in those two
        // coordinates.
        const Vec3 world = c.subject->unprojectGL(c.screen);
        const Vec2 back = c.subject->projectGL(world);
        EXPECT_NEAR(back.x, c.screen.x, 0.05f) << c.camera;
        EXPECT_NEAR(back.y, c.screen.y, 0.05f) << c.camera;
    }
    // The orthographic camera at the origin shows world points where they are.
    EXPECT_NEAR(flat->projectGL(Vec3(30.0f, 40.0f, 0.0f)).x, 30.0f, 1e-3f);
    EXPECT_NEAR(flat->projectGL(Vec3(30.0f, 40.0f, 0.0f)).y, 40.0f, 1e-3f);
}

TEST_F(CameraTest, DepthInViewIsTheDistanceInFrontOfTheCamera) {
    Camera* camera = Camera::createPerspective(60.0f, 1.0f, 1.0f, 1000.0f);
    camera->setPosition3D(Vec3(0.0f, 0.0f, 100.0f));
    struct Case {
        Vec3 at;
        float depth;
    };
    // The unrotated camera stands at z = 100 and looks along -z, so the depth is 100 minus the
    // point's z, whatever its x and y are. A z of 40 gives 60, and a z of 150 lies behind the
    // camera and gives -50.
    const Case cases[] = {{Vec3(0, 0, 0), 100.0f}, {Vec3(50, -20, 40), 60.0f}, {Vec3(0, 0, 150), -50.0f}};
    for (const Case& c : cases) {
        Mat4 transform;
        Mat4::createTranslation(c.at.x, c.at.y, c.at.z, &transform);
        EXPECT_NEAR(camera->getDepthInView(transform), c.depth, 1e-3f) << c.at.x << "," << c.at.y << "," << c.at.z;
    }
}

TEST_F(CameraTest, FrustumPlanesAndBoxes) {
    const Plane plane;
    EXPECT_EQ(plane.normal, Vec3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(plane.distance, 0.0f);

    Camera* camera = Camera::createPerspective(60.0f, 1.0f, 1.0f, 100.0f);
    camera->setPosition3D(Vec3(0.0f, 0.0f, 50.0f));
    struct Case {
        const char* box;
        AABB aabb;
        bool visible;
    };
    // The camera at z = 50 sees from z = 49 down to z = -50. At z = 0 half the visible width is 50
    // * tan(30 degrees), about 28.9, so the box from x = 20 to x = 40 straddles the edge and
    // counts as visible.
    const Case cases[] = {
        {"in front", AABB(Vec3(-1, -1, -1), Vec3(1, 1, 1)), true},
        {"behind the camera", AABB(Vec3(-1, -1, 60), Vec3(1, 1, 70)), false},
        {"beyond the far plane", AABB(Vec3(-1, -1, -200), Vec3(1, 1, -150)), false},
        {"far to the side", AABB(Vec3(500, -1, -1), Vec3(510, 1, 1)), false},
        {"across the edge", AABB(Vec3(20, -1, -1), Vec3(40, 1, 1)), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(camera->isVisibleInFrustum(&c.aabb), c.visible) << c.box;
    }
}

TEST_F(CameraTest, TheBackgroundBrushIsRetainedWhileSet) {
    Camera* camera = Camera::create();
    CameraBackgroundBrush* brush = CameraBackgroundBrush::createNoneBrush();
    // The checks compare against this starting count, so they do not depend on how many references
    // create leaves behind.
    const unsigned int before = brush->getReferenceCount();
    camera->setBackgroundBrush(brush);
    EXPECT_EQ(brush->getReferenceCount(), before + 1);
    EXPECT_EQ(camera->getBackgroundBrush(), brush);
    camera->clearBackground();
    // Setting null gives up the camera's reference, which brings the count back to where it
    // started.
    camera->setBackgroundBrush(nullptr);
    EXPECT_EQ(brush->getReferenceCount(), before);
    EXPECT_EQ(camera->getBackgroundBrush(), nullptr);
}

}  // namespace
}  // namespace ax::testing
