// A structural fault in a definition document: a required key that is missing, or a value of the
// wrong JSON type. Readers throw it; the owner of the document (the Mod) catches it, reports the
// file, the reason and the position of the offending value, and refuses the document.
#pragma once

#include <rapidjson/fwd.h>

#include <stdexcept>
#include <string>

namespace staticmodel {

class InvalidDefinition : public std::runtime_error {
public:
    // `where` is the offending value (or the object that lacks a key) inside the parsed document;
    // null when the fault has no place of its own.
    InvalidDefinition(const std::string& reason, const rapidjson::Value* where)
        : std::runtime_error(reason), m_where(where)
    {
    }

    const rapidjson::Value* where() const { return m_where; }

private:
    const rapidjson::Value* m_where;
};

} // namespace staticmodel
