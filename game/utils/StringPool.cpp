/*
 * Keeps one copy of each distinct text in a map shared by the process and hands out the address of
 * the cell stored beside it. The JSON helpers check the value's type first, then go through the
 * same intern step, so a name from data and one from code meet in the same cell.
 */
#include "utils/StringPool.h"

#include <rapidjson/document.h>

#include <unordered_map>

namespace vdl::utils {

namespace {
struct Pooled {
    StringPool::Cell cell;
};

// Being transparent, together with std::equal_to<>, it lets find take a string_view without
// building a std::string.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};
using Pool = std::unordered_map<std::string, Pooled, TextHash, std::equal_to<>>;

// Node-based: a key and its cell never move once inserted, so handles stay valid. Never
// destroyed, so handles outlive every static object that holds one.
Pool& pool()
{
    static auto* strings = new Pool();
    return *strings;
}
} // namespace

StringPool::Handle StringPool::intern(std::string_view text)
{
    auto& strings = pool();
    auto it = strings.find(text);
    if (it == strings.end()) {
        // The cell must point at the key inside the map's node, which exists only after insertion;
        // hence the null first and the real pointer on the next line.
        it = strings.emplace(std::string(text), Pooled{{nullptr}}).first;
        it->second.cell.text = &it->first;
    }
    return &it->second.cell;
}

StringPool::Handle StringPool::internCString(const char* text)
{
    return intern(std::string_view(text));
}

StringPool::Handle StringPool::internMember(const rapidjson::Value& object, const char* name)
{
    // RapidJSON's FindMember requires an object, so other values are turned away first.
    if (!object.IsObject())
        return nullptr;
    auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsString())
        return nullptr;
    return intern(std::string_view(member->value.GetString(), member->value.GetStringLength()));
}

void StringPool::internStringArray(const rapidjson::Value& value, std::vector<Handle>& out)
{
    if (!value.IsArray())
        return;
    for (const auto& element : value.GetArray())
        if (element.IsString())
            out.push_back(intern(std::string_view(element.GetString(), element.GetStringLength())));
}

size_t StringPool::size()
{
    return pool().size();
}

std::ostream& operator<<(std::ostream& out, StringPool::Handle handle)
{
    // Dereferences the handle, so a null one from internMember must be filtered out before.
    return out << *handle->text;
}

} // namespace vdl::utils
