#include "components/BuffComponentFactory.h"

namespace components {

void BuffComponentFactory::startValue()
{
    m_component.reset();
    m_inList = false;
    m_inEntry = false;
}

void BuffComponentFactory::write(const Component& component, vdl::utils::JsonWriter& writer) const
{
    writer.startArray();
    for (const BuffComponent::Buff& buff : static_cast<const BuffComponent&>(component).buffs) {
        writer.startObject();
        BuffComponent::Buff::keys().write(buff, writer);
        writer.endObject();
    }
    writer.endArray();
}

bool BuffComponentFactory::onStartArray()
{
    if (m_inList) {
        reportError("Did not expect StartArray here");
        return false;
    }
    m_component = std::make_unique<BuffComponent>();
    m_inList = true;
    return true;
}

bool BuffComponentFactory::onEndArray(uint32_t)
{
    if (!m_inList || m_inEntry) {
        reportError("Did not expect EndArray here");
        return false;
    }
    m_inList = false;
    popHandler();
    return true;
}

bool BuffComponentFactory::onStartObject()
{
    if (!m_inList || m_inEntry) {
        reportError("Did not expect StartObject here");
        return false;
    }
    m_entry = BuffComponent::Buff();
    m_reader.begin();
    m_inEntry = true;
    return true;
}

bool BuffComponentFactory::onEndObject(uint32_t)
{
    if (!m_inEntry) {
        reportError("Did not expect EndObject here");
        return false;
    }
    // Appended as read: a list written with a repeated type reads back the same.
    m_component->buffs.push_back(m_entry);
    m_inEntry = false;
    return true;
}

bool BuffComponentFactory::onString(const char* chars, uint32_t length, bool copy)
{
    if (!m_inEntry)
        return ComponentFactory::onString(chars, length, copy);
    keyed::ReadContext context(*this);
    return m_reader.onString(context, m_entry, std::string_view(chars, length));
}

bool BuffComponentFactory::onInt(int32_t value)
{
    if (!m_inEntry)
        return ComponentFactory::onInt(value);
    keyed::ReadContext context(*this);
    return m_reader.onInt(context, m_entry, value);
}

bool BuffComponentFactory::onUint(uint32_t value)
{
    if (!m_inEntry)
        return ComponentFactory::onUint(value);
    keyed::ReadContext context(*this);
    return m_reader.onUint(context, m_entry, value);
}

} // namespace components
