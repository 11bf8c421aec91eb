/*
 * Collects an event's values one by one and gives them back as text. Each add reserves a place in
 * the signature code before storing, and valueText uses that code to choose which member to read.
 */
#include "scripting/EventData.h"

#include <cassert>
#include <cstdio>

namespace scripting {

bool EventData::reserve(ParamKind kind)
{
    const uint32_t index = count();
    if (index >= kMaxValues || (kind == ParamKind::String && !m_text.empty())) {
        assert(!"EventData: too many values");
        return false;
    }
    // The count sits from bit 25 up and each kind takes two bits below it. An unsigned value gives
    // 0x2000000, and a float after it gives 0x4400000.
    m_code = ((index + 1) << 25) | (m_code & 0x01FFFFFFu) | (static_cast<uint32_t>(kind) << (23 - 2 * index));
    return true;
}

EventData& EventData::add(uint32_t value)
{
    // Read before reserve, which raises the count. A refused value is dropped and the chain goes
    // on.
    const uint32_t index = count();
    if (reserve(ParamKind::Unsigned))
        m_words[index].u = value;
    return *this;
}

EventData& EventData::add(int32_t value)
{
    const uint32_t index = count();
    if (reserve(ParamKind::Signed))
        m_words[index].i = value;
    return *this;
}

EventData& EventData::add(float value)
{
    const uint32_t index = count();
    if (reserve(ParamKind::Float))
        m_words[index].f = value;
    return *this;
}

EventData& EventData::add(std::string value)
{
    if (reserve(ParamKind::String))
        m_text = std::move(value);
    return *this;
}

std::string EventData::valueText(uint32_t index) const
{
    if (index >= count())
        return {};
    switch (parameterKind(m_code, index)) {
    case ParamKind::Unsigned:
        return std::to_string(m_words[index].u);
    case ParamKind::Signed:
        return std::to_string(m_words[index].i);
    case ParamKind::Float: {
        char buffer[512];
        // Six decimals, so 1.5 becomes "1.500000"; the largest float fits the buffer easily.
        std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(m_words[index].f));
        return buffer;
    }
    case ParamKind::String:
        return m_text;
    }
    return {};
}

} // namespace scripting
