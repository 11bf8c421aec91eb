/*
 * Builds the tank modifier table with one entry per known type name, in the order of that array,
 * so an entry's index is its type. No entry is ever left out, which keeps TankModifierTable::get
 * aligned and never empty.
 */
#include "staticmodel/TankModifierTable.h"
#include "staticmodel/JsonRequire.h"

#include <rapidjson/document.h>

namespace staticmodel {

TankModifierTable readRangedModifiers(const rapidjson::Value* value)
{
    std::vector<staticmodel::ModifierEntry> entries;
    const bool present = value && value->IsObject();
    for (std::size_t i = 0; i < tankModifierTypeNames.size(); ++i) {
        const char* name = tankModifierTypeNames[i];
        // With no table at all the entry shows its type name; with a table that lacks this type,
        // the description stays empty. The amount is 0 in both cases.
        staticmodel::ModifierEntry entry{static_cast<int32_t>(i), 0.0f, present ? std::string() : std::string(name)};
        if (present) {
            auto member = value->FindMember(name);
            if (member != value->MemberEnd() && member->value.IsObject()) {
                auto amount = member->value.FindMember("amount");
                auto description = member->value.FindMember("description");
                if (amount != member->value.MemberEnd() && amount->value.IsNumber() &&
                    description != member->value.MemberEnd() && description->value.IsString()) {
                    entry.amount = requireNumberWithin(amount->value, "amount", vdl::utils::ranges::kDieModifier);
                    entry.description = description->value.GetString();
                } else {
                    // An object lacking a usable amount or description loses both: the amount
                    // stays 0 and the name is shown.
                    entry.description = name;
                }
            }
        }
        entries.push_back(std::move(entry));
    }
    return TankModifierTable(std::move(entries));
}

} // namespace staticmodel
