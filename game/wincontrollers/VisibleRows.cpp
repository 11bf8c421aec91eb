/*
 * Keeps a small pool of slots bound to the rows a scroll view shows. ScrolledRows::show turns the
 * scroll position into a band, rowsInBand finds by binary search the rows reaching into it, and
 * VisibleRows::show hands freed slots to the newcomers. After the rows change, setRows must run
 * first, since it drops the old bindings and the remembered position.
 */
#include "wincontrollers/VisibleRows.h"

#include "ui/ScrollView.h"

#include <algorithm>

namespace wincontrollers {

std::vector<std::pair<size_t, size_t>> VisibleRows::show(size_t first, size_t last)
{
    // An inverted range becomes an empty one; last - first would otherwise wrap to a huge size.
    last = std::max(first, last);
    std::vector<bool> shown(last - first, false);
    for (size_t& row : m_slotRows) {
        if (row != kNone && row >= first && row < last)
            shown[row - first] = true;
        else
            row = kNone;
    }
    std::vector<std::pair<size_t, size_t>> bound;
    size_t free = 0;
    for (size_t row = first; row < last; ++row) {
        if (shown[row - first])
            continue;
        // free never moves back: the slots behind it are taken, so one pass over the slots serves
        // the whole loop.
        while (free < m_slotRows.size() && m_slotRows[free] != kNone)
            ++free;
        if (free == m_slotRows.size())
            m_slotRows.push_back(kNone);
        m_slotRows[free] = row;
        bound.emplace_back(free, row);
    }
    return bound;
}

void VisibleRows::clear()
{
    std::fill(m_slotRows.begin(), m_slotRows.end(), kNone);
}

std::pair<size_t, size_t> rowsInBand(const std::vector<float>& tops, const std::vector<float>& heights, float bottom,
    float top)
{
    const size_t count = std::min(tops.size(), heights.size());
    // The first row whose bottom lies below the band's top: every earlier row ends above it.
    size_t low = 0;
    size_t high = count;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        // With tops 100, 80, 60, heights of 20 and the band 50 to 80, row 0 ends at 80 and is
        // passed over, so the result is {1, 3}.
        if (tops[middle] - heights[middle] >= top)
            low = middle + 1;
        else
            high = middle;
    }
    const size_t first = low;
    // Then every row whose top lies above the band's bottom.
    high = count;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (tops[middle] > bottom)
            low = middle + 1;
        else
            high = middle;
    }
    return {first, low};
}

void ScrolledRows::setRows(std::vector<float> tops, std::vector<float> heights)
{
    m_tops = std::move(tops);
    m_heights = std::move(heights);
    m_visible.clear();
    m_shownAt = std::numeric_limits<float>::quiet_NaN();
}

bool ScrolledRows::show(const ax::ui::ScrollView& view, const std::function<void(size_t slot, size_t row)>& bind,
    const std::function<void(size_t slot, size_t row)>& shown, float lift)
{
    // A frame whose view stands where it stood costs nothing, however long the list.
    const float bottom = -view.getInnerContainerPosition().y - lift;
    // NaN equals nothing, so the first call and the call after setRows do not return here.
    if (bottom == m_shownAt)
        return false;
    m_shownAt = bottom;
    const auto [first, last] = rowsInBand(m_tops, m_heights, bottom, bottom + view.getContentSize().height);
    for (const auto& [slot, row] : m_visible.show(first, last))
        bind(slot, row);
    for (size_t slot = 0; slot < m_visible.slotCount(); ++slot)
        shown(slot, m_visible.rowOf(slot));
    return true;
}

} // namespace wincontrollers
