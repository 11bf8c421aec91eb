#pragma once
// A headless target of the given size for the director's renderer, for the life of one
// benchmark: the renderer draws into an off-screen surface through the GPU interface.

#include "2d/SpriteFrameCache.h"
#include "base/AutoreleasePool.h"
#include "base/Director.h"
#include "base/PoolManager.h"
#include "platform/linux/metal/Metal.h"
#include "platform/linux/view/Drawable.h"
#include "renderer/Renderer.h"
#include "renderer/StandardRenderServices.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/metal/DriverMTL.h"

namespace benchsupport {

struct HeadlessTarget {
    HeadlessTarget(int width, int height)
    {
        surface.resize(width, height);
        layer.setTarget(&surface);
        ax::backend::DriverMTL::setCAMetalLayer(&layer);
        ax::StandardRenderServices::install();
        renderer = ax::Director::getInstance()->getRenderer();
        renderer->init();
        renderer->setViewPort(0, 0, width, height);
        renderer->setDepthTest(false);
    }
    ~HeadlessTarget()
    {
        ax::PoolManager::getInstance()->getCurrentPool()->clear();
        ax::SpriteFrameCache::destroyInstance();
        ax::Director::destroyInstance();
        ax::backend::ProgramManager::destroyInstance();
        ax::backend::DriverMTL::setCAMetalLayer(nullptr);
    }
    HeadlessTarget(const HeadlessTarget&) = delete;
    HeadlessTarget& operator=(const HeadlessTarget&) = delete;

    ax::Drawable surface;
    ax::mtl::MetalLayer layer;
    ax::Renderer* renderer = nullptr;
};

} // namespace benchsupport
