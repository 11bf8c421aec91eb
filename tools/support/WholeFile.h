// The build tools' file writing: a file is written whole into a temporary beside it and renamed
// over its name, so that an interrupted build never leaves half a file that looks up to date.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace toolsupport {

inline bool writeWholeFile(const std::string& outputPath, const std::vector<uint8_t>& bytes, std::string* error) {
    const std::string temporary = outputPath + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            *error = outputPath + ": cannot be written";
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), outputPath.c_str()) != 0) {
        *error = outputPath + ": cannot be written";
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace toolsupport
