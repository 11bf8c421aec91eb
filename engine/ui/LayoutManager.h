// ax::ui::LayoutProtocol and the layout managers: how a container of a non-absolute layout
// type places its child widgets. A manager reads each child's layout parameter (margins, and a
// gravity or an alignment code) and sets the child's position; sizes are never changed. A
// child takes its bounding box's room, so scale counts.
#pragma once

#include "base/Object.h"
#include "base/RefVector.h"
#include "base/Size.h"

namespace ax {
class Node;
}

namespace ax::ui {

class LayoutManager;

// What a manager sees of its container.
class LayoutProtocol {
public:
    virtual ~LayoutProtocol() = default;
    // A new, autoreleased manager for the container's current layout type, or null.
    virtual LayoutManager* makeLayoutManager() = 0;
    virtual Size getLayoutAreaSize() const = 0;
    virtual RefVector<Node*>& getLayoutChildren() = 0;
    virtual void runLayout() = 0;
};

class LayoutManager : public Object {
public:
    ~LayoutManager() override = default;
    // Places the container's child widgets.
    virtual void arrange(LayoutProtocol* container) = 0;
};

// Top to bottom from the container's top edge.
class LinearVerticalLayoutManager : public LayoutManager {
public:
    static LinearVerticalLayoutManager* create();
    void arrange(LayoutProtocol* container) override;
};

// Left to right from the container's left edge.
class LinearHorizontalLayoutManager : public LayoutManager {
public:
    static LinearHorizontalLayoutManager* create();
    void arrange(LayoutProtocol* container) override;
};

// A vertical stack centred in the container's height.
class LinearCenterVerticalLayoutManager : public LayoutManager {
public:
    static LinearCenterVerticalLayoutManager* create();
    void arrange(LayoutProtocol* container) override;
};

// A horizontal row centred in the container's width.
class LinearCenterHorizontalLayoutManager : public LayoutManager {
public:
    static LinearCenterHorizontalLayoutManager* create();
    void arrange(LayoutProtocol* container) override;
};

// Each widget against the container or against a sibling named in its relative parameter.
// Runs as many passes as there are widgets, so a widget may name a sibling placed after it; a
// cycle of names leaves its widgets where they were.
class RelativeLayoutManager : public LayoutManager {
public:
    static RelativeLayoutManager* create();
    void arrange(LayoutProtocol* container) override;
};

}  // namespace ax::ui
