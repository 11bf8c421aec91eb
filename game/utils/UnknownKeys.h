// Keys of the mod's files that no reader takes. A misspelt key would otherwise be passed over and
// the modder's change silently do nothing: each is warned of once per file and key, naming the
// file, the key and the nearest key the reader knows. The count lets `vandrel --check-mod` fail a
// mod that has any.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vdl::utils {

namespace unknown_keys {

// The file being read (for the warnings) while the object lives; readers nest.
class Reading {
public:
    explicit Reading(std::string file);
    ~Reading();
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

private:
    std::string m_previous;
};

// The file being read now ("" when no reader said).
const std::string& currentFile();

// Warns of `key`, found where `where` says ("data/mod.json", "HitPoints in data/blueprints/x.json"
// is made of the current file and `within`), unless this file and key were warned of before.
void report(std::string_view key, const std::vector<std::string_view>& known, std::string_view within = {});

// The known key nearest `key` by edit distance (letters compared without case; on a tie the first
// in `known`), "" when `known` is empty.
std::string_view nearest(std::string_view key, const std::vector<std::string_view>& known);

// The warnings given since the process started.
size_t warnings();

} // namespace unknown_keys

} // namespace vdl::utils
