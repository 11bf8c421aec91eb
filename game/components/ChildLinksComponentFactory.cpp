/*
 * Splits one JSON value between two readers: events for the carrier's settings go to the base
 * class, events inside a slot object to m_slotReader, which fills the last element of the
 * component's links. Two flags track the position, and m_inSlot is only ever set while m_inLinks
 * is, so the handlers test the slot first.
 */
#include "components/ChildLinksComponentFactory.h"

#include "components/KeyedValue.h"

#include <cstring>

namespace components {

ChildLinksComponentFactory::ChildLinksComponentFactory(staticmodel::FormationLayoutManager* formationLayouts,
    const staticmodel::TransporterSpecManager* transporterSpecs)
    : m_formationLayouts(formationLayouts)
    , m_transporterSpecs(transporterSpecs)
{
}

void ChildLinksComponentFactory::startValue()
{
    // An m_inLinks left set by a stopped read would make the next value's opening brace add a slot
    // instead of starting the component.
    Base::startValue();
    m_inLinks = false;
    m_inSlot = false;
}

bool ChildLinksComponentFactory::onStartObject()
{
    // Only a brace directly inside "l" opens a slot; the component's own brace and one nested in a
    // slot go to the base.
    if (!m_inLinks || m_inSlot)
        return Base::onStartObject();
    // The slot is added before its keys are read, because slot() is the last link. An empty object
    // therefore still takes up a number, with the default values.
    component().links.emplace_back();
    m_slotReader.begin();
    m_inSlot = true;
    return true;
}

bool ChildLinksComponentFactory::onEndObject(uint32_t memberCount)
{
    if (!m_inSlot || m_slotReader.inArray())
        return Base::onEndObject(memberCount);
    m_inSlot = false;
    return true;
}

bool ChildLinksComponentFactory::onStartArray()
{
    keyed::ReadContext context(*this);
    if (m_inSlot && m_slotReader.takesArray() && !m_slotReader.inArray())
        return m_slotReader.onStartArray(context, slot());
    // Null here also covers a bracket nested in "l" or in a slot, and keeps strcmp from a null
    // pointer.
    const char* pending = inObject() && !m_inLinks ? reader().pendingName() : nullptr;
    if (pending == nullptr || std::strcmp(pending, "l") != 0)
        return Base::onStartArray();
    reader().begin();
    m_inLinks = true;
    return true;
}

bool ChildLinksComponentFactory::onEndArray(uint32_t elementCount)
{
    keyed::ReadContext context(*this);
    // The innermost array closes first: in "l":[{"f":[0,1]}] the first bracket goes to the slot
    // reader and the second clears m_inLinks.
    if (m_inSlot)
        return m_slotReader.onEndArray(context, slot());
    if (!m_inLinks)
        return Base::onEndArray(elementCount);
    m_inLinks = false;
    return true;
}

// Inside a slot object the slot's keys read the values; a bare value in the "l" array is refused.

bool ChildLinksComponentFactory::onString(const char* chars, uint32_t length, bool copy)
{
    keyed::ReadContext context(*this);
    if (m_inSlot)
        return m_slotReader.onString(context, slot(), std::string_view(chars, length));
    // Naming JsonHandler steps over Base, which serves the component's own keys.
    return m_inLinks ? JsonHandler::onString(chars, length, copy) : Base::onString(chars, length, copy);
}

bool ChildLinksComponentFactory::onBool(bool value)
{
    keyed::ReadContext context(*this);
    if (m_inSlot)
        return m_slotReader.onBool(context, slot(), value);
    return m_inLinks ? JsonHandler::onBool(value) : Base::onBool(value);
}

bool ChildLinksComponentFactory::onInt(int32_t value)
{
    keyed::ReadContext context(*this);
    if (m_inSlot)
        return m_slotReader.onInt(context, slot(), value);
    return m_inLinks ? JsonHandler::onInt(value) : Base::onInt(value);
}

bool ChildLinksComponentFactory::onUint(uint32_t value)
{
    keyed::ReadContext context(*this);
    if (m_inSlot)
        return m_slotReader.onUint(context, slot(), value);
    return m_inLinks ? JsonHandler::onUint(value) : Base::onUint(value);
}

bool ChildLinksComponentFactory::onDouble(double value)
{
    keyed::ReadContext context(*this);
    if (m_inSlot)
        return m_slotReader.onDouble(context, slot(), value);
    return m_inLinks ? JsonHandler::onDouble(value) : Base::onDouble(value);
}

} // namespace components
