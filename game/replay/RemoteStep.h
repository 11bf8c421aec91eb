// Remote steps: what travels to the opponent for each order the local side dispatches in a
// challenge. A step is the 64-bit hash of the canonical state snapshot taken before the order
// and the order itself.
//
// Encoded form: the hash as 8 little-endian bytes, then one FlatBuffers buffer whose root table
// holds the order as a member of the step-order union (no file identifier, no size prefix). A
// step is valid only when it is longer than the hash. Steps come from another player, so the
// decoder verifies the buffer before reading it and refuses unknown order types and weapons.
#pragma once

#include "net/StepMessage.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace orders {
class Order;
class WeaponLookup;
} // namespace orders

namespace replay {

struct RemoteStep {
    RemoteStep() = default;
    // A step of a live order: keeps a clone of `order`.
    RemoteStep(const orders::Order& order, uint64_t hash);

    uint64_t stateHash = 0;
    // Null when the step failed to decode.
    std::shared_ptr<orders::Order> order;
};

// Size of the state hash in front of every encoded step.
constexpr size_t kStepHashBytes = 8;

// ---- Encoding and decoding ----
// The encoded bytes of `step` (8 + the order buffer's size). A step without an order encodes
// its hash alone, which no decoder accepts.
std::vector<uint8_t> encodeStep(const RemoteStep& step);
// The step held in `length` bytes. `ok` is set only when the bytes are longer than the hash,
// the buffer verifies and its order could be built; otherwise the step's order is null.
RemoteStep decodeStep(const uint8_t* bytes, size_t length, orders::WeaponLookup& weapons, bool& ok);

// ---- The opponent's steps awaiting playback ----
class RemoteStepQueue {
public:
    explicit RemoteStepQueue(orders::WeaponLookup& weapons) : m_weapons(weapons) {}

    // Decodes each message and stores its step under its index; a step stored under that index
    // before is replaced ("RemoteStepQueue got duplicate step %d"), an invalid one is dropped
    // ("RemoteStepQueue got invalid step %d") and the others are still stored.
    void storeSteps(const std::vector<net::StepMessage>& messages);
    // The stored step of that index, or null; the queue keeps it.
    const RemoteStep* getStep(int32_t stepIndex) const;
    // Forgets every stored step (a scenario or state was loaded, or the scenario closed).
    void clear();
    size_t size() const { return m_steps.size(); }

private:
    orders::WeaponLookup& m_weapons;
    std::map<int32_t, RemoteStep> m_steps;
};

} // namespace replay
