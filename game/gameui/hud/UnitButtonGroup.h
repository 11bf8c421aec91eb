// The controls that act for the selected unit (its weapon buttons and the weapon's label, merge,
// select in hex, join, rally and force march) stand together beside the unit instead of at fixed
// places on the map: they never cover the unit, keep clear of the other units a person sees where
// the screen leaves room and of the hexes the unit acts on where that keeps them beside it, and
// follow the map as it pans. Among
// themselves they keep the layout's arrangement; only the block moves. Main thread only.
#pragma once

#include "gameui/common/Forward.h"

#include "base/Rect.h"
#include "base/Vec2.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace gameui {

class UnitButtonGroup {
public:
    // Finds the group's controls below `root`, leaving out the absent ones and any that do not
    // share the first one's parent, and reads their rows and order from the layout.
    explicit UnitButtonGroup(ax::Node* root);

    // Moves the shown controls, closed up in their rows, as one block beside `unit` (its hex's box
    // on the screen), onto the screen and clear of the HUD's other shown controls and of `unit`;
    // clear of `others` (the other units shown) unless there is no room for that, and of `acted`
    // (the hexes the unit acts on) while that leaves the block within a hex of the unit; over the
    // map (`map`, its box on the screen) where there is room there, rather than beside it.
    // All boxes are in screen points.
    void place(const ax::Rect& unit, const std::vector<ax::Rect>& acted, const std::vector<ax::Rect>& others,
        const ax::Rect& map = ax::Rect::ZERO);
    // The box the shown controls cover, in their parent's space; empty when none is shown.
    ax::Rect shownBox() const;
    bool empty() const { return m_members.empty(); }
    // A bit per control, in the group's order, set while it is shown.
    uint32_t shownMask() const;
    // A digest of where the HUD's other shown controls stand: it changes when the block may have
    // to move out of their way.
    uint64_t surroundings() const;

private:
    struct Member {
        ax::Node* node;
        ax::Vec2 offset; // where the layout puts it
        int host;        // the control it is drawn over, or -1
    };
    struct Row {
        float y;      // of its lowest control, on the layout
        float height; // from there to its highest control's top
        float spacing;  // to the next row up
        float spacingX; // between two controls of the row
        std::vector<size_t> members; // left to right, hosts only
    };
    // Whether the control is shown and, drawn over another, that one too.
    bool shows(size_t member) const;
    // Each control's place from the group's origin with the shown ones closed up.
    std::vector<ax::Vec2> packedOffsets() const;
    // What the shown controls cover with each at `at` (one place per control); none when none is shown.
    std::optional<ax::Rect> shownExtent(const std::vector<ax::Vec2>& at) const;

    std::vector<Member> m_members;
    std::vector<Row> m_rows;
    std::vector<const ax::Node*> m_passOver; // the members and what is drawn over them
};

} // namespace gameui
