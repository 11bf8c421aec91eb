/*
 * Turns a state hash with its order into message bytes and back, and keeps the received steps by
 * index. storeSteps passes each message through decodeStep, so getStep returns only steps whose
 * hash could be read, though their order may be null.
 */
#include "systems/ReplaySteps.h"

#include "orders/Order.h"
#include "orders/StepDecoding.h"
#include "systems/MultiplayerClient.h"
#include "utils/Log.h"

#include <flatbuffers/flatbuffers.h>

namespace systems {

namespace {

constexpr size_t kHashBytes = 8;

} // namespace

std::vector<uint8_t> encodeStep(const ReplayStep& step)
{
    std::vector<uint8_t> bytes(kHashBytes);
    for (size_t i = 0; i < kHashBytes; ++i)
        bytes[i] = static_cast<uint8_t>(step.stateHash >> (8 * i));
    // A null order adds nothing, and decodeStep reads the bare eight bytes back as a null order.
    if (step.order) {
        flatbuffers::FlatBufferBuilder builder;
        orders::writeStepBuffer(*step.order, builder);
        bytes.insert(bytes.end(), builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize());
    }
    return bytes;
}

bool decodeStep(const std::vector<uint8_t>& content, orders::WeaponLookup& weapons, ReplayStep& step)
{
    if (content.size() < kHashBytes) {
        logger_log(LOGGER_WARNING, "RemoteStepQueue: a step of %zu bytes holds no state hash, dropped", content.size());
        return false;
    }
    step.stateHash = 0;
    // The cast comes before the shift because shifts of 32 or more would overflow a promoted int.
    for (size_t i = 0; i < kHashBytes; ++i)
        step.stateHash |= static_cast<uint64_t>(content[i]) << (8 * i);
    step.order = content.size() > kHashBytes
        ? orders::decodeStepBuffer(content.data() + kHashBytes, content.size() - kHashBytes, weapons)
        : nullptr;
    return true;
}

void RemoteStepQueue::storeSteps(const std::vector<StepMessage>& messages)
{
    for (const StepMessage& message : messages) {
        ReplayStep step;
        if (decodeStep(message.content, m_weapons, step))
            m_steps[message.stepIndex] = std::move(step);
    }
}

const ReplayStep* RemoteStepQueue::getStep(int32_t stepIndex) const
{
    // The pointer refers into the map: a duplicate step overwrites its target and clear()
    // invalidates it.
    const auto it = m_steps.find(stepIndex);
    return it != m_steps.end() ? &it->second : nullptr;
}

} // namespace systems
