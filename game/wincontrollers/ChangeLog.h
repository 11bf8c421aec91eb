// The change log, data/changelog.json: {"versions": [{"title": "v1.2.0", "lines": ["...", ...]},
// ...]} in display order. A version without "title" or "lines", whose "lines" is not an array, or
// whose "title" is not a text is skipped; a line that is not a text is skipped; each skip is a
// warning naming the version's place. A missing or unreadable file, or one without a "versions"
// array, gives an empty change log.
#pragma once

#include "utils/VersionNumber.h"

#include <string>
#include <vector>

namespace wincontrollers {

class ChangeLog {
public:
    // Reads the bundle resource (data/changelog.json for the game).
    explicit ChangeLog(const std::string& resource = "data/changelog.json");

    size_t size() const { return m_entries.size(); }
    // The entry at `index`, or null past the end.
    const vdl::utils::ChangeLogEntry* entry(size_t index) const;
    // The greatest version listed; 0.0.0 for an empty change log.
    vdl::utils::VersionNumber latestVersion() const;

private:
    std::vector<vdl::utils::ChangeLogEntry> m_entries;
};

} // namespace wincontrollers
