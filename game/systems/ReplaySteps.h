// Multiplayer steps: the state hash taken before an order and the order, their encoding into the
// bytes of a step message, and the queue of the opponent's steps awaiting playback.
//
// Encoding: the 64-bit hash, little-endian, then the order's step buffer. A message comes from
// another player, so decoding trusts nothing: a short message is refused and the order buffer is
// verified before it is read.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace orders {
class Order;
class WeaponLookup;
}

namespace systems {

struct StepMessage;

struct ReplayStep {
    uint64_t stateHash = 0;
    // Null when the order could not be decoded.
    std::shared_ptr<orders::Order> order;
};

// The bytes of a step message.
std::vector<uint8_t> encodeStep(const ReplayStep& step);
// The step of a message; false (with a warning) when it is too short to hold a hash. An order
// that does not decode leaves the step's order null.
bool decodeStep(const std::vector<uint8_t>& content, orders::WeaponLookup& weapons, ReplayStep& step);

class RemoteStepQueue {
public:
    explicit RemoteStepQueue(orders::WeaponLookup& weapons) : m_weapons(weapons) {}

    // Decodes each message and stores its step by index, replacing a duplicate; undecodable
    // messages are logged and dropped.
    void storeSteps(const std::vector<StepMessage>& messages);
    // The stored step, or null.
    const ReplayStep* getStep(int32_t stepIndex) const;
    void clear() { m_steps.clear(); }
    size_t size() const { return m_steps.size(); }

private:
    orders::WeaponLookup& m_weapons;
    std::map<int32_t, ReplayStep> m_steps;
};

} // namespace systems
