// Files of the fuzz targets that read what a user or a mod keeps on disk: a private folder made
// once per process, and whole-file writes of an input.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vdl::fuzz {

// A fresh folder under the temporary folder, named after `purpose` and the process; ends in '/'.
// Removed when the process ends normally (a run of the whole battles fills it with a battle log
// per input); a crash leaves it to look at.
inline std::string privateFolder(const std::string& purpose)
{
    static std::vector<std::filesystem::path> made;
    const auto path = std::filesystem::temp_directory_path() /
        ("vandrel-fuzz-" + purpose + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    if (made.empty()) {
        std::atexit([] {
            std::error_code ignored;
            for (const auto& folder : made)
                std::filesystem::remove_all(folder, ignored);
        });
    }
    made.push_back(path);
    return path.string() + "/";
}

// Replaces the file at `path` with the bytes.
inline void writeWholeFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
        static_cast<std::streamsize>(size));
}

// Removes everything the last input left in `folder`, keeping the folder.
inline void emptyFolder(const std::string& folder)
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

} // namespace vdl::fuzz
