// The interpenetration types of the mod ("interpenetrationtypes" of data/mod.json), in file order.
#pragma once

#include "staticmodel/InterpenetrationType.h"

#include <rapidjson/fwd.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace staticmodel {

class InterpenetrationTypeList {
public:
    // Reads the value of "interpenetrationtypes"; throws InvalidDefinition when it is malformed.
    explicit InterpenetrationTypeList(const rapidjson::Value& value);
    // An empty list.
    InterpenetrationTypeList() = default;

    // The type named `name`, or null.
    const InterpenetrationType* find(std::string_view name) const;
    // The name of `type`, by its index; empty for a type of another list.
    const std::string& nameOf(const InterpenetrationType& type) const;

    std::size_t size() const { return m_types.size(); }
    // The type at list position `index`, or null.
    const InterpenetrationType* at(std::size_t index) const { return index < m_types.size() ? m_types[index].get() : nullptr; }
    const std::vector<std::string>& names() const { return m_names; }

private:
    std::vector<std::string> m_names;
    std::unordered_map<std::string, const InterpenetrationType*> m_byName;
    std::vector<std::unique_ptr<InterpenetrationType>> m_types;
};

} // namespace staticmodel
