// A fixed list of at most 256 entries appended during a step and emptied by its reader; an entry
// beyond the 256th is dropped. Nothing is allocated per entry.
#pragma once

#include <array>
#include <cstddef>

namespace systems {

template <typename Entry, std::size_t Capacity = 256>
class OutputList {
public:
    // Appends unless full; true when appended.
    bool append(const Entry& entry)
    {
        if (m_count >= Capacity)
            return false;
        m_entries[m_count++] = entry;
        return true;
    }
    void clear() { m_count = 0; }
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const Entry& operator[](std::size_t index) const { return m_entries[index]; }
    const Entry* begin() const { return m_entries.data(); }
    const Entry* end() const { return m_entries.data() + m_count; }

private:
    std::array<Entry, Capacity> m_entries{};
    std::size_t m_count = 0;
};

} // namespace systems
