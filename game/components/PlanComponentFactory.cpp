/*
 * Tracks how deep the read is inside a plan value: its object, the array in it, and the entry
 * objects in that array. Two flags hold the position, and the handlers use them to take an event,
 * hand it to a base class or fail with a message.
 */
#include "components/PlanComponentFactory.h"

#include <cstring>

namespace components {

void PlanComponentFactory::startValue()
{
    Base::startValue();
    m_inPlanned = false;
    m_inEntry = false;
}

bool PlanComponentFactory::onStartObject()
{
    if (!inObject()) {
        m_inPlanned = false;
        m_inEntry = false;
        return Base::onStartObject();
    }
    // An entry may open only directly in the array: not inside another entry, nor as the value of
    // a waiting key.
    if (!m_inPlanned || m_inEntry || reader().keyPending())
        return ComponentFactory::onStartObject();
    // Appended with turn 0 and hex 0 before its keys arrive, so an empty entry stays in the list
    // as that pair.
    component().planned.push_back({});
    m_inEntry = true;
    return true;
}

bool PlanComponentFactory::onEndObject(uint32_t memberCount)
{
    if (m_inEntry) {
        m_inEntry = false;
        reader().begin();
        return true;
    }
    if (m_inPlanned)
        return ComponentFactory::onEndObject(memberCount);
    return Base::onEndObject(memberCount);
}

bool PlanComponentFactory::onStartArray()
{
    if (!inObject())
        return ComponentFactory::onStartArray();
    if (m_inPlanned) {
        reportError("Already in array");
        return false;
    }
    const char* pending = reader().pendingName();
    if (pending == nullptr || std::strcmp(pending, "p") != 0) {
        reportError("Array not after plan key");
        return false;
    }
    // Drops the waiting "p"; otherwise the first entry would meet a pending key and be refused.
    reader().begin();
    m_inPlanned = true;
    return true;
}

bool PlanComponentFactory::onEndArray(uint32_t elementCount)
{
    if (!m_inPlanned) {
        reportError("Not in array");
        return false;
    }
    m_inPlanned = false;
    return true;
}

} // namespace components
