// ax::ui::LayoutComponent: keeps a node's position and size relative to its parent.
//
// Attached to a node under the name "__ui_layout" (at most one per node). The horizontal and
// the vertical axis each follow one rule: a fraction of the parent's size (edge none), a
// margin from the left / bottom edge, a margin from the right / top edge, or both edges
// (stretched between two margins, or a fraction). applyLayout re-applies the rules against
// the parent's current size and then the components of the node's children, so one call on a
// window's root re-places the whole subtree.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/Component.h"

namespace ax {
class Node;
}

namespace ax::ui {

class LayoutComponent : public Component {
public:
    static constexpr const char* COMPONENT_NAME = "__ui_layout";

    enum class HorizontalEdge : int32_t { None = 0, Left = 1, Right = 2, Center = 3 };
    enum class VerticalEdge : int32_t { None = 0, Bottom = 1, Top = 2, Center = 3 };

    // A new component, autoreleased.
    static LayoutComponent* create();
    // The node's component, or a new one added to it; null only without a node.
    static LayoutComponent* getOrCreate(Node* node);
    ~LayoutComponent() override;

    bool init() override;

    // --- Rules (turning one on turns its rival off) ----------------------------------------------
    // A non-zero edge turns the x percent off.
    void setHorizontalEdge(HorizontalEdge edge);
    HorizontalEdge getHorizontalEdge() const { return _horizontalEdge; }
    // A non-zero edge turns the y percent off.
    void setVerticalEdge(VerticalEdge edge);
    VerticalEdge getVerticalEdge() const { return _verticalEdge; }
    // On sets the horizontal edge to none.
    void setPositionPercentXEnabled(bool enabled);
    bool isPositionPercentXEnabled() const { return _usesPercentX; }
    // On sets the vertical edge to none.
    void setPositionPercentYEnabled(bool enabled);
    bool isPositionPercentYEnabled() const { return _usesPercentY; }
    // On turns stretch width off, and the reverse.
    void setPercentWidthEnabled(bool enabled);
    bool isPercentWidthEnabled() const { return _usesPercentWidth; }
    void setStretchWidthEnabled(bool enabled);
    bool isStretchWidthEnabled() const { return _stretchWidth; }
    void setPercentHeightEnabled(bool enabled);
    bool isPercentHeightEnabled() const { return _usesPercentHeight; }
    void setStretchHeightEnabled(bool enabled);
    bool isStretchHeightEnabled() const { return _stretchHeight; }
    // Both size fractions on or off (stretch flags untouched).
    void setPercentContentSizeEnabled(bool enabled);

    // --- Margins (stored only) -------------------------------------------------------------------
    void setLeftMargin(float margin) { _leftMargin = margin; }
    float getLeftMargin() const { return _leftMargin; }
    void setRightMargin(float margin) { _rightMargin = margin; }
    float getRightMargin() const { return _rightMargin; }
    void setBottomMargin(float margin) { _bottomMargin = margin; }
    float getBottomMargin() const { return _bottomMargin; }
    void setTopMargin(float margin) { _topMargin = margin; }
    float getTopMargin() const { return _topMargin; }

    // --- Setters that apply at once ----------------------------------------------------------------
    // NaN is refused with a log line.
    void setPositionPercentX(float percent);
    float getPositionPercentX() const { return _percentX; }
    void setPositionPercentY(float percent);
    float getPositionPercentY() const { return _percentY; }
    // A negative or NaN fraction is refused with a log line.
    void setPercentWidth(float percent);
    float getPercentWidth() const { return _percentWidth; }
    void setPercentHeight(float percent);
    float getPercentHeight() const { return _percentHeight; }
    void setPercentContentSize(float width, float height);

    // Off: applyLayout does nothing. Percent only: the edge rules are skipped.
    void setActiveEnabled(bool enabled) { _active = enabled; }
    bool isActiveEnabled() const { return _active; }
    void setPercentOnlyEnabled(bool enabled) { _percentOnly = enabled; }
    bool isPercentOnlyEnabled() const { return _percentOnly; }

    // Re-applies every rule against the parent's current size, then the children's components.
    void applyLayout();

protected:
    LayoutComponent();

    // Re-derives the horizontal (or vertical) margins from where the owner now is.
    void refreshHorizontalMargins();
    void refreshVerticalMargins();

    HorizontalEdge _horizontalEdge = HorizontalEdge::None;
    VerticalEdge _verticalEdge = VerticalEdge::None;
    float _leftMargin = 0.0f;
    float _rightMargin = 0.0f;
    float _bottomMargin = 0.0f;
    float _topMargin = 0.0f;
    bool _usesPercentX = false;
    float _percentX = 0.0f;
    bool _usesPercentY = false;
    float _percentY = 0.0f;
    bool _stretchWidth = false;
    bool _stretchHeight = false;
    float _percentWidth = 0.0f;
    bool _usesPercentWidth = false;
    float _percentHeight = 0.0f;
    bool _usesPercentHeight = false;
    bool _active = true;
    bool _percentOnly = false;
};

// Re-applies the layout components of the node's direct children, in child order.
void refreshChildLayouts(Node* node);

}  // namespace ax::ui
