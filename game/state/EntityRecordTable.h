// The entity store's records, found by identifier without hashing. Each identifier range
// (scenario, normal automatic, transient automatic) has a vector of record addresses indexed by
// the identifier's offset in its range: the ranges hand out their identifiers from the bottom
// up, so the vectors stay as long as the ranges' largest identifiers in use. An identifier past
// kDenseLimit in its range (a hand-written scenario identifier of a billion, a saved game's
// identifier near the end of a range) is kept in a hash map instead, so a stray large number
// costs one map entry, not a vector of that length.
//
// Records live in blocks that never move; a record's address stays valid until its entity is
// erased. Erased records are reused by later entities.
#pragma once

#include "components/ComponentType.h"
#include "components/Forward.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

namespace state {

using EntityID = uint32_t;

// What the store knows of one entity: which component types it has (bit t for type t), the
// blueprint recorded for it, and its components (the per-type maps own them; null where absent).
struct EntityRecord {
    uint64_t mask = 0;
    const components::Blueprint* blueprint = nullptr;
    std::array<components::Component*, components::kComponentTypeCount> components{};
};

class EntityRecordTable {
public:
    // Offsets in a range at and past this one are kept in the hash map.
    static constexpr uint32_t kDenseLimit = 1u << 18;

    EntityRecordTable() = default;
    EntityRecordTable(const EntityRecordTable&) = delete;
    EntityRecordTable& operator=(const EntityRecordTable&) = delete;

    // The record of `id`, or null.
    EntityRecord* find(EntityID id) const
    {
        const Place place = placeOf(id);
        const std::vector<EntityRecord*>& slots = m_dense[place.range];
        if (place.offset < slots.size())
            return slots[place.offset];
        return place.offset < kDenseLimit || m_sparse.empty() ? nullptr : findSparse(id);
    }
    // The record of `id`, made empty (mask 0, no blueprint, no components) when missing.
    EntityRecord& findOrAdd(EntityID id);
    // Forgets the record of `id`; false when there was none.
    bool erase(EntityID id);
    // Forgets every record.
    void clear();
    // How many records there are.
    size_t size() const { return m_size; }
    // Every identifier, in no defined order: scenario, normal, transient ranges in turn, each
    // ascending up to kDenseLimit, then the hash map's.
    template <typename Visit>
    void forEachId(Visit visit) const
    {
        for (uint32_t range = 0; range < kRanges; ++range)
            for (uint32_t offset = 0; offset < m_dense[range].size(); ++offset)
                if (m_dense[range][offset] != nullptr)
                    visit(kBase[range] + offset);
        for (const auto& [id, record] : m_sparse)
            visit(id);
    }
    // Whether an identifier beyond kDenseLimit of its range is held (then `forEachId` is not in
    // ascending order).
    bool hasSparse() const { return !m_sparse.empty(); }
    // The largest identifier held in the same range as `id` (scenario, normal or transient), or
    // nothing when the range holds none.
    std::optional<EntityID> largestInRangeOf(EntityID id) const;

private:
    static constexpr uint32_t kRanges = 3;
    // First identifiers of the scenario, normal and transient ranges.
    static constexpr std::array<EntityID, kRanges> kBase = {0u, 0x80000000u, 0xC0000000u};
    struct Place {
        uint32_t range;
        uint32_t offset;
    };
    static Place placeOf(EntityID id)
    {
        // The two top bits: 0 and 1 the scenario range, 2 normal, 3 transient.
        const uint32_t top = id >> 30;
        const uint32_t range = top == 0 ? 0 : top - 1;
        return {range, id - kBase[range]};
    }
    EntityRecord* findSparse(EntityID id) const;
    EntityRecord* newRecord();

    std::array<std::vector<EntityRecord*>, kRanges> m_dense;
    std::unordered_map<EntityID, EntityRecord*> m_sparse;
    // Every record ever made (addresses stay put); the first m_made are in use or free.
    std::deque<EntityRecord> m_storage;
    size_t m_made = 0;
    std::vector<EntityRecord*> m_free;
    size_t m_size = 0;
};

} // namespace state
