// Layout: keyboard-style focus navigation among a container's children.
//
// A vertical container moves the focus up and down among its children, a horizontal one left
// and right; the other directions leave the container for the one above it. Containers may
// loop (wrap at the ends) and pass the focus into a child container, choosing the child
// nearest to or farthest from the widget that had the focus. A container being entered on
// another's behalf carries the "being passed" flag until it answers.
#include <cfloat>
#include <cmath>

#include "ui/Layout.h"

namespace ax::ui {

namespace layoutfocus {

// A type that passes neither this test nor isHorizontal has no line to walk along, so
// findNextFocus hands back the current widget for it when stepping.
bool isVertical(Layout::Type type) { return type == Layout::Type::VERTICAL || type == Layout::Type::CENTER_VERTICAL; }

bool isHorizontal(Layout::Type type) {
    return type == Layout::Type::HORIZONTAL || type == Layout::Type::CENTER_HORIZONTAL;
}

// A container is a widget too and can pass this test, so whoever uses the child must still check
// for a Layout, as enterOrFocus does.
bool acceptsFocus(Node* node) {
    auto* widget = dynamic_cast<Widget*>(node);
    return widget != nullptr && widget->isFocusEnabled();
}

// Compares pointers among the direct children only. previousFocus and nextFocus take -1 as a sign
// to leave the focus alone.
int32_t indexOf(const RefVector<Node*>& children, const Node* node) {
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i] == node) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// The first plain (non-container) widget under `node`, depth first.
Widget* firstPlainWidget(Node* node) {
    for (Node* child : node->getChildren()) {
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            // A container without a plain widget yields null and the loop goes on to its next
            // sibling. Whether a widget is focus enabled plays no part here.
            if (Widget* found = firstPlainWidget(layout)) {
                return found;
            }
        } else if (auto* widget = dynamic_cast<Widget*>(child)) {
            return widget;
        }
    }
    return nullptr;
}

}  // namespace layoutfocus

// The container has two roles. While it is being passed through or is focused itself, it answers
// by entering its children or handing the request to its parent. Otherwise `current` should be one
// of its children, and it steps from there along its own axis.
Widget* Layout::findNextFocus(FocusDirection direction, Widget* current) {
    auto* parent = dynamic_cast<Layout*>(_parent);
    if (_isFocusPassing || isFocused()) {
        // Cleared before the request travels on, since the search may come back to this container,
        // which would otherwise take the passing branch again.
        _isFocusPassing = false;
        if (!_passFocusToChild) {
            if (parent != nullptr) {
                parent->_isFocusPassing = true;
                return parent->findNextFocus(direction, this);
            }
            return this;
        }
        Widget* answer = passFocusToChild(direction, current);
        // A Layout as the answer means the search ended on a container and not on a plain widget,
        // so the request climbs one level. Without a parent Layout that container is returned.
        if (dynamic_cast<Layout*>(answer) != nullptr && parent != nullptr) {
            parent->_isFocusPassing = true;
            return parent->findNextFocus(direction, this);
        }
        return answer;
    }
    // A plain widget must hold the focus to be moved away from; a container is accepted without it
    // because it stands in for a widget further down.
    if (current == nullptr || !(current->isFocused() || dynamic_cast<Layout*>(current) != nullptr)) {
        return current;
    }
    const bool backwards = direction == FocusDirection::UP || direction == FocusDirection::LEFT;
    const bool along = layoutfocus::isVertical(_layoutType)
                           ? direction == FocusDirection::UP || direction == FocusDirection::DOWN
                           : direction == FocusDirection::LEFT || direction == FocusDirection::RIGHT;
    if (!layoutfocus::isVertical(_layoutType) && !layoutfocus::isHorizontal(_layoutType)) {
        return current;
    }
    if (!along) {
        return leaveContainer(direction, current);
    }
    return backwards ? previousFocus(direction, current) : nextFocus(direction, current);
}

// Goes up only if some ancestor has a sibling further on in this direction or can loop; otherwise
// the focus stays put. The qualified call picks the base version instead of recursing into this
// override, with this container as the new starting point.
Widget* Layout::leaveContainer(FocusDirection direction, Widget* current) {
    if (!isLastWidgetInContainer(this, direction) || isWidgetAncestorSupportLoopFocus(current, direction)) {
        return Widget::findNextFocus(direction, this);
    }
    return current;
}

// Descends through nested containers until a plain widget is reached, and only then is the change
// dispatched. `current` is handed down unchanged, so the event names the starting widget and not
// the containers in between.
Widget* Layout::enterOrFocus(Widget* found, FocusDirection direction, Widget* current) {
    if (auto* layout = dynamic_cast<Layout*>(found)) {
        layout->_isFocusPassing = true;
        return layout->findNextFocus(direction, current);
    }
    dispatchFocusChange(current, found);
    return found;
}

Widget* Layout::findFirstFocusEnabledWidget() {
    for (Node* child : _children) {
        if (layoutfocus::acceptsFocus(child)) {
            return static_cast<Widget*>(child);
        }
    }
    return nullptr;
}

// With four children and `current` at index 2, it tries 1 and then 0. When looping it starts over
// from 3 and runs down to 0, which includes index 2 itself, so a lone focusable child finds itself
// again.
Widget* Layout::previousFocus(FocusDirection direction, Widget* current) {
    const int32_t start = layoutfocus::indexOf(_children, current);
    if (start < 0) {
        return current;
    }
    for (int32_t i = start - 1; i >= 0; --i) {
        if (layoutfocus::acceptsFocus(_children[i])) {
            return enterOrFocus(static_cast<Widget*>(_children[i]), direction, current);
        }
    }
    // What to answer when no child takes the focus: the container that asked, or else the widget
    // that holds the focus now.
    Widget* fallback = dynamic_cast<Layout*>(current) != nullptr ? current : getFocusedWidget();
    if (_loopFocus) {
        for (int32_t i = static_cast<int32_t>(_children.size()) - 1; i >= 0; --i) {
            if (layoutfocus::acceptsFocus(_children[i])) {
                return enterOrFocus(static_cast<Widget*>(_children[i]), direction, current);
            }
        }
        return fallback;
    }
    // Position alone decides here, not focusability: siblings before `current` that refuse the
    // focus still make it "not last", and the search then moves outside this container.
    if (!isLastWidgetInContainer(current, direction) || isWidgetAncestorSupportLoopFocus(this, direction)) {
        return Widget::findNextFocus(direction, this);
    }
    return fallback;
}

// The mirror of previousFocus: from index 1 of four children it tries 2 and 3, and a loop restarts
// at the first focusable child. The rules for leaving the container must stay the same in both.
Widget* Layout::nextFocus(FocusDirection direction, Widget* current) {
    const int32_t start = layoutfocus::indexOf(_children, current);
    if (start < 0) {
        return current;
    }
    const auto count = static_cast<int32_t>(_children.size());
    for (int32_t i = start + 1; i < count; ++i) {
        if (layoutfocus::acceptsFocus(_children[i])) {
            return enterOrFocus(static_cast<Widget*>(_children[i]), direction, current);
        }
    }
    Widget* fallback = dynamic_cast<Layout*>(current) != nullptr ? current : getFocusedWidget();
    if (_loopFocus) {
        if (Widget* first = findFirstFocusEnabledWidget()) {
            return enterOrFocus(first, direction, current);
        }
        return fallback;
    }
    if (!isLastWidgetInContainer(current, direction) || isWidgetAncestorSupportLoopFocus(this, direction)) {
        return Widget::findNextFocus(direction, this);
    }
    return fallback;
}

// Climbs from the widget through its Layout parents and fails at the first level with a sibling
// further on in this direction. A level whose axis does not match the direction is passed over. A
// null widget, or reaching a parent that is not a Layout, gives true.
bool Layout::isLastWidgetInContainer(Widget* widget, FocusDirection direction) const {
    for (Widget* node = widget; node != nullptr;) {
        auto* parent = dynamic_cast<Layout*>(node->getParent());
        if (parent == nullptr) {
            return true;
        }
        const RefVector<Node*>& siblings = parent->getChildren();
        const bool first = !siblings.empty() && siblings.front() == node;
        const bool last = !siblings.empty() && siblings.back() == node;
        if (layoutfocus::isVertical(parent->_layoutType)) {
            if ((direction == FocusDirection::UP && !first) || (direction == FocusDirection::DOWN && !last)) {
                return false;
            }
        } else if (layoutfocus::isHorizontal(parent->_layoutType)) {
            if ((direction == FocusDirection::LEFT && !first) || (direction == FocusDirection::RIGHT && !last)) {
                return false;
            }
        } else {
            return false;
        }
        node = parent;
    }
    return true;
}

bool Layout::isWidgetAncestorSupportLoopFocus(Widget* widget, FocusDirection direction) const {
    const bool sideways = direction == FocusDirection::LEFT || direction == FocusDirection::RIGHT;
    for (Node* node = widget != nullptr ? widget->getParent() : nullptr; node != nullptr; node = node->getParent()) {
        auto* ancestor = dynamic_cast<Layout*>(node);
        // The chain of containers must be unbroken: a plain node in between ends the climb, even
        // if a looping container lies above it.
        if (ancestor == nullptr) {
            return false;
        }
        if (!ancestor->_loopFocus) {
            continue;
        }
        if (sideways) {
            if (ancestor->_layoutType == Type::HORIZONTAL || _layoutType == Type::CENTER_HORIZONTAL) {
                return true;
            }
            if (!layoutfocus::isVertical(ancestor->_layoutType)) {
                return false;
            }
        } else if (ancestor->_layoutType != Type::HORIZONTAL && _layoutType != Type::CENTER_HORIZONTAL) {
            return layoutfocus::isVertical(ancestor->_layoutType);
        }
    }
    return false;
}

// --- Passing the focus into the children ---------------------------------------------------------------

void Layout::chooseSearch(FocusDirection direction) {
    Widget* focused = getFocusedWidget();
    Widget* first = layoutfocus::firstPlainWidget(this);
    // With nothing to compare, _passFocusSearch keeps whatever it held before.
    if (focused == nullptr || first == nullptr) {
        return;
    }
    const Vec2 focusedCentre = worldCentre(focused);
    const Vec2 firstCentre = worldCentre(first);
    bool nearest = true;
    // Nearest is used when the move heads towards the first plain widget, farthest when it heads
    // away, as after a wrap. Moving RIGHT from x = 300 into children at 100 and 200 gives
    // farthest, so the one at 100 is entered first.
    switch (direction) {
    case FocusDirection::LEFT: nearest = focusedCentre.x > firstCentre.x; break;
    case FocusDirection::RIGHT: nearest = focusedCentre.x <= firstCentre.x; break;
    case FocusDirection::UP: nearest = focusedCentre.y < firstCentre.y; break;
    case FocusDirection::DOWN: nearest = focusedCentre.y > firstCentre.y; break;
    }
    if (nearest) {
        _passFocusSearch = [this](FocusDirection d, Widget* base) { return findNearestChildWidgetIndex(d, base); };
    } else {
        _passFocusSearch = [this](FocusDirection d, Widget* base) { return findFarthestChildWidgetIndex(d, base); };
    }
}

// Returning this container tells findNextFocus that nobody below took the focus, and the request
// goes on to the parent. chooseSearch must run before _passFocusSearch is called, because it picks
// the function for this direction.
Widget* Layout::passFocusToChild(FocusDirection direction, Widget* current) {
    bool anyFocusable = false;
    for (Node* child : _children) {
        anyFocusable = anyFocusable || layoutfocus::acceptsFocus(child);
    }
    if (!anyFocusable) {
        return this;
    }
    chooseSearch(direction);
    const int32_t index = _passFocusSearch(direction, getFocusedWidget());
    return focusWidgetAt(index, direction, current);
}

// Tries the index and those after it, then those before it: index 2 of five gives 2, 3, 4, 1, 0.
// The clamps keep an index outside the list from reading past either end. Any widget will do,
// focus enabled or not.
Widget* Layout::focusWidgetAt(int32_t index, FocusDirection direction, Widget* current) {
    const auto count = static_cast<int32_t>(_children.size());
    Widget* found = nullptr;
    for (int32_t i = std::max(index, 0); i < count && found == nullptr; ++i) {
        found = dynamic_cast<Widget*>(_children[i]);
    }
    for (int32_t i = std::min(index, count) - 1; i >= 0 && found == nullptr; --i) {
        found = dynamic_cast<Widget*>(_children[i]);
    }
    if (found == nullptr) {
        return this;
    }
    return enterOrFocus(found, direction, current);
}

// Estimates the extent from the children instead of the container's own content size. Plain
// widgets of 100 × 20 and 60 × 20 without margins sum to 160 × 40; a vertical container averages
// the width, giving 80 × 40.
Size Layout::accumulatedSize() const {
    Size total;
    int32_t widgets = 0;
    for (Node* child : _children) {
        if (auto* layout = dynamic_cast<Layout*>(child)) {
            const Size inner = layout->accumulatedSize();
            total.width += inner.width;
            total.height += inner.height;
        } else if (auto* widget = dynamic_cast<Widget*>(child)) {
            ++widgets;
            Margin margin;
            if (LayoutParameter* parameter = widget->getLayoutParameter()) {
                margin = parameter->getMargin();
            }
            total.width += widget->getContentSize().width + (margin.left + margin.right) * 0.5f;
            total.height += widget->getContentSize().height + (margin.top + margin.bottom) * 0.5f;
        }
    }
    // Guards the division: a container without plain widgets of its own keeps the bare sums.
    if (widgets > 0) {
        if (layoutfocus::isVertical(_layoutType)) {
            total.width /= static_cast<float>(widgets);
        } else if (layoutfocus::isHorizontal(_layoutType)) {
            total.height /= static_cast<float>(widgets);
        }
    }
    return total;
}

Vec2 Layout::worldCentre(Widget* widget) const {
    auto* layout = dynamic_cast<Layout*>(widget);
    const Size size = layout != nullptr ? layout->accumulatedSize() : widget->getContentSize();
    return widget->convertToWorldSpace(Vec2(size.width / 2.0f, size.height / 2.0f));
}

// A container is as near or as far as the best of its focusable children, found by recursion;
// distances to plain widgets inside it are cut to whole units.
float Layout::distanceToChild(Widget* child, Widget* base, bool nearest) {
    auto* layout = dynamic_cast<Layout*>(child);
    if (layout == nullptr) {
        return worldCentre(child).distance(worldCentre(base));
    }
    // Returned as it is when no child accepts the focus. searchChildIndex compares strictly
    // against the same start value, so such a container cannot win.
    float best = nearest ? FLT_MAX : -FLT_MAX;
    for (Node* node : layout->getChildren()) {
        if (!layoutfocus::acceptsFocus(node)) {
            continue;
        }
        auto* widget = static_cast<Widget*>(node);
        const float distance = dynamic_cast<Layout*>(widget) != nullptr
                                   ? distanceToChild(widget, base, nearest)
                                   : std::trunc(worldCentre(widget).distance(worldCentre(base)));
        best = nearest ? std::min(best, distance) : std::max(best, distance);
    }
    return best;
}

// The direction is ignored; the parameter is there to match the call through _passFocusSearch.
int32_t Layout::findNearestChildWidgetIndex(FocusDirection /*direction*/, Widget* base) {
    return searchChildIndex(base, true);
}

int32_t Layout::findFarthestChildWidgetIndex(FocusDirection /*direction*/, Widget* base) {
    return searchChildIndex(base, false);
}

int32_t Layout::searchChildIndex(Widget* base, bool nearest) {
    // Without a useful base there is no distance to measure, so the first focusable child is
    // taken, or index 0 if there is none.
    if (base == nullptr || base == this) {
        Widget* first = findFirstFocusEnabledWidget();
        return first != nullptr ? layoutfocus::indexOf(_children, first) : 0;
    }
    // Ties keep the lower index.
    int32_t found = 0;
    float best = nearest ? FLT_MAX : -FLT_MAX;
    for (size_t i = 0; i < _children.size(); ++i) {
        if (!layoutfocus::acceptsFocus(_children[i])) {
            continue;
        }
        const float distance = distanceToChild(static_cast<Widget*>(_children[i]), base, nearest);
        if (nearest ? distance < best : distance > best) {
            best = distance;
            found = static_cast<int32_t>(i);
        }
    }
    return found;
}

}  // namespace ax::ui
