/*
 * Hands out and takes back entity records, reached through a vector per identifier range or, for
 * far offsets, a hash map. Both hold only addresses: the records lie in m_storage, which nothing
 * here shrinks, and erase passes them back to newRecord through m_free. Erase also trims the
 * vectors, which lets largestInRangeOf read its answer off a vector's length.
 */
#include "state/EntityRecordTable.h"

namespace state {

EntityRecord* EntityRecordTable::findSparse(EntityID id) const
{
    const auto it = m_sparse.find(id);
    return it == m_sparse.end() ? nullptr : it->second;
}

// Takes an erased record first, then one left from before a clear(), and grows m_storage last.
// Both reused kinds still hold old data, hence the reset.
EntityRecord* EntityRecordTable::newRecord()
{
    EntityRecord* record = nullptr;
    if (!m_free.empty()) {
        record = m_free.back();
        m_free.pop_back();
        *record = EntityRecord{};
    } else if (m_made < m_storage.size()) {
        record = &m_storage[m_made++];
        *record = EntityRecord{};
    } else {
        record = &m_storage.emplace_back();
        ++m_made;
    }
    ++m_size;
    return record;
}

EntityRecord& EntityRecordTable::findOrAdd(EntityID id)
{
    const Place place = placeOf(id);
    if (place.offset < kDenseLimit) {
        // Identifier 0x80000005 is range 1, offset 5: an empty vector grows to 6 slots.
        std::vector<EntityRecord*>& slots = m_dense[place.range];
        if (place.offset >= slots.size())
            slots.resize(place.offset + 1, nullptr);
        EntityRecord*& slot = slots[place.offset];
        if (slot == nullptr)
            slot = newRecord();
        return *slot;
    }
    EntityRecord*& slot = m_sparse[id];
    if (slot == nullptr)
        slot = newRecord();
    return *slot;
}

bool EntityRecordTable::erase(EntityID id)
{
    const Place place = placeOf(id);
    EntityRecord* record = nullptr;
    if (place.offset < kDenseLimit) {
        std::vector<EntityRecord*>& slots = m_dense[place.range];
        if (place.offset >= slots.size() || slots[place.offset] == nullptr)
            return false;
        record = slots[place.offset];
        slots[place.offset] = nullptr;
        // No empty slots at the end: the range's largest identifier is then its last slot.
        while (!slots.empty() && slots.back() == nullptr)
            slots.pop_back();
    } else {
        const auto it = m_sparse.find(id);
        if (it == m_sparse.end())
            return false;
        record = it->second;
        m_sparse.erase(it);
    }
    m_free.push_back(record);
    --m_size;
    return true;
}

// Keeps m_storage for the next fill. m_free must empty along with m_made, or one record could be
// handed out twice.
void EntityRecordTable::clear()
{
    for (std::vector<EntityRecord*>& slots : m_dense)
        slots.clear();
    m_sparse.clear();
    m_free.clear();
    m_made = 0;
    m_size = 0;
}

std::optional<EntityID> EntityRecordTable::largestInRangeOf(EntityID id) const
{
    const uint32_t range = placeOf(id).range;
    std::optional<EntityID> largest;
    // 0xFFFFFFFF ("no entity") lies in the transient range's place but is none of its identifiers.
    for (const auto& [other, record] : m_sparse)
        if (other != 0xFFFFFFFFu && placeOf(other).range == range && (!largest || other > *largest))
            largest = other;
    // Map offsets start at kDenseLimit, above every vector slot, so the vector cannot hold a
    // larger one.
    if (largest)
        return largest;
    const std::vector<EntityRecord*>& slots = m_dense[range];
    if (!slots.empty())
        return kBase[range] + static_cast<EntityID>(slots.size() - 1);
    return std::nullopt;
}

} // namespace state
