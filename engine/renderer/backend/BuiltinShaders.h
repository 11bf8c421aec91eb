// The built-in shader containers, made at build time from the shader table: name -> container
// bytes, empty for an unknown name. The program manager reads shader files from the search
// path folder "axslc" first, so a resource folder may replace any of them.
#pragma once

#include <string_view>

namespace ax::backend {

std::string_view builtinShaderContainer(std::string_view name);

}  // namespace ax::backend
