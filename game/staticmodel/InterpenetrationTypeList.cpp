/*
 * Turns a JSON object whose member names are type names into records that relate each type to the
 * others by index. A first pass numbers the names and a second builds the records, because an
 * entry may refer to types that stand later in the object. Names and records share the member's
 * position as their index, and the name map holds plain pointers to records that the record list
 * owns.
 */
#include "staticmodel/InterpenetrationTypeList.h"

#include "staticmodel/InvalidDefinition.h"
#include "staticmodel/JsonRequire.h"
#include "utils/Log.h"

#include <rapidjson/document.h>

namespace staticmodel {

namespace {

// Sets the relation code of every listed type name; unknown names are only reported.
void applyNames(const rapidjson::Value& list, const std::unordered_map<std::string, int32_t>& indexOf,
    std::vector<uint8_t>& relations, uint8_t code)
{
    for (const auto& element : list.GetArray()) {
        std::string name = element.IsString() ? std::string(element.GetString(), element.GetStringLength()) : std::string();
        auto it = indexOf.find(name);
        if (!element.IsString() || it == indexOf.end()) {
            logger_log(LOGGER_WARNING, "Interpenetration types list: Unrecognised value '%s'", name.c_str());
            continue;
        }
        relations[it->second] = code;
    }
}

} // namespace

InterpenetrationTypeList::InterpenetrationTypeList(const rapidjson::Value& value)
{
    if (!value.IsObject())
        throw InvalidDefinition("Overall interpenetration type is not an object", &value);

    std::unordered_map<std::string, int32_t> indexOf;
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it) {
        std::string name(it->name.GetString(), it->name.GetStringLength());
        // emplace leaves an existing key alone: with members A, B, A the name A maps to 0, while
        // m_names still gets three entries and so stays aligned with the members.
        indexOf.emplace(name, static_cast<int32_t>(m_names.size()));
        m_names.push_back(std::move(name));
    }

    const std::size_t count = m_names.size();
    int32_t index = 0;
    for (auto it = value.MemberBegin(); it != value.MemberEnd(); ++it, ++index) {
        const auto& entry = it->value;
        if (!entry.IsObject())
            throw InvalidDefinition("Interpenetration type is not an object", &entry);
        // Sized to the full member count, so that every index taken from indexOf is a valid
        // subscript in both vectors.
        std::vector<uint8_t> relations(count, InterpenetrationType::NotListed);
        std::vector<float> moveCosts(count, 0.0f);

        auto moving = entry.FindMember("moving");
        if (moving == entry.MemberEnd() || !moving->value.IsArray())
            throw InvalidDefinition("Interpenetration type 'moving' is not an array",
                moving == entry.MemberEnd() ? &entry : &moving->value);
        // The order of the three applyNames calls decides conflicts, since each overwrites codes
        // set before it. A name in both "moving" and "movingNoStop" ends as MovingNoStop, and one
        // that is also in "movingCannotStop" ends as MovingCannotStop.
        applyNames(moving->value, indexOf, relations, InterpenetrationType::Moving);

        auto noStop = entry.FindMember("movingNoStop");
        if (noStop == entry.MemberEnd() || !noStop->value.IsArray())
            throw InvalidDefinition("Interpenetration type 'movingNoStop' is not an array",
                noStop == entry.MemberEnd() ? &entry : &noStop->value);
        applyNames(noStop->value, indexOf, relations, InterpenetrationType::MovingNoStop);

        auto cannotStop = entry.FindMember("movingCannotStop");
        // Unlike the two lists above, this one may be absent or of another type without refusing
        // the file.
        if (cannotStop != entry.MemberEnd() && cannotStop->value.IsArray())
            applyNames(cannotStop->value, indexOf, relations, InterpenetrationType::MovingCannotStop);

        auto costs = entry.FindMember("moveCosts");
        if (costs != entry.MemberEnd() && costs->value.IsObject()) {
            for (auto c = costs->value.MemberBegin(); c != costs->value.MemberEnd(); ++c) {
                std::string name(c->name.GetString(), c->name.GetStringLength());
                auto found = indexOf.find(name);
                if (found == indexOf.end()) {
                    logger_log(LOGGER_WARNING, "Interpenetration types list: Unrecognised value '%s'", name.c_str());
                    continue;
                }
                // A cost that is not a number leaves the 0 in place, but a number outside
                // kMoveCost throws.
                if (c->value.IsNumber())
                    moveCosts[found->second] = requireNumberWithin(c->value, "moveCosts", vdl::utils::ranges::kMoveCost);
            }
        }

        auto text = [&entry](const char* key) {
            auto m = entry.FindMember(key);
            return m != entry.MemberEnd() && m->value.IsString() ? std::string(m->value.GetString(), m->value.GetStringLength())
                                                                 : std::string();
        };
        auto type = std::make_unique<InterpenetrationType>(index, std::move(relations), std::move(moveCosts),
            text("morphIcon"), text("description"));
        // A repeated member name keeps the first record under that name.
        m_byName.emplace(m_names[static_cast<std::size_t>(index)], type.get());
        // Moving the unique_ptr does not move the record, so the pointer just stored in m_byName
        // stays valid, also when m_types grows.
        m_types.push_back(std::move(type));
    }
}

const InterpenetrationType* InterpenetrationTypeList::find(std::string_view name) const
{
    auto it = m_byName.find(std::string(name));
    return it == m_byName.end() ? nullptr : it->second;
}

const std::string& InterpenetrationTypeList::nameOf(const InterpenetrationType& type) const
{
    static const std::string none;
    auto index = static_cast<std::size_t>(type.index());
    // Comparing addresses tells a type of this list from one of another list that happens to have
    // the same index. The static string gives the returned reference something that outlives the
    // call.
    return index < m_types.size() && m_types[index].get() == &type ? m_names[index] : none;
}

} // namespace staticmodel
