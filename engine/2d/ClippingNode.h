// ax::ClippingNode: draws its children only where its stencil node draws (or, inverted, only
// where it does not). The stencil is a node of its own (a draw node's shapes, a sprite's
// opaque pixels when the alpha threshold is below 1) drawn in the clipping node's space into
// the stencil buffer, never onto the target. Clipping nodes nest: each level owns a bit of the
// stencil buffer (StencilStateManager), so the content of a nested node shows only inside every
// enclosing stencil; levels beyond the buffer's bits are refused with a log line and clip by the
// enclosing levels only.
#pragma once

#include <memory>

#include "2d/Forward.h"
#include "base/Node.h"
#include "renderer/CallbackCommand.h"
#include "renderer/GroupCommand.h"

namespace ax {

class ClippingNode : public Node {
public:
    // Autoreleased; without a stencil the node draws its children unclipped.
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    ~ClippingNode() override;

    Node* getStencil() const { return _stencil; }
    // Retained; the stencil enters and leaves the running scene with this node.
    void setStencil(Node* stencil);
    bool hasContent() const { return !_children.empty(); }
    // Stencil pixels whose alpha is at or below the threshold do not count (1: every pixel the
    // stencil draws counts, no alpha test).
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float threshold);
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }

    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void setCameraMask(uint16_t mask, bool applyChildren = true) override;

protected:
    ClippingNode();
    bool initWithStencil(Node* stencil);
    // Gives the stencil the alpha-test program when the threshold asks for one.
    void applyAlphaThreshold();

    Node* _stencil = nullptr;
    float _alphaThreshold = 1.0f;
    bool _inverted = false;
    // Made at the first clipped visit: they need the renderer and its programs.
    std::unique_ptr<StencilStateManager> _stencilStateManager;
    std::unique_ptr<GroupCommand> _groupCommand;
    CallbackCommand _afterDrawStencilCommand;
    CallbackCommand _afterVisitCommand;
    bool _alphaProgramApplied = false;
};

}  // namespace ax
