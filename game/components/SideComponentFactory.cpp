/*
 * Supplies what the side's key table needs from outside: resolving side codes, turning visibility
 * flags into Base64 text and back, and the closing checks of a load. The World has to be set
 * before a side is read, since it bounds the decoding and lets finish bring the list to one flag
 * per hex. validateAll then works across the entities, copying resignations from the active
 * challenge into their sides.
 */
#include "components/SideComponentFactory.h"

#include "base/Base64.h"
#include "components/ActiveChallenge.h"
#include "components/EntityAccess.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/World.h"
#include "utils/JsonWriter.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace components {

SideComponentFactory::SideComponentFactory(staticmodel::SideSpecList* sideSpecs, const ActiveChallenge* challenge)
    : m_sideSpecs(sideSpecs)
    , m_challenge(challenge)
{
}

const staticmodel::SideSpec* SideComponentFactory::findSideSpec(std::string_view code) const
{
    return m_sideSpecs ? m_sideSpecs->get(std::string(code)) : nullptr;
}

size_t SideComponentFactory::hexCountOf(const staticmodel::World& world)
{
    // A negative count becomes 0 first; cast directly to size_t it would turn into a huge size.
    return static_cast<size_t>(std::max(world.hexCount(), 0));
}

void SideComponentFactory::fitVisibility(SideComponent& side, const staticmodel::World& world)
{
    // With 10 hexes a saved text carries 24 bits and decoding stops at 10, so the list is kept;
    // read against 30 hexes it yields 24 flags and is reset to 30 false ones.
    const size_t hexCount = hexCountOf(world);
    if (side.hexVisibility.size() != hexCount)
        side.hexVisibility.assign(hexCount, false);
}

void SideComponentFactory::decodeVisibility(std::string_view text, size_t hexCount, std::vector<bool>& flags)
{
    // Room for every group of four characters, a final partial group counted whole, so a
    // malformed length cannot write past the buffer.
    std::vector<uint8_t> bytes((text.size() + 3) / 4 * 3 + 1);
    const size_t decoded = ax::utils::base64Decode(bytes.data(), text.data(), text.size());
    // Stopping at the hex count drops the padding bits and the spare byte that encoding adds.
    for (size_t bit = 0; bit < decoded * 8 && flags.size() < hexCount; ++bit)
        flags.push_back(((bytes[bit / 8] >> (bit % 8)) & 1u) != 0);
}

bool SideComponentFactory::encodeVisibility(const std::vector<bool>& flags, std::string& text)
{
    // One spare byte past the flags, so the text is never empty and always ends in a zero byte.
    const size_t byteCount =
        static_cast<size_t>(std::ceil(static_cast<float>(flags.size()) * 0.125f)) + 1;
    // calloc zeroes the buffer, so only set flags need writing. Ten flags take ceil(1.25) + 1 = 3
    // bytes; flag 9 is bit 1 of byte 1.
    std::unique_ptr<uint8_t, decltype(&std::free)> bytes(static_cast<uint8_t*>(std::calloc(byteCount, 1)), &std::free);
    if (!bytes) {
        logger_log(LOGGER_WARNING, "Cannot malloc when saving side.");
        return false;
    }
    for (size_t i = 0; i < flags.size(); ++i) {
        if (flags[i])
            bytes.get()[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
    }
    char* coded = nullptr;
    const uint32_t length = ax::utils::base64Encode(bytes.get(), static_cast<uint32_t>(byteCount), &coded);
    if (coded == nullptr) {
        logger_log(LOGGER_WARNING, "Failed to base64 encode.");
        return false;
    }
    text.assign(coded, length);
    // The encoder hands over a buffer that the caller must free, here once its text has been
    // copied.
    std::free(coded);
    return true;
}

void SideComponentFactory::writeVisibility(const SideComponent& side, vdl::utils::JsonWriter& writer, const char* key)
{
    std::string text;
    // Coding comes before the key is written, so a failure cannot leave a key without its value.
    if (!encodeVisibility(side.hexVisibility, text))
        return;
    writer.key(key);
    writer.string(text);
}

bool SideComponentFactory::finish(SideComponent& side)
{
    if (m_world != nullptr)
        fitVisibility(side, *m_world);
    return side.sideSpec != nullptr;
}

bool SideComponentFactory::validateAll(const EntityAccess& entities) const
{
    if (m_challenge == nullptr || !m_challenge->hasActiveChallenge())
        return true;
    // Visited in identifier order, so the log reads the same on every run.
    for (uint32_t id : entities.holdersInIdOrder(ComponentType::Side)) {
        auto* side = entities.getComponent<SideComponent>(id);
        // Resignation is only ever switched on here; a side already resigned in the state stays so
        // whatever the challenge says.
        if (side->resigned || !m_challenge->hasResignedInActiveChallenge(id))
            continue;
        logger_log(LOGGER_INFO,
            "Side %u had not resigned in state, but has resigned according to the network challenge. Overriding state.",
            id);
        side->resigned = true;
    }
    return true;
}

} // namespace components
