// The document packer: JSON text into the layout editor's binary document container, the form
// armature data, older UI files and component descriptions are read from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace docpack {

struct PackResult {
    bool ok = false;
    std::string error;
    std::vector<uint8_t> bytes;
};

// Every JSON object gets an object description whose attributes are its member names; members
// become attribute nodes, array elements value nodes. With `compress` the body is a zlib stream,
// otherwise it is stored as it is.
PackResult packDocument(std::string_view jsonText, bool compress = true);

// Packs one file into another, written whole or not at all; false (with `error`) on failure.
bool packDocumentFile(const std::string& sourcePath, const std::string& outputPath, bool compress, std::string* error);

}  // namespace docpack
