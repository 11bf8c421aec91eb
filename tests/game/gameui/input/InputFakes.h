// A recording fake of the screen around the map that the battle input handler tells and asks, the
// pan keys the camera handler asks, and a running director with a view for the handlers to bind to.
#pragma once

#include "base/Camera.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "gameui/input/MapInputPort.h"
#include "platform/GLViewImpl.h"
#include "ui/UIClock.h"

#include <set>
#include <string>
#include <vector>

namespace gameui_test {

// The screen around the map: the in-game UI with its taps, the windows, the keyboard and the
// frame, as the input handler told them; the windows take a scroll while `consume`, the session
// loads while `load` is not 0.
struct RecordingScreen final : gameui::MapInputPort {
    struct Tap {
        ax::Vec2 point;
        bool moved;
        bool mouse;
        float held;
    };
    void update(float) override { ++updates; }
    void mouseHover(ax::Vec2 p) override { hovers.push_back(p); }
    void mapTouched(ax::Vec2 p, gameui::TouchMotion motion, gameui::TouchSource source, float held) override
    {
        taps.push_back({p, motion == gameui::TouchMotion::Moved, source == gameui::TouchSource::MouseClick, held});
    }
    void gesture(ax::Vec2, float scale) override { gestures.push_back(scale); }
    void mouseMoved(ax::Vec2 p) override { moved.push_back(p); }
    bool mouseScrolled(ax::Vec2, ax::Vec2 delta) override
    {
        scrolls.push_back(delta);
        return consume;
    }
    bool isKeyDown(ax::EventKeyboard::KeyCode key) const override { return down.count(key) != 0; }
    int32_t loadState() const override { return load; }
    void stepSimulation(float, bool active) override { steps.push_back(active); }
    void zoomChanged() override { ++zooms; }

    std::vector<Tap> taps;
    int updates = 0;
    std::vector<ax::Vec2> hovers;
    std::vector<float> gestures;
    std::vector<ax::Vec2> moved;
    std::vector<ax::Vec2> scrolls;
    bool consume = false;
    std::set<ax::EventKeyboard::KeyCode> down;
    int32_t load = 0;
    std::vector<bool> steps;
    int zooms = 0;
};

// The pan keys held, as the camera handler asks them.
struct FakeKeys {
    bool operator()(gameui::PanAction action) const { return held.count(action) != 0; }
    std::set<gameui::PanAction> held;
};

// The interface clock, moved by hand.
struct ManualClock {
    ManualClock() { ax::ui::uiclock::setClock([this]() { return now; }); }
    ~ManualClock() { ax::ui::uiclock::setClock({}); }
    int64_t now = 10000;
};

// A running scene on a view of `width` x `height` pixels with a map camera in it.
struct RunningView {
    RunningView(float width, float height)
    {
        director = ax::Director::getInstance();
        view = ax::GLViewImpl::createWithRect("gameui", ax::Rect(0, 0, width, height));
        view->setDesignResolutionSize(width, height, ax::ResolutionPolicy::STRETCH);
        director->setOpenGLView(view);
        director->setProjection(ax::Director::Projection::_2D);
        scene = ax::Scene::create();
        camera = ax::Camera::create();
        camera->setCameraFlag(ax::CameraFlag::USER1);
        scene->addChild(camera);
        director->runWithScene(scene);
        director->mainLoop(0.016f);
    }
    ~RunningView()
    {
        ax::Camera::setVisitingCamera(nullptr);
        director->mainLoop(0.016f);
        ax::Director::destroyInstance();
    }
    ax::Director* director = nullptr;
    ax::GLView* view = nullptr;
    ax::Scene* scene = nullptr;
    ax::Camera* camera = nullptr;
};

} // namespace gameui_test
