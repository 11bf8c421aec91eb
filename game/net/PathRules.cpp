/*
 * Tests names, and paths that must begin with a fixed folder, using the plain-name checks in
 * utils.
 */
#include "net/PathRules.h"

#include "utils/Files.h"

namespace net {

bool isPlainName(std::string_view name)
{
    return vdl::utils::isPlainFileName(name);
}

bool isSyncedRelativePath(std::string_view relativePath)
{
    constexpr std::string_view prefix = "armies/";
    // The prefix test must come first, since substr() throws when it starts past the end.
    return relativePath.substr(0, prefix.size()) == prefix && isPlainName(relativePath.substr(prefix.size()));
}

bool isDataPath(std::string_view path)
{
    constexpr std::string_view prefix = "data/";
    return path.substr(0, prefix.size()) == prefix && vdl::utils::isPlainRelativePath(path.substr(prefix.size()));
}

} // namespace net
