// Process-wide interning of names read from data (component, blueprint, art, area and sound
// names): equal texts give the same handle, so handles compare and hash as pointers. Handles stay
// valid for the whole process; pooled strings are never freed. Main thread only.
#pragma once

#include <rapidjson/fwd.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vdl::utils {

class StringPool {
public:
    // A stable cell that refers to the pooled copy of a string.
    struct Cell {
        const std::string* text;
    };
    using Handle = const Cell*;

    // The handle of `text`, adding it on first use.
    static Handle intern(std::string_view text);
    // The same for a NUL-terminated text.
    static Handle internCString(const char* text);
    // The pooled characters of a handle.
    static const char* c_str(Handle handle) { return handle->text->c_str(); }
    // The handle of the member's string value; null when the member is missing or not a string.
    static Handle internMember(const rapidjson::Value& object, const char* name);
    // When `value` is an array, appends the handle of each string element in order (others skipped).
    static void internStringArray(const rapidjson::Value& value, std::vector<Handle>& out);
    // How many strings the pool holds.
    static size_t size();
};

// Writes the pooled text of a handle.
std::ostream& operator<<(std::ostream& out, StringPool::Handle handle);

} // namespace vdl::utils
