// A long list whose rows are made only where they are seen: a few slots (the widgets of one row
// each) are bound to the rows the view shows, a row still shown keeps its slot as the list
// scrolls, and a row that comes into view takes a slot another row left. A list of thousands of
// rows costs what its visible rows cost.
#pragma once

#include "wincontrollers/Forward.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace wincontrollers {

class VisibleRows {
public:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    // Shows the rows [first, last): rows outside it give their slots up, each row inside keeps its
    // slot or takes a free one (a new slot when none is free, numbered on from the last). Returns
    // the (slot, row) pairs newly bound, in row order.
    std::vector<std::pair<size_t, size_t>> show(size_t first, size_t last);
    // Forgets every binding (the rows changed): the next `show` binds every row afresh.
    void clear();

    size_t slotCount() const { return m_slotRows.size(); }
    // The row a slot shows, or kNone.
    size_t rowOf(size_t slot) const { return slot < m_slotRows.size() ? m_slotRows[slot] : kNone; }

private:
    std::vector<size_t> m_slotRows;
};

// The rows of a list laid out downwards whose tops are `tops` (descending, in the content's
// coordinates) and heights `heights`, that reach into the band [bottom, top]: the first and one
// past the last.
std::pair<size_t, size_t> rowsInBand(const std::vector<float>& tops, const std::vector<float>& heights, float bottom,
    float top);

// A list's rows laid out downwards in a scroll view's content at known tops and heights, each
// drawn by a slot only while the view shows it. The owner makes and fills the slots; this tells it
// which row each slot shows as the view scrolls.
class ScrolledRows {
public:
    // The rows' tops (descending, in the content's coordinates) and heights; every binding is
    // forgotten, so the next `show` binds the rows in view afresh.
    void setRows(std::vector<float> tops, std::vector<float> heights);
    // When the view has scrolled since the last call or the rows changed: `bind(slot, row)` for
    // each row newly given a slot (in row order; a slot past the last made is to be made), then
    // `shown(slot, row)` for every slot with its row or VisibleRows::kNone. `lift` is how far the
    // rows stand above the tops given. False, calling neither, when nothing moved.
    bool show(const ax::ui::ScrollView& view, const std::function<void(size_t slot, size_t row)>& bind,
        const std::function<void(size_t slot, size_t row)>& shown, float lift = 0.0f);
    size_t rowOf(size_t slot) const { return m_visible.rowOf(slot); }
    size_t slotCount() const { return m_visible.slotCount(); }
    size_t rowCount() const { return m_tops.size(); }
    float top(size_t row) const { return m_tops[row]; }
    float height(size_t row) const { return m_heights[row]; }

private:
    VisibleRows m_visible;
    std::vector<float> m_tops;
    std::vector<float> m_heights;
    float m_shownAt = std::numeric_limits<float>::quiet_NaN();
};

} // namespace wincontrollers
