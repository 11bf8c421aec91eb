/*
 * Limits the drawing of a subtree to the area that a separate stencil node covers, or to the area
 * outside it. visit queues a fixed sequence inside one render group: stencil set-up, the stencil's
 * own drawing, a callback that switches to testing, the content, and a callback that ends the
 * clipping. The stencil is not one of the children, so the scene callbacks and the camera mask are
 * passed on to it by hand.
 */
#include "2d/ClippingNode.h"

#include "base/Autoreleased.h"
#include "base/Director.h"
#include "renderer/Renderer.h"
#include "renderer/StencilStateManager.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/ProgramState.h"

namespace ax {

ClippingNode::ClippingNode() = default;

ClippingNode::~ClippingNode() {
    if (_stencil != nullptr) {
        _stencil->release();
    }
}

// With no stencil, visit draws the children only while the node is inverted; a plain node shows
// nothing until setStencil gives it one.
ClippingNode* ClippingNode::create() {
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    return detail::autoreleaseIf(node, node->initWithStencil(stencil));
}

bool ClippingNode::initWithStencil(Node* stencil) {
    setStencil(stencil);
    return Node::init();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil) {
        return;
    }
    if (stencil != nullptr) {
        stencil->retain();
    }
    if (_stencil != nullptr) {
        // A running stencil must go through both exit steps before its reference is dropped,
        // because the release may destroy it.
        if (_running) {
            _stencil->onExitTransitionDidStart();
            _stencil->onExit();
        }
        _stencil->release();
    }
    _stencil = stencil;
    // The new stencil has not been given the alpha-test program, so the next clipped visit has to
    // apply it.
    _alphaProgramApplied = false;
    if (_stencil != nullptr && _running) {
        _stencil->onEnter();
        _stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::setAlphaThreshold(float threshold) {
    _alphaThreshold = threshold;
    _alphaProgramApplied = false;
}

void ClippingNode::applyAlphaThreshold() {
    if (_alphaProgramApplied || _stencil == nullptr) {
        return;
    }
    // Set before the attempt, so each stencil and threshold pair is tried once and not on every
    // frame, even when the program cannot be set.
    _alphaProgramApplied = true;
    const float threshold = getAlphaThreshold();
    if (threshold >= 1.0f) {
        return;
    }
    // Pixels at or below the threshold are discarded, so they leave the stencil bit clear.
    if (_stencil->setBuiltinProgram(backend::POSITION_TEXTURE_COLOR_ALPHA_TEST)) {
        backend::ProgramState* state = _stencil->getProgramState();
        state->setUniform(state->getUniformLocation("u_alpha_value"), &threshold, sizeof(threshold));
    }
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible || renderer == nullptr) {
        return;
    }
    if (_stencil == nullptr || !_stencil->isVisible()) {
        // Nothing to clip against: an inverted node cuts nothing away, a plain one everything.
        if (isInverted()) {
            Node::visit(renderer, parentTransform, parentFlags);
        }
        return;
    }
    // Brings _modelViewTransform up to date, so it must come before that matrix is loaded and
    // handed to the stencil and the content.
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    Director* director = Director::getInstance();
    // The early returns all lie above this push, so it is always matched by the popMatrix at the
    // end.
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, _modelViewTransform);

    if (_stencilStateManager == nullptr) {
        _stencilStateManager = std::make_unique<StencilStateManager>();
        _groupCommand = std::make_unique<GroupCommand>();
    }
    _stencilStateManager->setInverted(_inverted);
    _stencilStateManager->setAlphaThreshold(_alphaThreshold);
    // The whole clipped subtree sits in a queue of its own, so the renderer cannot move its
    // commands out from between the stencil steps.
    _groupCommand->init(_globalZOrder);
    renderer->addCommand(_groupCommand.get());
    renderer->pushGroup(_groupCommand->getRenderQueueID());

    applyAlphaThreshold();
    _stencilStateManager->onBeforeVisit(_globalZOrder);
    _stencil->visit(renderer, _modelViewTransform, flags);

    StencilStateManager* manager = _stencilStateManager.get();
    _afterDrawStencilCommand.init(_globalZOrder);
    // Runs when the renderer reaches the command, not during the visit: the switch has to fall
    // after the stencil is drawn and before the content. The lambda holds a plain pointer to the
    // manager, which this node owns.
    _afterDrawStencilCommand.func = [manager] { manager->onAfterDrawStencil(); };
    renderer->addCommand(&_afterDrawStencilCommand);

    const bool visibleByCamera = isVisitableByVisitingCamera();
    if (!_children.empty()) {
        sortAllChildren();
        size_t i = 0;
        // The index i carries over between the two calls: the first stops after the children with
        // negative z, the node draws itself, and the second goes on from there.
        visitChildren(_children, i, ChildRange::NegativeZ, renderer, flags);
        if (visibleByCamera) {
            draw(renderer, _modelViewTransform, flags);
        }
        visitChildren(_children, i, ChildRange::Rest, renderer, flags);
    } else if (visibleByCamera) {
        draw(renderer, _modelViewTransform, flags);
    }

    _afterVisitCommand.init(_globalZOrder);
    _afterVisitCommand.func = [manager] { manager->onAfterVisit(); };
    renderer->addCommand(&_afterVisitCommand);
    // The group is closed only after the final callback is queued, so that the clipping ends
    // inside the same queue it began in.
    renderer->popGroup();

    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil != nullptr) {
        _stencil->onEnter();
    }
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil != nullptr) {
        _stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onExitTransitionDidStart() {
    // Leaving runs in the reverse order of entering: the stencil goes first, while this node is
    // still running.
    if (_stencil != nullptr) {
        _stencil->onExitTransitionDidStart();
    }
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (_stencil != nullptr) {
        _stencil->onExit();
    }
    Node::onExit();
}

void ClippingNode::setCameraMask(uint16_t mask, bool applyChildren) {
    Node::setCameraMask(mask, applyChildren);
    // Without this the stencil would keep its old mask and could be skipped by the camera that
    // draws the content.
    if (_stencil != nullptr) {
        _stencil->setCameraMask(mask, applyChildren);
    }
}

}  // namespace ax
