/*
 * Turns an order and its state hash into bytes for the opponent, and received bytes back into
 * steps held for playback. encodeStep and decodeStep mirror each other around kStepHashBytes, so a
 * layout change in one must be matched in the other. The queue decodes messages as they are stored
 * and files the good ones in a map by step index, where getStep looks them up.
 */
#include "replay/RemoteStep.h"

#include "orders/Order.h"
#include "orders/StepDecoding.h"
#include "utils/Log.h"

#include <flatbuffers/flatbuffers.h>

#include <cstring>

namespace replay {

namespace remote_step {

// Every order's table fits, so the builder never grows.
constexpr size_t kBuilderInitialSize = 1024;

} // namespace remote_step

RemoteStep::RemoteStep(const orders::Order& order, uint64_t hash)
    : stateHash(hash)
    , order(order.clone())
{
}

std::vector<uint8_t> encodeStep(const RemoteStep& step)
{
    std::vector<uint8_t> bytes(kStepHashBytes);
    // Shifting fixes the byte order whatever the host's: a hash of 0x0102 gives 02, 01 and six
    // zeros.
    for (size_t i = 0; i < kStepHashBytes; ++i)
        bytes[i] = static_cast<uint8_t>(step.stateHash >> (8 * i));
    if (step.order) {
        flatbuffers::FlatBufferBuilder builder(remote_step::kBuilderInitialSize);
        orders::writeStepBuffer(*step.order, builder);
        bytes.resize(kStepHashBytes + builder.GetSize());
        std::memcpy(bytes.data() + kStepHashBytes, builder.GetBufferPointer(), builder.GetSize());
    }
    return bytes;
}

RemoteStep decodeStep(const uint8_t* bytes, size_t length, orders::WeaponLookup& weapons, bool& ok)
{
    ok = false;
    RemoteStep step;
    // This check also keeps the unsigned subtraction below from wrapping.
    if (bytes == nullptr || length <= kStepHashBytes)
        return step;
    // The cast comes before the shift because a promoted byte is too narrow for shifts up to 56.
    for (size_t i = 0; i < kStepHashBytes; ++i)
        step.stateHash |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    step.order = orders::decodeStepBuffer(bytes + kStepHashBytes, length - kStepHashBytes, weapons);
    ok = step.order != nullptr;
    return step;
}

void RemoteStepQueue::storeSteps(const std::vector<net::StepMessage>& messages)
{
    for (const net::StepMessage& message : messages) {
        bool ok = false;
        RemoteStep step = decodeStep(message.bytes.data(), message.bytes.size(), m_weapons, ok);
        if (!ok) {
            logger_log(LOGGER_WARNING, "RemoteStepQueue got invalid step %d", message.stepIndex);
            continue;
        }
        const auto [it, inserted] = m_steps.insert_or_assign(message.stepIndex, std::move(step));
        (void)it;
        if (!inserted)
            logger_log(LOGGER_INFO, "RemoteStepQueue got duplicate step %d", message.stepIndex);
        logger_log(LOGGER_DEBUG, "RemoteStepQueue stored step %d", message.stepIndex);
    }
}

// The pointer survives the storing of other steps, since map nodes don't move, but not clear().
const RemoteStep* RemoteStepQueue::getStep(int32_t stepIndex) const
{
    const auto it = m_steps.find(stepIndex);
    return it != m_steps.end() ? &it->second : nullptr;
}

void RemoteStepQueue::clear()
{
    if (!m_steps.empty())
        logger_log(LOGGER_DEBUG, "RemoteStepQueue clearing all %zu items", m_steps.size());
    m_steps.clear();
}

} // namespace replay
