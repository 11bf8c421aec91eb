#include "net/PathRules.h"

#include <cctype>

namespace net {

bool isPlainName(std::string_view name)
{
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos)
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == ':' || std::iscntrl(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool isSyncedRelativePath(std::string_view relativePath)
{
    constexpr std::string_view prefix = "armies/";
    return relativePath.substr(0, prefix.size()) == prefix && isPlainName(relativePath.substr(prefix.size()));
}

bool isDataPath(std::string_view path)
{
    constexpr std::string_view prefix = "data/";
    if (path.substr(0, prefix.size()) != prefix)
        return false;
    std::string_view rest = path.substr(prefix.size());
    for (;;) {
        const size_t slash = rest.find('/');
        if (!isPlainName(rest.substr(0, slash)))
            return false;
        if (slash == std::string_view::npos)
            return true;
        rest = rest.substr(slash + 1);
    }
}

} // namespace net
