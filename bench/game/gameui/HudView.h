// A running 2048 x 1536 view for the HUD benchmarks, with the sample art's sheets on the search
// paths and in the sprite-frame cache, a camera and a layer in its scene. Everything
// process-wide goes with it.
#pragma once

#include "2d/SpriteFrameCache.h"
#include "base/Camera.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "platform/FileUtils.h"
#include "platform/GLViewImpl.h"
#include "platform/StandardPlatformServices.h"
#include "renderer/StandardRenderServices.h"
#include "support/SourceTree.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace benchsupport {

struct HudView {
    explicit HudView(std::initializer_list<const char*> sheets)
    {
        // The file system takes its resource folder when first asked, here: the source tree's
        // data must be chosen before, or the mod read after finds nothing.
        useSourceTree();
        ax::StandardRenderServices::install();
        ax::StandardPlatformServices::install();
        director = ax::Director::getInstance();
        ax::GLView* view = ax::GLViewImpl::createWithRect("bench", ax::Rect(0, 0, 2048, 1536));
        view->setDesignResolutionSize(2048, 1536, ax::ResolutionPolicy::STRETCH);
        director->setOpenGLView(view);
        scene = ax::Scene::create();
        camera = ax::Camera::create();
        scene->addChild(camera);
        layer = ax::Node::create();
        scene->addChild(layer);
        director->runWithScene(scene);
        director->mainLoop(0.016f);
        std::vector<std::string> paths = ax::FileUtils::getInstance()->getGivenSearchPaths();
        paths.insert(paths.begin(), std::string(VANDREL_SAMPLE_ART) + "sd/");
        ax::FileUtils::getInstance()->setSearchPaths(paths);
        for (const char* sheet : sheets)
            ax::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(sheet) + ".plist");
    }
    ~HudView()
    {
        ax::SpriteFrameCache::getInstance()->removeSpriteFrames();
        director->mainLoop(0.016f);
        ax::Director::destroyInstance();
    }
    HudView(const HudView&) = delete;
    HudView& operator=(const HudView&) = delete;

    ax::Director* director = nullptr;
    ax::Scene* scene = nullptr;
    ax::Camera* camera = nullptr;
    ax::Node* layer = nullptr; // held by the scene
};

} // namespace benchsupport
