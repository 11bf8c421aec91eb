#include "components/QualityComponentFactory.h"

#include "components/KeyedValue.h"

namespace components {

bool QualityComponentFactory::onString(const char* chars, uint32_t length, bool copy)
{
    if (inObject())
        return KeyedFactory::onString(chars, length, copy);
    // A grade name is a value only in place of the object; inside it, it is an unknown key.
    TroopQuality grade{};
    const std::string_view text(chars, length);
    if (!troopQualityNames.find(text, grade)) {
        reportError("Invalid value '" + std::string(text) + "'");
        return false;
    }
    begin().q = grade;
    return complete(true);
}

bool QualityComponentFactory::onUint(uint32_t value)
{
    if (inObject())
        return KeyedFactory::onUint(value);
    // Only the grades are values: the rules index their tables by grade.
    if (value >= troopQualityNames.size()) {
        reportError("Invalid value '" + std::to_string(value) + "'");
        return false;
    }
    begin().q = static_cast<TroopQuality>(value);
    return complete(true);
}

bool QualityComponentFactory::onInt(int32_t value)
{
    return onUint(static_cast<uint32_t>(value));
}

} // namespace components
