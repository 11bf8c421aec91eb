// ax::Director: the engine's process-wide coordinator.
//
// It owns the scheduler, the action manager, the event dispatcher and the renderer, keeps the
// three matrix stacks nodes push and pop while they draw, the window size and the projection
// setting. Nodes take its services when they are made.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Mat4.h"
#include "base/Size.h"

namespace ax {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scheduler;

// The matrix stacks of the director.
enum class MATRIX_STACK_TYPE : uint32_t {
    MATRIX_STACK_MODELVIEW = 0,
    MATRIX_STACK_PROJECTION = 1,
    MATRIX_STACK_TEXTURE = 2,
};

class Director {
public:
    enum class Projection : int32_t {
        _2D = 0,   // orthographic
        _3D = 1,   // perspective (the default)
        CUSTOM = 2 // the director loads no matrices
    };

    // The director, made on first use.
    static Director* getInstance();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    Renderer* getRenderer() const { return _renderer; }

    // The window size in points (zero until a view gives one).
    const Size& getWinSize() const { return _winSizeInPoints; }
    Projection getProjection() const { return _projection; }

    // --- Matrix stacks (an unknown type acts on nothing; getMatrix then answers model-view) ----
    // Inline: every node's visit pushes, loads and pops the model-view stack.
    // Pushes a copy of the top.
    void pushMatrix(MATRIX_STACK_TYPE type) {
        if (std::vector<Mat4>* stack = stackFor(type)) {
            stack->push_back(stack->back());
        }
    }
    // Pops the top; the bottom entry stays, so an unbalanced pop cannot leave the stack empty.
    void popMatrix(MATRIX_STACK_TYPE type) {
        std::vector<Mat4>* stack = stackFor(type);
        if (stack && stack->size() > 1) {
            stack->pop_back();
        }
    }
    // Replaces the top.
    void loadMatrix(MATRIX_STACK_TYPE type, const Mat4& mat) {
        if (std::vector<Mat4>* stack = stackFor(type)) {
            stack->back() = mat;
        }
    }
    const Mat4& getMatrix(MATRIX_STACK_TYPE type) const {
        switch (type) {
        case MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION:
            return _projectionMatrixStack.back();
        case MATRIX_STACK_TYPE::MATRIX_STACK_TEXTURE:
            return _textureMatrixStack.back();
        default:
            return _modelViewMatrixStack.back();
        }
    }
    // Empties the three stacks and pushes the identity on each.
    void initMatrixStack();

private:
    Director();
    ~Director();
    bool init();
    std::vector<Mat4>* stackFor(MATRIX_STACK_TYPE type) {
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

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    Renderer* _renderer = nullptr;
    std::vector<Mat4> _modelViewMatrixStack;
    std::vector<Mat4> _projectionMatrixStack;
    std::vector<Mat4> _textureMatrixStack;
    Size _winSizeInPoints;
    Projection _projection = Projection::_3D;
};

}  // namespace ax
