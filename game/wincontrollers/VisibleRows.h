// A long list whose rows are made only where they are seen: a few slots (the widgets of one row
// each) are bound to the rows the view shows, a row still shown keeps its slot as the list
// scrolls, and a row that comes into view takes a slot another row left. A list of thousands of
// rows costs what its visible rows cost.
#pragma once

#include <cstddef>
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

} // namespace wincontrollers
