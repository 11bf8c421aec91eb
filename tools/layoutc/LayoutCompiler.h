// The layout compiler: the layout editor's XML source of one window into the binary layout file
// the scene loader reads.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace layoutc {

struct CompileResult {
    bool ok = false;
    std::string error;
    std::vector<uint8_t> bytes;
};

// Reads a file a layout includes, by the path the layout writes; nullopt when there is none.
using IncludeReader = std::function<std::optional<std::string>(const std::string& path)>;

// Reads included files from `folder` (a relative path without ".." only, so that a layout reads
// nothing outside the folder of its sources).
IncludeReader includesFrom(const std::string& folder);

// Compiles XML text. The root object is the first element named "ObjectData" in document order,
// or the document element when there is none; its "ctype" names its type ("NodeObjectData" when
// absent).
//
// Styles: an element <Include Path="look.lys"/> anywhere in the source reads the styles of that
// file (through `readInclude`), a document of <Style Name="..."> elements. An object with
// Style="name" takes every attribute and child element of that style that it does not write
// itself (a child element counts as written when the object has one of the same name); a style
// with a Style attribute of its own takes from that style the same way after its own. An include
// that cannot be read, an unknown style or a circle of styles fails the compilation.
CompileResult compileLayout(std::string_view xmlText, const IncludeReader& readInclude = {});

// Compiles one file into another, written whole or not at all; included files are read from the
// source's folder. False (with `error`) on failure.
bool compileLayoutFile(const std::string& sourcePath, const std::string& outputPath, std::string* error);

}  // namespace layoutc
