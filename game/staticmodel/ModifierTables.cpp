// The three modifier tables of the mod share one reading pattern: every type gets an entry; a
// type whose member is an object takes its amount and description when both have the right JSON
// type, and falls back to amount 0 and its own name otherwise.
#include "staticmodel/AncientCloseModifierTable.h"
#include "staticmodel/JsonRequire.h"
#include "staticmodel/NapoleonicMoraleModifierTable.h"
#include "staticmodel/NapoleonicRangedModifierTable.h"

#include <rapidjson/document.h>

namespace staticmodel {

namespace {

// Amount and description stand or fall together. typed lets a caller tie further members, such as
// an icon, to the same condition.
struct ReadEntry {
    bool typed = false; // amount a number and description a string
    float amount = 0.0f;
    std::string description;
};

// The member of type `name` in `table`, or null when the table or the member is absent or the
// member is not an object.
const rapidjson::Value* entryOf(const rapidjson::Value* table, const char* name)
{
    if (!table || !table->IsObject())
        return nullptr;
    auto it = table->FindMember(name);
    return it != table->MemberEnd() && it->value.IsObject() ? &it->value : nullptr;
}

ReadEntry readEntry(const rapidjson::Value& entry, const char* name)
{
    ReadEntry result;
    const auto& amount = requireMember(entry, "amount");
    const auto& description = requireMember(entry, "description");
    // One wrong type discards both values: amount 2 beside description 7 gives amount 0 and the
    // type's name. The range of the amount is checked only when both types fit.
    result.typed = amount.IsNumber() && description.IsString();
    result.amount = result.typed ? requireNumberWithin(amount, "amount", vdl::utils::ranges::kDieModifier) : 0.0f;
    result.description = result.typed ? description.GetString() : name;
    return result;
}

} // namespace

// Entries are appended in the order of the type names, one per name even when value is null, so an
// entry's index equals its type. get relies on this.
AncientCloseModifierTable::AncientCloseModifierTable(const rapidjson::Value* value)
{
    const auto& names = staticmodel::ancientCloseModifierTypeNames;
    for (std::size_t i = 0; i < names.size(); ++i) {
        float amount = 0.0f;
        std::string description = names[i];
        std::string icon;
        if (const rapidjson::Value* entry = entryOf(value, names[i])) {
            ReadEntry read = readEntry(*entry, names[i]);
            const auto& iconValue = requireMember(*entry, "icon");
            // All three members must have the right type here. An icon that is not a string also
            // drops a valid amount and description, leaving 0, the type's name and an empty icon.
            if (read.typed && iconValue.IsString()) {
                amount = read.amount;
                description = read.description;
                icon = iconValue.GetString();
            }
        }
        m_modifiers.emplace_back(static_cast<int32_t>(i), amount, std::move(description), std::move(icon));
    }
}

const staticmodel::AncientCloseModifier& AncientCloseModifierTable::get(int type) const
{
    // A type outside the table, negative or too large, gets the entry of type 0.
    return m_modifiers[type >= 0 && static_cast<std::size_t>(type) < m_modifiers.size() ? static_cast<std::size_t>(type) : 0];
}

NapoleonicRangedModifierTable::NapoleonicRangedModifierTable(const rapidjson::Value* value)
{
    const auto& names = napoleonicRangedModifierTypeNames;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The icon starts as the type's name, not empty as in the ancient table, so an entry
        // without an icon still names a sprite frame.
        RangedModifierEntry entry{static_cast<int32_t>(i), 0.0f, names[i], names[i]};
        if (const rapidjson::Value* member = entryOf(value, names[i])) {
            // The icon is taken on its own: it is kept even when a mistyped amount or description
            // makes readEntry fall back.
            auto icon = member->FindMember("icon");
            if (icon != member->MemberEnd() && icon->value.IsString())
                entry.icon = icon->value.GetString();
            ReadEntry read = readEntry(*member, names[i]);
            // No look at typed is needed, because readEntry has already put in 0 and the type's
            // name where the types do not fit.
            entry.amount = read.amount;
            entry.description = read.description;
        }
        m_entries.push_back(std::move(entry));
    }
    // The attack list sits in the same JSON object as the modifier types, under its own key.
    // Without it the vector stays empty, which attacksByHitPoints treats as a case of its own.
    if (value && value->IsObject()) {
        auto list = value->FindMember("attacksbyhp");
        if (list != value->MemberEnd() && list->value.IsArray()) {
            // Elements that are not numbers are left out and later ones move down: [1, "x", 3]
            // gives 1 attack at one hit point and 3 at two.
            for (const auto& element : list->value.GetArray())
                if (element.IsNumber())
                    m_attacksByHitPoints.push_back(requireNumberWithin(element, "attacksbyhp", vdl::utils::ranges::kAttackCount));
        }
    }
}

const RangedModifierEntry& NapoleonicRangedModifierTable::get(int type) const
{
    return m_entries[type >= 0 && static_cast<std::size_t>(type) < m_entries.size() ? static_cast<std::size_t>(type)
                                                                                    : 0];
}

float NapoleonicRangedModifierTable::attacksByHitPoints(int hitPoints) const
{
    // Without a list each hit point counts as one attack. This return also guarantees that back()
    // below has an element.
    if (m_attacksByHitPoints.empty())
        return static_cast<float>(hitPoints);
    if (hitPoints < 1)
        return 0.0f;
    // Strength beyond the list keeps its last value. With [1, 2, 4], five hit points give 4, two
    // give 2 and zero gives 0.
    if (static_cast<std::size_t>(hitPoints) > m_attacksByHitPoints.size())
        return m_attacksByHitPoints.back();
    // The list starts at one hit point, hence the index one lower; the checks above keep it
    // between 0 and size - 1.
    return m_attacksByHitPoints[static_cast<std::size_t>(hitPoints) - 1];
}

NapoleonicMoraleModifierTable::NapoleonicMoraleModifierTable(const rapidjson::Value* value)
{
    const auto& names = napoleonicMoraleModifierTypeNames;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The defaults stand when the table is null or the type's member is not an object;
        // otherwise readEntry's values replace both.
        ModifierEntry entry{static_cast<int32_t>(i), 0.0f, names[i]};
        if (const rapidjson::Value* member = entryOf(value, names[i])) {
            ReadEntry read = readEntry(*member, names[i]);
            entry.amount = read.amount;
            entry.description = read.description;
        }
        m_entries.push_back(std::move(entry));
    }
}

} // namespace staticmodel
