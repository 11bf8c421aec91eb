#pragma once

#include <cstdint>
#include <string>

namespace ax {

/// The kinds of mesh vertex attributes, numbered as the 3D mesh data stores them.
enum class VertexAttributeKind : std::int32_t {
    Position = 0,
    Color = 1,
    TexCoord = 2,
    TexCoord1 = 3,
    TexCoord2 = 4,
    TexCoord3 = 5,
    Normal = 6,
    BlendWeight = 7,
    BlendIndex = 8,
    Tangent = 9,
    Binormal = 10,
};

/// The shader input name bound to a kind ("a_position" ... "a_binormal"); empty for an unknown kind.
std::string vertexAttributeName(VertexAttributeKind kind);

} // namespace ax
