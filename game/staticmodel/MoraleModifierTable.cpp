/*
 * Builds the leadership-test table by walking the type names in enum order and looking each one up
 * in the JSON object. Position i of the result is type i whatever the JSON holds, which is what
 * lets get() index by enumerator.
 */
#include "staticmodel/MoraleModifierTable.h"
#include "staticmodel/JsonRequire.h"

#include "utils/Log.h"

#include <rapidjson/document.h>

namespace staticmodel {

MoraleModifierTable readMoraleModifiers(const rapidjson::Value* value)
{
    MoraleModifierTable table;
    const bool isObject = value != nullptr && value->IsObject();
    for (std::size_t i = 0; i < table.m_entries.size(); ++i) {
        MoraleModifier& entry = table.m_entries[i];
        const char* name = moraleModifierTypeNames[i];
        // Set before the early exits below, so an entry carries its type even when the JSON says
        // nothing about it.
        entry.type = static_cast<int32_t>(i);
        if (!isObject) {
            entry.description = name;
            continue;
        }
        const auto member = value->FindMember(name);
        if (member == value->MemberEnd() || !member->value.IsObject())
            continue;
        const auto amount = member->value.FindMember("amount");
        const auto description = member->value.FindMember("description");
        const bool hasAmount = amount != member->value.MemberEnd() && amount->value.IsNumber();
        const bool hasDescription = description != member->value.MemberEnd() && description->value.IsString();
        // RapidJSON's IsInt is false for 2.0 as well as 2.5, and for numbers beyond 32 bits, so
        // those warn and then take the fallback branch below.
        if (hasAmount && !amount->value.IsInt())
            logger_log(LOGGER_WARNING, "MoraleModifierTable: amount of '%s' is not a whole number, using 0", name);
        if (hasAmount && amount->value.IsInt() && hasDescription) {
            entry.amount = requireIntValueWithin(amount->value, "amount", vdl::utils::ranges::kDieModifier);
            entry.description = description->value.GetString();
        } else {
            entry.description = name;
        }
    }
    return table;
}

} // namespace staticmodel
