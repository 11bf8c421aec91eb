// Units sharing a hex are drawn one over the other, so a stack would look like one unit. The
// markers show the units below the top one: for each (at most three) the edge of one more counter
// peeks out below and to the right of the top counter, drawn under the units as a pile is, and the
// number of units in the hex stands beside the pile, so that eleven do not pass for four. Redrawn
// only when the stacks change. Main thread only.
#pragma once

#include "gameui/common/Forward.h"

#include "base/Size.h"
#include "base/Vec2.h"

#include <string>
#include <vector>

namespace ax {
class DrawNode;
}

namespace gameui {

class StackMarkers {
public:
    struct Stack {
        ax::Vec2 centre; // of the top counter, in the parent's points
        int count = 0;   // units in the hex
        bool operator==(const Stack&) const = default;
    };

    // `counter` is the size of a unit's counter on the map, in the parent's points; the counts are
    // written in `font` (a TrueType file) at `fontSize` points, none without a font.
    StackMarkers(ax::Node& parent, ax::Size counter, std::string font = {}, float fontSize = 0.0f);
    ~StackMarkers();
    StackMarkers(const StackMarkers&) = delete;
    StackMarkers& operator=(const StackMarkers&) = delete;

    // Marks the stacks of two units or more among `stacks`; the others show nothing.
    void show(const std::vector<Stack>& stacks);
    // The stacks marked, in the order given.
    const std::vector<Stack>& marked() const { return m_marked; }
    // Where each marked stack's count is written (its text's left top corner), in the same order.
    std::vector<ax::Vec2> countPlaces() const;

    // Counters drawn under the top one, at most.
    static constexpr int kMostShownBelow = 3;

private:
    ax::DrawNode* m_node; // retained; a child of the parent
    ax::Size m_counter;
    std::string m_font;
    float m_fontSize;
    std::vector<Stack> m_marked;
};

} // namespace gameui
