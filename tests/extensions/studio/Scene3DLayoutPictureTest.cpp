// A 3D layout (tests/data/layouts/scene3d.lyd): a scene node with a sky box, a 3D node, the four
// kinds of light and a user camera. A box placed in the 3D node is lit by the layout's lights and
// drawn by its camera in front of the scene's sky box. Compared with
// tests/data/render/studio/scene3d.png (VANDREL_UPDATE_REFERENCE=1 writes it; look at it).
#include <gtest/gtest.h>

#include <string>

#include "3d/Light3D.h"
#include "3d/MeshMaterial.h"
#include "3d/MeshRenderer.h"
#include "2d/CameraBackgroundBrushes.h"
#include "StudioScene.h"
#include "base/AutoreleasePool.h"
#include "base/Camera.h"
#include "base/Director.h"
#include "base/PoolManager.h"
#include "base/Scene.h"
#include "engine/renderer/ReferencePicture.h"
#include "platform/EAGLView.h"
#include "platform/GLViewImpl.h"
#include "renderer/backend/ProgramManager.h"
#include "studio/Light3DReader.h"

namespace studiotest_scene3d_picture {

TEST(Scene3DLayoutPictureTest, ABoxUnderTheLayoutsLightsBeforeItsSkyBox) {
    ax::Director* director = ax::Director::getInstance();
    ax::GLViewImpl* view = ax::GLViewImpl::createWithRect("scene3d", ax::Rect(0, 0, 128, 96));
    director->setOpenGLView(view);
    director->setProjection(ax::Director::Projection::_2D);
    ax::Scene* scene = ax::Scene::create();
    director->runWithScene(scene);
    director->mainLoop(0.016f);

    ax::Node* world = ax::SceneLoader::getInstance()->createNode(VANDREL_COMPILED_LAYOUTS "scene3d.lyb");
    ASSERT_NE(world, nullptr);
    scene->addChild(world);
    EXPECT_EQ(world->getName(), "world");
    EXPECT_EQ(studiotest::customProperty(world), "sky=cube");
    auto* camera = dynamic_cast<ax::Camera*>(world->getChildByName("eye"));
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(dynamic_cast<ax::CameraBackgroundSkyBoxBrush*>(camera->getBackgroundBrush()), nullptr);
    EXPECT_EQ(studio::GameNode3DReader::getSceneBrush(), nullptr);
    // Four lights, now in the running scene.
    EXPECT_EQ(scene->getLights().size(), 4u);

    ax::Node* stage = world->getChildByName("stage");
    ASSERT_NE(stage, nullptr);
    ax::MeshRenderer* box = ax::MeshRenderer::create(VANDREL_SAMPLE_MODELS "box-0.9.m3b",
                                                     std::string(std::getenv("VANDREL_TEST_DATA")) + "render/3d/checker.png");
    ASSERT_NE(box, nullptr);
    box->setPosition3D(ax::Vec3());
    stage->addChild(box);
    box->setCameraMask(stage->getCameraMask(), true);
    director->mainLoop(0.016f);
    director->mainLoop(0.016f);
    EXPECT_TRUE(box->materialsUseLight());
    const ax::Drawable& drawn = static_cast<ax::EAGLView*>(view->getEAGLView())->getDrawable();
    ax::testing::expectMatchesReferencePicture(drawn,
                                               std::string(std::getenv("VANDREL_TEST_DATA")) + "render/studio/scene3d.png");

    scene->removeAllChildrenWithCleanup(true);
    director->mainLoop(0.016f);
    ax::Director::destroyInstance();
    ax::MeshRendererCache::destroyInstance();
    ax::MeshMaterial::releaseBuiltInMaterials();
    ax::backend::ProgramManager::destroyInstance();
}

}  // namespace studiotest_scene3d_picture
