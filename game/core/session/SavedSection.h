// Something a part of the program above the rules keeps with a saved battle (the battle screen's
// event log, say): written into the save under its own key, and given back when a saved game
// loads, once the battle's state is in place and before its screen is shown again.
#pragma once

#include "core/session/KeptValueReader.h"

#include <rapidjson/document.h>

namespace vdl::utils {
class JsonWriter;
}

namespace core {

class SavedSection {
public:
    // The member of the saved game that holds the section; not one of the state's own.
    virtual const char* sectionKey() const = 0;
    // How much of the saved value the section takes back: the rest of it is read past, not kept.
    virtual KeptShape keptShape() const = 0;
    // Writes the section: exactly one JSON value.
    virtual void writeSection(vdl::utils::JsonWriter& writer) const = 0;
    // The value the loaded game holds, or null for a saved game without one (an older one). Read
    // from a file, so anything at all.
    virtual void restoreSection(const rapidjson::Value* value) = 0;

protected:
    ~SavedSection() = default;
};

} // namespace core
