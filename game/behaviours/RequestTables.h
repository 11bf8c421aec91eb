// The per-step request tables through which actions hand work to the move and weapon systems.
// The behaviour-tree system owns them; each consuming system handles entries 0 to count - 1 in
// order during its own update and then empties its table. A request beyond the 256th of a step is
// dropped without a message.
#pragma once

#include "staticmodel/Forward.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>

namespace behaviours {

template <typename Entry, std::size_t Capacity = 256>
struct RequestTable {
    static constexpr std::size_t kCapacity = Capacity;

    std::array<Entry, Capacity> entries{};
    uint64_t count = 0;

    bool full() const { return count >= Capacity; }
    // Appends the entry unless the table is full; true when appended.
    bool append(const Entry& entry)
    {
        if (full())
            return false;
        entries[count++] = entry;
        return true;
    }
    void clear() { count = 0; }
    // Drops the entries the predicate picks, keeping the others in order.
    template <typename Predicate>
    void removeIf(Predicate picked)
    {
        uint64_t kept = 0;
        for (uint64_t i = 0; i < count; ++i)
            if (!picked(entries[i]))
                entries[kept++] = entries[i];
        count = kept;
    }
    const Entry* begin() const { return entries.data(); }
    const Entry* end() const { return entries.data() + count; }
    const Entry& operator[](std::size_t index) const { return entries[index]; }
};

// Turn the entity towards a direction (a unit vector on the map plane).
struct FacingRequest {
    uint32_t entity = 0;
    float x = 0.0f;
    float y = 0.0f;
    float turnRate = 1.0f;
};

// Turn one turret or mount of the entity; the direction is relative to the body (forward = +y).
struct TurretRequest {
    uint32_t entity = 0;
    int32_t mount = -1; // negative: ignored
    float turnRate = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
};

// Drive the entity along its path for this step.
struct MoveRequest {
    uint32_t entity = 0;
    float speed = 0.0f;
    float speedFactor = 1.0f;
    uint8_t stopAtEnd = 0;
    float endX = 0.0f; // 0, 0 while stopAtEnd is clear
    float endY = 0.0f;
};

// Fire one ranged weapon.
struct RangedFireRequest {
    uint32_t entity = 0;
    uint32_t firer = 0;
    uint32_t weaponIndex = 0;
    uint32_t target = 0xFFFFFFFFu; // none when the shot goes at a hex
    int32_t targetHex = -1;        // -1 when the shot goes at an entity
    const staticmodel::RangedWeaponSpec* weapon = nullptr;
    uint8_t smoke = 0;
    uint8_t instant = 0; // the projectile appears at the target with no velocity
};

// Announce (closeAttackNotices) or resolve (closeAttackRequests) one close attack.
struct CloseAttackRequest {
    uint32_t attacker = 0;
    uint32_t defender = 0;
    const staticmodel::WeaponSpec* weapon = nullptr; // may be none
};

// Set the entity's wanted horizontal velocity.
struct PointRequest {
    uint32_t entity = 0;
    float vx = 0.0f;
    float vy = 0.0f;
};

// Change the entity's height at this vertical speed.
struct ClimbRequest {
    uint32_t entity = 0;
    float speed = 0.0f;
};

struct RequestTables {
    RequestTable<FacingRequest> facingRequests;
    RequestTable<TurretRequest> turretRequests;
    RequestTable<MoveRequest> moveRequests;
    RequestTable<RangedFireRequest> shotRequests;
    RequestTable<CloseAttackRequest> closeAttackRequests;
    RequestTable<CloseAttackRequest> closeAttackNotices;
    RequestTable<PointRequest> pointRequests;
    RequestTable<ClimbRequest> climbRequests;

    // Empties the five tables a cut-off or a closed scenario must not carry over: facing, turret,
    // move, shot and close-attack requests.
    void clearMovementAndFire()
    {
        facingRequests.clear();
        turretRequests.clear();
        moveRequests.clear();
        shotRequests.clear();
        closeAttackRequests.clear();
    }

    // Drops the same five tables' requests made for the given entities (an attack counts for its
    // attacker), keeping everyone else's.
    void dropRequestsOf(const std::set<uint32_t>& entities)
    {
        auto by = [&entities](uint32_t id) { return entities.count(id) != 0; };
        facingRequests.removeIf([&](const FacingRequest& r) { return by(r.entity); });
        turretRequests.removeIf([&](const TurretRequest& r) { return by(r.entity); });
        moveRequests.removeIf([&](const MoveRequest& r) { return by(r.entity); });
        shotRequests.removeIf([&](const RangedFireRequest& r) { return by(r.entity); });
        closeAttackRequests.removeIf([&](const CloseAttackRequest& r) { return by(r.attacker); });
    }
};

} // namespace behaviours
