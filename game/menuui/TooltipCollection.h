// A window's tooltips and the nodes its node scripts marked: the tooltip text per node, the labels
// that wrap and grow ("dynamicMultiline") and the nodes sized to their scroll view's width
// ("useScrollViewWidth"). One per controller, made on the window's root; the nodes belong to the
// window's tree and are not retained, the collection living exactly as long as the window.
#pragma once

#include "base/Size.h"
#include "base/Vec2.h"
#include "menuui/Forward.h"

#include <string>
#include <utility>
#include <vector>

namespace wincontrollers {

class TooltipCollection {
public:
    // What a hover pass found: 0 nothing, 1 the shown tooltip again, 2 a new tooltip text.
    enum TooltipState : int { kNone = 0, kSame = 1, kChanged = 2 };

    // Finds "toolTipText" (emptied) and "toolTipBackground" (hidden) under the root.
    explicit TooltipCollection(ax::Node* root);

    // A null node: nothing; a node with a tooltip: its text replaced; else a new entry.
    void setTooltip(ax::Node* node, const std::string& text);
    // The node's tooltip, or null.
    const std::string* tooltipOf(const ax::Node* node) const;
    void addDynamicMultiline(ax::Node* node) { m_dynamicMultiline.push_back(node); }
    void addScrollViewWidth(ax::Node* node) { m_scrollViewWidth.push_back(node); }
    bool isDynamicMultiline(const ax::Node* node) const;
    std::vector<ax::Node*> scrollViewWidthNodes() const { return m_scrollViewWidth; }

    // Hover: when the node has a non-empty tooltip, shows its text in the label (state 2) or
    // finds it shown already (state 1); otherwise leaves the state alone.
    void selectTooltip(const ax::Node* node, int& state);
    // After a hover pass: state 0 hides the tooltip; 2 places the label beside the control whose
    // tooltip it is, in the first of these places that lies inside the window and covers no other
    // shown control (button, check box, slider, text field) nor text: right of it, left of it, below it at
    // the pointer's x, above it; without such a place, the first of them inside the window, so that
    // it never covers the control's own label; any other state shows the background fitted round
    // the label.
    void placeTooltip(int state, const ax::Vec2& point);

    // Between a control and its tooltip's background.
    static constexpr float kGap = 4.0f;
    // The background's margin round the label.
    static constexpr float kMargin = 4.0f;

    ax::ui::Text* tooltipText() const { return m_text; }
    ax::ui::ImageView* tooltipBackground() const { return m_background; }

private:
    // Where the label's centre goes for the hovered control (state 2).
    ax::Vec2 besideHovered(const ax::Size& size, float pointerX) const;

    ax::Node* m_root;
    std::vector<std::pair<ax::Node*, std::string>> m_entries;
    std::vector<ax::Node*> m_dynamicMultiline;
    std::vector<ax::Node*> m_scrollViewWidth;
    ax::ui::Text* m_text = nullptr;
    const ax::Node* m_hovered = nullptr; // whose tooltip the last hover pass found
    ax::ui::ImageView* m_background = nullptr;
};

} // namespace wincontrollers
