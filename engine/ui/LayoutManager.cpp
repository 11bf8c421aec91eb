// The layout managers' placement arithmetic. W × H is the container's area, (ax, ay) a child's
// anchor and w × h its bounding box in the container's space. Linear placements always add
// the left margin to x and take the top margin from y, whatever the gravity.
#include "ui/LayoutManager.h"

#include <vector>

#include "base/Node.h"
#include "ui/LayoutParameter.h"
#include "ui/Widget.h"

namespace ax::ui {

namespace layoutmanager {

// The manager is autoreleased, so a caller that wants to keep it must retain it.
template <class Manager>
Manager* makeManager() {
    auto* manager = new Manager();
    manager->autorelease();
    return manager;
}

using Gravity = LinearLayoutParameter::LinearGravity;

// The child as a widget with a linear parameter, or null (it is then skipped).
std::pair<Widget*, LinearLayoutParameter*> linearChild(Node* node) {
    // Either both halves of the pair are set or both are null, so callers need to test only the
    // widget. A missing parameter also ends up here, because dynamic_cast turns null into null.
    auto* widget = dynamic_cast<Widget*>(node);
    if (widget == nullptr) {
        return {nullptr, nullptr};
    }
    auto* parameter = dynamic_cast<LinearLayoutParameter*>(widget->getLayoutParameter());
    return {parameter != nullptr ? widget : nullptr, parameter};
}

// Stacks the children downwards from `top`.
void stackDown(LayoutProtocol* container, float top) {
    const Size area = container->getLayoutAreaSize();
    for (Node* node : container->getLayoutChildren()) {
        auto [child, parameter] = linearChild(node);
        if (child == nullptr) {
            continue;
        }
        // In a 200 × 300 area with `top` at 300, a 100 × 40 child with a centred anchor, left
        // gravity and margins of 10 gets x = 50 + 10 = 60 and y = 300 - 20 - 10 = 270.
        const Vec2 anchor = child->getAnchorPoint();
        const Size box = child->getBoundingBox().size;
        const Margin margin = parameter->getMargin();
        float x = anchor.x * box.width;
        if (parameter->getGravity() == Gravity::RIGHT) {
            x = area.width - (1.0f - anchor.x) * box.width;
        } else if (parameter->getGravity() == Gravity::CENTER_HORIZONTAL) {
            x = area.width / 2.0f - (0.5f - anchor.x) * box.width;
        }
        x += margin.left;
        const float y = top - (1.0f - anchor.y) * box.height - margin.top;
        child->setPosition(Vec2(x, y));
        // The position is read back after it was set, so the next child follows from where this
        // one really is. In the example above the next edge is 270 - 20 - 10 = 240. Neighbouring
        // margins add up; they do not collapse.
        top = child->getPosition().y - anchor.y * child->getBoundingBox().size.height - margin.bottom;
    }
}

// Lines the children up rightwards from `left`.
void rowRight(LayoutProtocol* container, float left) {
    const Size area = container->getLayoutAreaSize();
    for (Node* node : container->getLayoutChildren()) {
        auto [child, parameter] = linearChild(node);
        if (child == nullptr) {
            continue;
        }
        const Vec2 anchor = child->getAnchorPoint();
        const Size box = child->getBoundingBox().size;
        const Margin margin = parameter->getMargin();
        // `left` is the edge reached so far. From 0, a child 100 wide with a centred anchor and a
        // left margin of 10 gets x = 0 + 50 + 10 = 60.
        const float x = left + anchor.x * box.width + margin.left;
        float y = area.height - (1.0f - anchor.y) * box.height;
        if (parameter->getGravity() == Gravity::BOTTOM) {
            y = anchor.y * box.height;
        } else if (parameter->getGravity() == Gravity::CENTER_VERTICAL) {
            y = area.height / 2.0f - (0.5f - anchor.y) * box.height;
        }
        y -= margin.top;
        child->setPosition(Vec2(x, y));
        // Taken after setPosition, because the boundary depends on the new position. With the
        // boundary at 110 and a right margin of 5, the next child starts from 115.
        left = child->getRightBoundary() + margin.right;
    }
}

}  // namespace layoutmanager

LinearVerticalLayoutManager* LinearVerticalLayoutManager::create() {
    return layoutmanager::makeManager<LinearVerticalLayoutManager>();
}

// The y axis points up, so the stack starts at the area's full height and works down towards 0.
void LinearVerticalLayoutManager::arrange(LayoutProtocol* container) {
    layoutmanager::stackDown(container, container->getLayoutAreaSize().height);
}

LinearHorizontalLayoutManager* LinearHorizontalLayoutManager::create() {
    return layoutmanager::makeManager<LinearHorizontalLayoutManager>();
}

void LinearHorizontalLayoutManager::arrange(LayoutProtocol* container) { layoutmanager::rowRight(container, 0.0f); }

LinearCenterVerticalLayoutManager* LinearCenterVerticalLayoutManager::create() {
    return layoutmanager::makeManager<LinearCenterVerticalLayoutManager>();
}

void LinearCenterVerticalLayoutManager::arrange(LayoutProtocol* container) {
    // The sum must count the same children and margins as stackDown, or the block would sit off
    // centre; both use linearChild to choose them.
    float total = 0.0f;
    for (Node* node : container->getLayoutChildren()) {
        if (auto [child, parameter] = layoutmanager::linearChild(node); child != nullptr) {
            total += child->getBoundingBox().size.height + parameter->getMargin().top + parameter->getMargin().bottom;
        }
    }
    const float height = container->getLayoutAreaSize().height;
    // With a height of 300 and a total of 100 the stack starts at 300 - 100 = 200 and ends at 100.
    // A total of 400 starts at 350, so the overflow is split evenly between top and bottom.
    layoutmanager::stackDown(container, height - (height - total) / 2.0f);
}

LinearCenterHorizontalLayoutManager* LinearCenterHorizontalLayoutManager::create() {
    return layoutmanager::makeManager<LinearCenterHorizontalLayoutManager>();
}

void LinearCenterHorizontalLayoutManager::arrange(LayoutProtocol* container) {
    float total = 0.0f;
    for (Node* node : container->getLayoutChildren()) {
        if (auto [child, parameter] = layoutmanager::linearChild(node); child != nullptr) {
            total += child->getBoundingBox().size.width + parameter->getMargin().left + parameter->getMargin().right;
        }
    }
    // A width of 400 and a total of 300 start the row at 50. If the children need 500 it starts at
    // -50 and sticks out equally on both sides.
    layoutmanager::rowRight(container, (container->getLayoutAreaSize().width - total) / 2.0f);
}

// --- Relative placement ------------------------------------------------------------------------------

RelativeLayoutManager* RelativeLayoutManager::create() { return layoutmanager::makeManager<RelativeLayoutManager>(); }

namespace layoutmanager {

using Align = RelativeLayoutParameter::RelativeAlign;

// Where one widget goes, or nothing yet when its sibling is not placed.
struct Placement {
    // When false, the position means nothing and arrange tries the widget again in its next pass.
    bool ready = true;
    Vec2 position;
};

// Computes the position before margins. Codes 10 to 21 place the widget against its sibling and
// need that sibling placed first; the others use only the container's area.
Placement placeRelative(Widget* widget, RelativeLayoutParameter* parameter, Widget* sibling, const Size& area) {
    const Vec2 anchor = widget->getAnchorPoint();
    const Size box = widget->getBoundingBox().size;
    const float w = box.width;
    const float h = box.height;
    const float W = area.width;
    const float H = area.height;
    const auto code = static_cast<int32_t>(parameter->getAlign());
    Placement result;
    if (code >= 10 && code <= 21) {
        // A name that matches nobody does not hold the widget back: the result counts as ready
        // with its default position, and arrange still adds the margin.
        if (sibling == nullptr) {
            return result;
        }
        auto* siblingParameter = dynamic_cast<RelativeLayoutParameter*>(sibling->getLayoutParameter());
        if (siblingParameter != nullptr && !siblingParameter->isPlaced()) {
            result.ready = false;
            return result;
        }
    }
    Rect s;
    if (sibling != nullptr) {
        s = sibling->getBoundingBox();
    }
    const float left = s.getMinX();
    const float right = s.getMaxX();
    const float bottom = s.getMinY();
    const float top = s.getMaxY();
    Vec2& p = result.position;
    // Three forms recur on both axes. To put the low edge at E, use E + a * size; for the high
    // edge, E - (1 - a) * size; for the centre at C, C - (0.5 - a) * size. With W = 400, w = 100
    // and anchor x 0, PARENT_TOP_RIGHT gives x = 400 - 100 = 300.
    switch (parameter->getAlign()) {
    case Align::NONE:
    case Align::PARENT_TOP_LEFT: p = Vec2(anchor.x * w, H - (1.0f - anchor.y) * h); break;
    case Align::PARENT_TOP_CENTER_HORIZONTAL: p = Vec2(W / 2.0f - (0.5f - anchor.x) * w, H - (1.0f - anchor.y) * h); break;
    case Align::PARENT_TOP_RIGHT: p = Vec2(W - (1.0f - anchor.x) * w, H - (1.0f - anchor.y) * h); break;
    case Align::PARENT_LEFT_CENTER_VERTICAL: p = Vec2(anchor.x * w, H / 2.0f - (0.5f - anchor.y) * h); break;
    case Align::CENTER_IN_PARENT: p = Vec2(W / 2.0f - (0.5f - anchor.x) * w, H / 2.0f - (0.5f - anchor.y) * h); break;
    case Align::PARENT_RIGHT_CENTER_VERTICAL: p = Vec2(W - (1.0f - anchor.x) * w, H / 2.0f - (0.5f - anchor.y) * h); break;
    case Align::PARENT_LEFT_BOTTOM: p = Vec2(anchor.x * w, anchor.y * h); break;
    case Align::PARENT_BOTTOM_CENTER_HORIZONTAL: p = Vec2(W / 2.0f - (0.5f - anchor.x) * w, anchor.y * h); break;
    case Align::PARENT_RIGHT_BOTTOM: p = Vec2(W - (1.0f - anchor.x) * w, anchor.y * h); break;
    case Align::LOCATION_ABOVE_LEFTALIGN: p = Vec2(left + anchor.x * w, top + anchor.y * h); break;
    // The same centring written out from the sibling's left edge: left 200, sibling width 60, w =
    // 100 and anchor x 0.5 give 200 + 30 + 50 - 50 = 230.
    case Align::LOCATION_ABOVE_CENTER: p = Vec2(left + s.size.width / 2.0f + anchor.x * w - w / 2.0f, top + anchor.y * h); break;
    case Align::LOCATION_ABOVE_RIGHTALIGN: p = Vec2(right - (1.0f - anchor.x) * w, top + anchor.y * h); break;
    case Align::LOCATION_LEFT_OF_TOPALIGN: p = Vec2(left - (1.0f - anchor.x) * w, top - (1.0f - anchor.y) * h); break;
    case Align::LOCATION_LEFT_OF_CENTER:
        p = Vec2(left - (1.0f - anchor.x) * w, bottom + s.size.height / 2.0f + anchor.y * h - h / 2.0f);
        break;
    case Align::LOCATION_LEFT_OF_BOTTOMALIGN: p = Vec2(left - (1.0f - anchor.x) * w, bottom + anchor.y * h); break;
    case Align::LOCATION_RIGHT_OF_TOPALIGN: p = Vec2(right + anchor.x * w, top - (1.0f - anchor.y) * h); break;
    case Align::LOCATION_RIGHT_OF_CENTER:
        p = Vec2(right + anchor.x * w, bottom + s.size.height / 2.0f + anchor.y * h - h / 2.0f);
        break;
    case Align::LOCATION_RIGHT_OF_BOTTOMALIGN: p = Vec2(right + anchor.x * w, bottom + anchor.y * h); break;
    case Align::LOCATION_BELOW_LEFTALIGN: p = Vec2(left + anchor.x * w, bottom - (1.0f - anchor.y) * h); break;
    case Align::LOCATION_BELOW_CENTER:
        p = Vec2(left + s.size.width / 2.0f + anchor.x * w - w / 2.0f, bottom - (1.0f - anchor.y) * h);
        break;
    case Align::LOCATION_BELOW_RIGHTALIGN: p = Vec2(right - (1.0f - anchor.x) * w, bottom - (1.0f - anchor.y) * h); break;
    default: p = Vec2::ZERO; break;
    }
    return result;
}

// The margin rule of each code: which margins move the widget, and which way.
void applyMargin(Vec2& p, RelativeLayoutParameter::RelativeAlign align, const Margin& m) {
    // A margin pushes the widget away from the edge it is attached to, so only the margins facing
    // that edge count, and along a centred axis none do. The margins are the widget's own; the
    // sibling's are not consulted.
    switch (align) {
    case Align::NONE:
    case Align::PARENT_TOP_LEFT:
    case Align::LOCATION_RIGHT_OF_TOPALIGN:
    case Align::LOCATION_BELOW_LEFTALIGN: p.x += m.left; p.y -= m.top; break;
    case Align::PARENT_TOP_CENTER_HORIZONTAL:
    case Align::LOCATION_BELOW_CENTER: p.y -= m.top; break;
    case Align::PARENT_TOP_RIGHT:
    case Align::LOCATION_LEFT_OF_TOPALIGN:
    case Align::LOCATION_BELOW_RIGHTALIGN: p.x -= m.right; p.y -= m.top; break;
    case Align::PARENT_LEFT_CENTER_VERTICAL:
    case Align::LOCATION_RIGHT_OF_CENTER: p.x += m.left; break;
    case Align::CENTER_IN_PARENT: break;
    case Align::PARENT_RIGHT_CENTER_VERTICAL:
    case Align::LOCATION_LEFT_OF_CENTER: p.x -= m.right; break;
    case Align::PARENT_LEFT_BOTTOM:
    case Align::LOCATION_ABOVE_LEFTALIGN:
    case Align::LOCATION_RIGHT_OF_BOTTOMALIGN: p.x += m.left; p.y += m.bottom; break;
    case Align::PARENT_BOTTOM_CENTER_HORIZONTAL:
    case Align::LOCATION_ABOVE_CENTER: p.y += m.bottom; break;
    case Align::PARENT_RIGHT_BOTTOM:
    case Align::LOCATION_ABOVE_RIGHTALIGN:
    case Align::LOCATION_LEFT_OF_BOTTOMALIGN: p.x -= m.right; p.y += m.bottom; break;
    default: break;
    }
}

}  // namespace layoutmanager

// Places widgets in repeated passes, because a widget may refer to a sibling that comes later in
// the child list. Widgets without a relative parameter are left where they are and cannot be found
// by name either.
void RelativeLayoutManager::arrange(LayoutProtocol* container) {
    using layoutmanager::Placement;
    // Kept alive while placed: setting a position may call out.
    RefVector<Widget*> widgets;
    for (Node* node : container->getLayoutChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(node)) {
            widgets.pushBack(widget);
            if (auto* parameter = dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter())) {
                // The flags still hold the result of the previous run. They must all be cleared
                // before the first pass, or widgets would be skipped and siblings taken as placed
                // at old positions.
                parameter->setPlaced(false);
            }
        }
    }
    const Size area = container->getLayoutAreaSize();
    // One pass per widget is enough for the worst order: with A relative to B, B relative to C and
    // the list A, B, C, the passes place C, then B, then A. Widgets that refer to each other in a
    // circle are never ready; the fixed count ends the loop and they keep their positions.
    const size_t passes = widgets.size();
    for (size_t pass = 0; pass < passes; ++pass) {
        for (Widget* widget : widgets) {
            auto* parameter = dynamic_cast<RelativeLayoutParameter*>(widget->getLayoutParameter());
            if (parameter == nullptr || parameter->isPlaced()) {
                continue;
            }
            Widget* sibling = nullptr;
            const std::string& target = parameter->getRelativeToWidgetName();
            if (!target.empty()) {
                for (Widget* candidate : widgets) {
                    auto* other = dynamic_cast<RelativeLayoutParameter*>(candidate->getLayoutParameter());
                    // If several widgets share a name, the first in child order is used. A widget
                    // naming itself finds itself unplaced and so stays waiting under a sibling
                    // code.
                    if (other != nullptr && other->getRelativeName() == target) {
                        sibling = candidate;
                        break;
                    }
                }
            }
            Placement placement = layoutmanager::placeRelative(widget, parameter, sibling, area);
            if (!placement.ready) {
                continue;
            }
            const auto code = static_cast<int32_t>(parameter->getAlign());
            if (code <= 21) {
                layoutmanager::applyMargin(placement.position, parameter->getAlign(), parameter->getMargin());
            }
            widget->setPosition(placement.position);
            // Set only after the widget has moved, since others read its bounding box once the
            // flag is up. Widgets later in the same pass can use it already.
            parameter->setPlaced(true);
        }
    }
}

}  // namespace ax::ui
