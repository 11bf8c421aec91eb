// Three-part version numbers ("v1.2.3") of the mod, the multiplayer content, the application and
// the change log, ordered field by field.
#pragma once

#include <climits>
#include <string>
#include <string_view>
#include <vector>

namespace vdl::utils {

class VersionNumber {
public:
    // 0.0.0.
    VersionNumber() = default;
    // Parses "[v|V]major[.minor[.patch]]"; a field without a leading integer stays 0; the empty
    // text (or "v" alone) is 1.0.0; pieces after the third are ignored.
    explicit VersionNumber(std::string_view text);
    VersionNumber(int major, int minor, int patch) : m_major(major), m_minor(minor), m_patch(patch) {}

    int getMajor() const { return m_major; }
    int getMinor() const { return m_minor; }
    int getPatch() const { return m_patch; }

    // "major.minor.patch".
    std::string toString() const;

    friend bool operator==(const VersionNumber&, const VersionNumber&) = default;
    friend auto operator<=>(const VersionNumber&, const VersionNumber&) = default;

private:
    int m_major = 0;
    int m_minor = 0;
    int m_patch = 0;
};

// One entry of the change log: a version and the lines that describe it.
struct ChangeLogEntry {
    ChangeLogEntry(const VersionNumber& version, const std::vector<std::string>& lines)
        : version(version)
        , lines(lines)
    {
    }
    VersionNumber version;
    std::vector<std::string> lines;
};

} // namespace vdl::utils
