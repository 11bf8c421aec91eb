// A running scene of a given visible size (design = frame) for the menu tests, with the widgets'
// clock replaced by one the test moves.
#pragma once

#include "2d/FontAtlasCache.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "platform/GLViewImpl.h"
#include "ui/UIClock.h"

#include <gtest/gtest.h>

namespace menuuitest {

class MenuScene : public ::testing::Test {
protected:
    explicit MenuScene(float width = 1280.0f, float height = 800.0f)
        : m_width(width)
        , m_height(height)
    {
    }

    void SetUp() override
    {
        ax::ui::uiclock::setClock([this] { return nowMs; });
        director = ax::Director::getInstance();
        view = ax::GLViewImpl::createWithRect("menu", ax::Rect(0, 0, m_width, m_height));
        director->setOpenGLView(view);
        director->setProjection(ax::Director::Projection::_2D);
        scene = ax::Scene::create();
        director->runWithScene(scene);
        frame();
    }

    void TearDown() override
    {
        frame();
        ax::Director::destroyInstance();
        ax::FontAtlasCache::purgeCachedData();
        ax::ui::uiclock::setClock(nullptr);
    }

    // One frame of the director (its scheduler runs the per-frame updates).
    void frame() { director->mainLoop(1.0f / 60.0f); }

    int64_t nowMs = 0;
    ax::Director* director = nullptr;
    ax::GLView* view = nullptr;
    ax::Scene* scene = nullptr;

private:
    float m_width;
    float m_height;
};

} // namespace menuuitest
