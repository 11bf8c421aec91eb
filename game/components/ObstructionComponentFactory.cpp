/*
 * Reads an Obstruction from either of two forms and writes the object form. `inObject()` picks the
 * path: a string outside an object is the whole component, while inside one the base class handles
 * it through the key table. Both paths resolve type names in readInterpenetration.
 */
#include "components/ObstructionComponentFactory.h"

#include "staticmodel/InterpenetrationTypeList.h"
#include "utils/JsonWriter.h"

namespace components {

ObstructionComponentFactory::ObstructionComponentFactory(const staticmodel::InterpenetrationTypeList* types)
    : m_types(types)
{
}

bool ObstructionComponentFactory::readInterpenetration(ObstructionComponent& target, std::string_view name)
{
    // Cleared first, so an empty or unknown name does not leave the type of an earlier "it" in
    // place.
    target.interpenetration = nullptr;
    if (name.empty())
        return true;
    target.interpenetration = m_types == nullptr ? nullptr : m_types->find(name);
    if (target.interpenetration != nullptr)
        return true;
    reportError("Unrecognised InterpenetrationType '" + std::string(name) + "'");
    return false;
}

void ObstructionComponentFactory::write(const Component& component, vdl::utils::JsonWriter& writer) const
{
    const auto& obstruction = static_cast<const ObstructionComponent&>(component);
    writer.startObject();
    writer.key("it");
    // The empty string reads back as no type.
    if (obstruction.interpenetration != nullptr && m_types != nullptr)
        writer.string(m_types->nameOf(*obstruction.interpenetration));
    else
        writer.string("");
    // The table has no writer for "it", which is why that key is written by hand above.
    ObstructionComponent::keys().write(obstruction, writer);
    writer.endObject();
}

bool ObstructionComponentFactory::onString(const char* chars, uint32_t length, bool copy)
{
    if (inObject())
        return KeyedFactory::onString(chars, length, copy);
    const bool found = readInterpenetration(begin(), std::string_view(chars, length));
    // An unknown name is passed on as a failed value.
    return complete(found);
}

bool ObstructionComponentFactory::onStartObject()
{
    // No key takes an object as its value, so a nested one is refused.
    if (!inObject())
        return KeyedFactory::onStartObject();
    reportError("Did not expect StartObject; already in object");
    return false;
}

bool ObstructionComponentFactory::onEndObject(uint32_t memberCount)
{
    if (inObject())
        return KeyedFactory::onEndObject(memberCount);
    reportError("Did not expect EndObject; not in object");
    return false;
}

} // namespace components
