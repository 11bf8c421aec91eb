/*
 * Turns a vertex attribute kind into its shader input name through a table indexed by the kind's
 * number.
 */
#include "base/VertexAttribute.h"

#include <array>
#include <string_view>

namespace ax {

std::string vertexAttributeName(VertexAttributeKind kind)
{
    // Order must follow the enum's numbering: Normal is 6 and picks "a_normal".
    static constexpr std::array<std::string_view, 11> names = {
        "a_position", "a_color",  "a_texCoord",    "a_texCoord1",  "a_texCoord2", "a_texCoord3",
        "a_normal",   "a_blendWeight", "a_blendIndex", "a_tangent", "a_binormal",
    };
    const auto index = static_cast<std::int32_t>(kind);
    if (index < 0 || index >= static_cast<std::int32_t>(names.size()))
        return {};
    return std::string(names[static_cast<std::size_t>(index)]);
}

} // namespace ax
