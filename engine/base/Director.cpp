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

std::vector<Mat4>* Director::stackFor(MATRIX_STACK_TYPE type) {
    switch (type) {
    case MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW:
        return &_modelViewMatrixStack;
    case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
        return &_projectionMatrixStack;
    case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE:
        return &_textureMatrixStack;
    }
    return nullptr;
}

void Director::pushMatrix(MATRIX_STACK_TYPE type) {
    if (std::vector<Mat4>* stack = stackFor(type)) {
        // Copy first: push_back may reallocate under the reference.
        const Mat4 top = stack->back();
        stack->push_back(top);
    }
}

void Director::popMatrix(MATRIX_STACK_TYPE type) {
    std::vector<Mat4>* stack = stackFor(type);
    // The bottom entry stays: an unbalanced pop must not leave the stack without a top.
    if (stack && stack->size() > 1) {
        stack->pop_back();
    }
}

void Director::loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) {
    if (std::vector<Mat4>* stack = stackFor(type)) {
        stack->back() = mat;
    }
}

const Mat4& Director::getMatrix(MATRIX_STACK_TYPE type) const {
    switch (type) {
    case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
        return _projectionMatrixStack.back();
    case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE:
        return _textureMatrixStack.back();
    default:
        return _modelViewMatrixStack.back();
    }
}

}  // namespace ax
