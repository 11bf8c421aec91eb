// Where one JSON document comes from: a file read whole, or NUL-terminated text in memory.
#pragma once

#include <string>

namespace vdl::utils {

struct DataSource {
    // The file to read, or empty when the document is `text`.
    std::string path;
    // The document in memory (not owned; the creator keeps it alive during the read), used when `path` is empty.
    const char* text = nullptr;
    // What error messages call the document.
    std::string name;

    // A document read from the file at `path`.
    static DataSource fromFile(std::string path, std::string name) { return {std::move(path), nullptr, std::move(name)}; }
    // A document held in memory as NUL-terminated `text`.
    static DataSource fromText(const char* text, std::string name) { return {std::string(), text, std::move(name)}; }
};

} // namespace vdl::utils
