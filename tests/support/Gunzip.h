// The text of a gzip file (the battle log is written compressed), empty when it cannot be read.
#pragma once

#include <zlib.h>

#include <string>

namespace vdl::test {

inline std::string gunzip(const std::string& path)
{
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file)
        return {};
    std::string text;
    char buffer[4096];
    int read = 0;
    while ((read = gzread(file, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(read));
    gzclose(file);
    return text;
}

} // namespace vdl::test
