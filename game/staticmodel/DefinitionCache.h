// The shared shape of the definition managers: one JSON file per name in one folder of the mod,
// read the first time the name is asked for and kept for the rest of the run. A failed read is
// not remembered, so the next request reads the file again.
#pragma once

#include <rapidjson/fwd.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace staticmodel {

// Whether `name` can name a definition file: not empty, no path separators, not starting with a
// dot. Names come from data files and saved games, so they must not lead out of the folder.
bool isDefinitionName(std::string_view name);

// Reads `folder` + `name` + ".json" (folder relative to the resource root, ending in '/') into
// `document`. Refuses names that are not definition names ("<context>: invalid name '<name>'");
// a missing or malformed file is reported by the file loader under `context`.
bool loadDefinitionFile(rapidjson::Document& document, const std::string& folder, std::string_view name,
    const char* context);

template <typename Record>
class DefinitionCache {
public:
    DefinitionCache(std::string folder, const char* context) : m_folder(std::move(folder)), m_context(context) {}

    // The cached record of `name`, else `read(document, name)` over its freshly loaded file; the
    // reader returns null to refuse it, and nothing is cached then.
    template <typename Reader>
    const Record* get(const std::string& name, Reader&& read);

    // The cached record of `name`, or null; reads nothing.
    const Record* cached(const std::string& name) const
    {
        auto it = m_records.find(name);
        return it == m_records.end() ? nullptr : it->second.get();
    }

    const std::string& folder() const { return m_folder; }
    const char* context() const { return m_context; }

private:
    std::string m_folder;
    const char* m_context;
    std::unordered_map<std::string, std::unique_ptr<Record>> m_records;
};

} // namespace staticmodel
