/*
 * Places and sizes a node relative to its parent's content size, one axis at a time, from edge
 * margins, fractions of the parent and stretching. The rule setters only store flags; the fraction
 * setters also move or resize the owner at once when a matching rule is on and the owner has a
 * parent, then measure the margins again. applyLayout feeds both axes through one shared routine,
 * writes the result to the owner and then descends to the children. That order matters, because
 * each child computes from the size its parent has just been given.
 */
#include "ui/LayoutComponent.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "base/Node.h"
#include "ui/PageView.h"

namespace ax::ui {

// The name is set here because getOrCreate looks the component up on a node by COMPONENT_NAME.
LayoutComponent::LayoutComponent() { _name = COMPONENT_NAME; }

LayoutComponent::~LayoutComponent() = default;

LayoutComponent* LayoutComponent::create() {
    auto* component = new LayoutComponent();
    if (!component->init()) {
        delete component;
        return nullptr;
    }
    component->autorelease();
    return component;
}

// Returns null for a null node or when creation fails; otherwise repeated calls on one node hand
// back the component already attached.
LayoutComponent* LayoutComponent::getOrCreate(Node* node) {
    if (node == nullptr) {
        return nullptr;
    }
    if (auto* existing = dynamic_cast<LayoutComponent*>(node->getComponent(COMPONENT_NAME))) {
        return existing;
    }
    LayoutComponent* component = create();
    if (component != nullptr) {
        node->addComponent(component);
    }
    return component;
}

bool LayoutComponent::init() { return Component::init(); }

// --- Rules ----------------------------------------------------------------------------------------

void LayoutComponent::setHorizontalEdge(HorizontalEdge edge) {
    // An edge and a fractional position both determine the coordinate, so choosing one switches
    // the other off. Passing None leaves the fraction flag as it was, and nothing moves until the
    // layout is applied.
    _horizontalEdge = edge;
    if (edge != HorizontalEdge::None) {
        _usesPercentX = false;
    }
}

void LayoutComponent::setVerticalEdge(VerticalEdge edge) {
    _verticalEdge = edge;
    if (edge != VerticalEdge::None) {
        _usesPercentY = false;
    }
}

void LayoutComponent::setPositionPercentXEnabled(bool enabled) {
    _usesPercentX = enabled;
    if (enabled) {
        _horizontalEdge = HorizontalEdge::None;
    }
}

void LayoutComponent::setPositionPercentYEnabled(bool enabled) {
    _usesPercentY = enabled;
    if (enabled) {
        _verticalEdge = VerticalEdge::None;
    }
}

void LayoutComponent::setPercentWidthEnabled(bool enabled) {
    // Fractional and stretched width exclude each other here; disabling one does not bring the
    // other back.
    _usesPercentWidth = enabled;
    if (enabled) {
        _stretchWidth = false;
    }
}

void LayoutComponent::setStretchWidthEnabled(bool enabled) {
    _stretchWidth = enabled;
    if (enabled) {
        _usesPercentWidth = false;
    }
}

void LayoutComponent::setPercentHeightEnabled(bool enabled) {
    _usesPercentHeight = enabled;
    if (enabled) {
        _stretchHeight = false;
    }
}

void LayoutComponent::setStretchHeightEnabled(bool enabled) {
    _stretchHeight = enabled;
    if (enabled) {
        _usesPercentHeight = false;
    }
}

void LayoutComponent::setPercentContentSizeEnabled(bool enabled) {
    _usesPercentWidth = enabled;
    _usesPercentHeight = enabled;
}

// --- Setters that apply at once ----------------------------------------------------------------

void LayoutComponent::refreshHorizontalMargins() {
    // Callers must have checked that the owner and its parent exist. The margins are the gaps
    // between the owner's sides and the parent's: in a parent 200 wide, an owner at x 60, 40 wide
    // with anchor 0.5, gets left 60 - 20 = 40 and right 200 - (60 + 20) = 120.
    const Node* parent = _owner->getParent();
    const float x = _owner->getPosition().x;
    const float width = _owner->getContentSize().width;
    const float anchor = _owner->getAnchorPoint().x;
    _leftMargin = x - anchor * width;
    _rightMargin = parent->getContentSize().width - (x + (1.0f - anchor) * width);
}

void LayoutComponent::refreshVerticalMargins() {
    const Node* parent = _owner->getParent();
    const float y = _owner->getPosition().y;
    const float height = _owner->getContentSize().height;
    const float anchor = _owner->getAnchorPoint().y;
    _bottomMargin = y - anchor * height;
    _topMargin = parent->getContentSize().height - (y + (1.0f - anchor) * height);
}

void LayoutComponent::setPositionPercentX(float percent) {
    if (std::isnan(percent)) {
        log(LogLevel::Warn, "{}LayoutComponent: position fraction x is not a number; kept {}\n", _percentX);
        return;
    }
    // Stored even when no rule uses it yet, so a later applyLayout can pick it up. The owner moves
    // now only if the fraction drives x, by its own flag or by the Center edge.
    _percentX = percent;
    if ((_usesPercentX || _horizontalEdge == HorizontalEdge::Center) && _owner != nullptr &&
        _owner->getParent() != nullptr) {
        _owner->setPositionX(_owner->getParent()->getContentSize().width * percent);
        refreshHorizontalMargins();
    }
}

void LayoutComponent::setPositionPercentY(float percent) {
    if (std::isnan(percent)) {
        log(LogLevel::Warn, "{}LayoutComponent: position fraction y is not a number; kept {}\n", _percentY);
        return;
    }
    _percentY = percent;
    if ((_usesPercentY || _verticalEdge == VerticalEdge::Center) && _owner != nullptr &&
        _owner->getParent() != nullptr) {
        _owner->setPositionY(_owner->getParent()->getContentSize().height * percent);
        refreshVerticalMargins();
    }
}

void LayoutComponent::setPercentWidth(float percent) {
    // The explicit NaN test is needed because NaN < 0 is false. Fractions above 1 are accepted and
    // make the owner wider than its parent.
    if (std::isnan(percent) || percent < 0.0f) {
        log(LogLevel::Warn, "{}LayoutComponent: width fraction {} is negative or not a number; kept {}\n", percent,
            _percentWidth);
        return;
    }
    _percentWidth = percent;
    if (_usesPercentWidth && _owner != nullptr && _owner->getParent() != nullptr) {
        Size size = _owner->getContentSize();
        size.width = _owner->getParent()->getContentSize().width * percent;
        _owner->setContentSize(size);
        // The position is unchanged but the sides have moved about the anchor, so the margins must
        // be measured again, or the next edge layout would work from the old gaps.
        refreshHorizontalMargins();
    }
}

void LayoutComponent::setPercentHeight(float percent) {
    if (std::isnan(percent) || percent < 0.0f) {
        log(LogLevel::Warn, "{}LayoutComponent: height fraction {} is negative or not a number; kept {}\n", percent,
            _percentHeight);
        return;
    }
    _percentHeight = percent;
    if (_usesPercentHeight && _owner != nullptr && _owner->getParent() != nullptr) {
        Size size = _owner->getContentSize();
        size.height = _owner->getParent()->getContentSize().height * percent;
        _owner->setContentSize(size);
        refreshVerticalMargins();
    }
}

void LayoutComponent::setPercentContentSize(float width, float height) {
    setPercentWidth(width);
    setPercentHeight(height);
}

// --- Applying -------------------------------------------------------------------------------------

namespace layoutcomponent {

// One axis's rule: x with widths, left and right, or y with heights, bottom and top.
struct Axis {
    int32_t edge;  // 0 none, 1 the low edge (left, bottom), 2 the high edge, 3 both
    bool stretch;
    bool usesPercentPosition;
    bool usesPercentSize;
    // Both fractions are of the parent's extent, with 1 meaning all of it.
    float percentPosition;
    float percentSize;
    float lowMargin;
    float highMargin;
    float anchor;
    float parent;
};

// Position and size are in-out: whatever the rule does not cover keeps the owner's current value.
void applyAxis(const Axis& a, bool percentOnly, float& position, float& size) {
    // In percent-only mode an axis tied to an edge is left untouched.
    if (a.edge != 0 && percentOnly) {
        return;
    }
    switch (a.edge) {
    case 0:
        if (a.stretch && !percentOnly) {
            // Without an edge, a stretched size still comes from the fraction and hangs from the
            // low margin: parent 200, fraction 0.5, margin 10 and anchor 0.5 give size 100 and
            // position 60.
            size = a.parent * a.percentSize;
            position = a.lowMargin + a.anchor * size;
        } else {
            if (a.usesPercentPosition) {
                position = a.parent * a.percentPosition;
            }
            if (a.usesPercentSize) {
                size = a.parent * a.percentSize;
            }
        }
        break;
    case 1:
    case 2:
        // Size comes first because the position depends on it. For the high edge, parent 200,
        // margin 10, size 40 and anchor 0.5 give 200 - (10 + 20) = 170.
        if (a.usesPercentSize || a.stretch) {
            size = a.parent * a.percentSize;
        }
        position = a.edge == 1 ? a.lowMargin + a.anchor * size : a.parent - (a.highMargin + (1.0f - a.anchor) * size);
        break;
    default:
        if (a.stretch) {
            // Fills the space between the margins: parent 200 with margins 20 and 30 gives 150,
            // and at anchor 0.5 position 95. Margins that together exceed the parent give size 0,
            // not a negative one.
            size = std::max(a.parent - a.lowMargin - a.highMargin, 0.0f);
            position = a.lowMargin + a.anchor * size;
        } else {
            if (a.usesPercentSize) {
                size = a.parent * a.percentSize;
            }
            // Used whether or not the fractional position flag is set, since choosing an edge
            // clears that flag.
            position = a.parent * a.percentPosition;
        }
        break;
    }
}

}  // namespace layoutcomponent

void LayoutComponent::applyLayout() {
    if (!_active || _owner == nullptr || _owner->getParent() == nullptr) {
        return;
    }
    Vec2 position = _owner->getPosition();
    Size size = _owner->getContentSize();
    const Size parent = _owner->getParent()->getContentSize();
    const Vec2 anchor = _owner->getAnchorPoint();
    // The casts rely on both edge enums numbering their values as the edge field of Axis does.
    layoutcomponent::applyAxis({static_cast<int32_t>(_horizontalEdge), _stretchWidth, _usesPercentX, _usesPercentWidth,
                                _percentX, _percentWidth, _leftMargin, _rightMargin, anchor.x, parent.width},
                               _percentOnly, position.x, size.width);
    layoutcomponent::applyAxis({static_cast<int32_t>(_verticalEdge), _stretchHeight, _usesPercentY, _usesPercentHeight,
                                _percentY, _percentHeight, _bottomMargin, _topMargin, anchor.y, parent.height},
                               _percentOnly, position.y, size.height);
    _owner->setPosition(position);
    _owner->setContentSize(size);
    // A page view lays its pages out (each the view's size) before their children follow.
    if (auto* pages = dynamic_cast<PageView*>(_owner)) {
        // Only the children of each page are refreshed here, not components on the pages
        // themselves, whose size the view decides.
        pages->layoutNow();
        for (Widget* page : pages->getItems()) {
            page->retain();
            refreshChildLayouts(page);
            page->release();
        }
        return;
    }
    refreshChildLayouts(_owner);
}

// Applies the components of direct children only; deeper levels are reached through each child's
// own applyLayout. A child without a component, or with an inactive one, therefore ends the
// descent on its branch.
void refreshChildLayouts(Node* node) {
    if (node == nullptr) {
        return;
    }
    // Kept alive while walked: a component may re-parent nodes as it applies.
    RefVector<Node*> children = node->getChildren();
    for (Node* child : children) {
        auto* component = dynamic_cast<LayoutComponent*>(child->getComponent(LayoutComponent::COMPONENT_NAME));
        // The parent is tested again because a sibling applied earlier may have detached this
        // child, which the copied list still holds.
        if (component != nullptr && child->getParent() != nullptr) {
            component->applyLayout();
        }
    }
}

}  // namespace ax::ui
