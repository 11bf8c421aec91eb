// One fired event: its number and its parameter values in the order and kinds of its signature.
#pragma once

#include "scripting/EventType.h"
#include "scripting/Signature.h"

#include <array>
#include <cstdint>
#include <string>

namespace scripting {

class EventData {
public:
    // Events have at most this many parameters ("Hit" has 11) and at most one text.
    static constexpr uint32_t kMaxValues = 12;

    explicit EventData(EventTypeId id)
        : m_id(id)
    {
    }

    // An event record with the values given in signature order, for example
    // EventData::make(EventTypeId::EntityRemoved, uint32_t{17}).
    template <typename... Args>
    static EventData make(EventTypeId id, Args&&... values)
    {
        EventData data(id);
        (data.add(std::forward<Args>(values)), ...);
        return data;
    }

    // Append one value; the record's signature code grows with it.
    EventData& add(uint32_t value);
    EventData& add(int32_t value);
    EventData& add(float value);
    EventData& add(std::string value);
    EventData& add(const char* value) { return add(std::string(value)); }

    EventTypeId id() const { return m_id; }
    // The signature code of the values held; equal to the event type's code for a well-made record.
    SignatureCode code() const { return m_code; }
    uint32_t count() const { return parameterCount(m_code); }

    // The value at `index` read as its kind; indices beyond count() give 0 or the empty text.
    uint32_t unsignedAt(uint32_t index) const { return index < kMaxValues ? m_words[index].u : 0; }
    int32_t signedAt(uint32_t index) const { return index < kMaxValues ? m_words[index].i : 0; }
    float floatAt(uint32_t index) const { return index < kMaxValues ? m_words[index].f : 0.0f; }
    const std::string& text() const { return m_text; }

    // The value at `index` as script text: whole numbers in decimal, floats as "%f", texts as they are.
    std::string valueText(uint32_t index) const;

private:
    union Word {
        uint32_t u;
        int32_t i;
        float f;
    };

    bool reserve(ParamKind kind);

    EventTypeId m_id;
    SignatureCode m_code = 0;
    std::array<Word, kMaxValues> m_words{};
    std::string m_text;
};

} // namespace scripting
