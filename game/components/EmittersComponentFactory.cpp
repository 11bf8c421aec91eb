#include "components/EmittersComponentFactory.h"

namespace components {

void EmittersComponentFactory::startValue()
{
    m_component.reset();
    m_inList = false;
    m_inEntry = false;
}

void EmittersComponentFactory::write(const Component& component, vdl::utils::JsonWriter& writer) const
{
    writer.startArray();
    for (const EmitterEntry& entry : static_cast<const EmittersComponent&>(component).emitters) {
        writer.startObject();
        EmitterEntry::keys().write(entry, writer);
        writer.endObject();
    }
    writer.endArray();
}

bool EmittersComponentFactory::onStartArray()
{
    if (!m_inList) {
        m_component = std::make_unique<EmittersComponent>();
        m_inList = true;
        return true;
    }
    if (m_inEntry && m_reader.takesArray() && !m_reader.inArray()) {
        keyed::ReadContext context(*this);
        return m_reader.onStartArray(context, m_entry);
    }
    reportError("Did not expect StartArray");
    return false;
}

bool EmittersComponentFactory::onEndArray(uint32_t)
{
    if (m_inEntry) {
        keyed::ReadContext context(*this);
        return m_reader.onEndArray(context, m_entry);
    }
    if (m_inList) {
        m_inList = false;
        popHandler();
    }
    return true;
}

bool EmittersComponentFactory::onStartObject()
{
    if (!m_inList) {
        reportError("Did not expect StartObject outside array");
        return false;
    }
    if (m_inEntry)
        return ComponentFactory::onStartObject();
    m_entry = EmitterEntry();
    m_reader.begin();
    m_inEntry = true;
    return true;
}

bool EmittersComponentFactory::onEndObject(uint32_t)
{
    if (!m_inEntry) {
        reportError("Did not expect EndObject outside array");
        return false;
    }
    m_inEntry = false;
    if (m_entry.emitterName == nullptr || *vdl::utils::StringPool::c_str(m_entry.emitterName) == '\0') {
        reportError("Missing emitter files ('f') property.");
        return false;
    }
    m_component->emitters.push_back(m_entry);
    return true;
}

bool EmittersComponentFactory::onString(const char* chars, uint32_t length, bool)
{
    if (!m_inEntry)
        return false;
    keyed::ReadContext context(*this);
    return m_reader.onString(context, m_entry, std::string_view(chars, length));
}

bool EmittersComponentFactory::onBool(bool value)
{
    if (!m_inEntry)
        return ComponentFactory::onBool(value);
    keyed::ReadContext context(*this);
    return m_reader.onBool(context, m_entry, value);
}

// Numbers outside an entry are passed over.
bool EmittersComponentFactory::onInt(int32_t value)
{
    keyed::ReadContext context(*this);
    return !m_inEntry || m_reader.onInt(context, m_entry, value);
}

bool EmittersComponentFactory::onUint(uint32_t value)
{
    keyed::ReadContext context(*this);
    return !m_inEntry || m_reader.onUint(context, m_entry, value);
}

bool EmittersComponentFactory::onDouble(double value)
{
    keyed::ReadContext context(*this);
    return !m_inEntry || m_reader.onDouble(context, m_entry, value);
}

} // namespace components
