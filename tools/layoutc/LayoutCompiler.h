// The layout compiler: the layout editor's XML source of one window into the binary layout file
// the scene loader reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace layoutc {

struct CompileResult {
    bool ok = false;
    std::string error;
    std::vector<uint8_t> bytes;
};

// Compiles XML text. The root object is the first element named "ObjectData" in document order,
// or the document element when there is none; its "ctype" names its type ("NodeObjectData" when
// absent).
CompileResult compileLayout(std::string_view xmlText);

// Compiles one file into another, written whole or not at all; false (with `error`) on failure.
bool compileLayoutFile(const std::string& sourcePath, const std::string& outputPath, std::string* error);

}  // namespace layoutc
