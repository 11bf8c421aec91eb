#include "base/Director.h"

#include <climits>

#include "base/ActionManager.h"
#include "base/EventDispatcher.h"
#include "base/Scheduler.h"
#include "renderer/Renderer.h"

namespace ax {

namespace {

Director* s_sharedDirector = nullptr;

}  // namespace

Director* Director::getInstance() {
    if (s_sharedDirector == nullptr) {
        s_sharedDirector = new Director();
        s_sharedDirector->init();
    }
    return s_sharedDirector;
}

Director::Director() = default;

Director::~Director() {
    delete _renderer;
    if (_eventDispatcher) {
        _eventDispatcher->release();
    }
    if (_actionManager) {
        _actionManager->release();
    }
    if (_scheduler) {
        _scheduler->release();
    }
}

bool Director::init() {
    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    // Actions advance before every other per-frame callback.
    ActionManager* actionManager = _actionManager;
    _scheduler->schedulePerFrame([actionManager](float dt) { actionManager->update(dt); }, _actionManager,
                                 Scheduler::PRIORITY_SYSTEM, false);
    _eventDispatcher = new EventDispatcher();
    initMatrixStack();
    _renderer = new Renderer();
    return true;
}

void Director::initMatrixStack() {
    _modelViewMatrixStack.clear();
    _projectionMatrixStack.clear();
    _textureMatrixStack.clear();
    _modelViewMatrixStack.push_back(Mat4::IDENTITY);
    _projectionMatrixStack.push_back(Mat4::IDENTITY);
    _textureMatrixStack.push_back(Mat4::IDENTITY);
}

}  // namespace ax
