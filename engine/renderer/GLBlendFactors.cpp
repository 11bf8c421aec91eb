#include "renderer/GLBlendFactors.h"

#include <cstdint>
#include <iterator>

namespace ax::utils {

namespace {
// OpenGL blend-factor constants, indexed by the backend's numbering.
constexpr int kGLBlendFactors[] = {
    0,      // ZERO
    1,      // ONE
    0x300,  // SRC_COLOR
    0x301,  // ONE_MINUS_SRC_COLOR
    0x302,  // SRC_ALPHA
    0x303,  // ONE_MINUS_SRC_ALPHA
    0x306,  // DST_COLOR
    0x307,  // ONE_MINUS_DST_COLOR
    0x304,  // DST_ALPHA
    0x305,  // ONE_MINUS_DST_ALPHA
    0x8003, // CONSTANT_ALPHA
    0x308,  // SRC_ALPHA_SATURATE
    0x8004, // ONE_MINUS_CONSTANT_ALPHA
    0x8005, // BLEND_COLOR
};
constexpr int kGLOne = 1;
} // namespace

backend::BlendFactor toBackendBlendFactor(int factor)
{
    for (std::uint32_t i = 0; i < std::size(kGLBlendFactors); ++i)
        if (kGLBlendFactors[i] == factor)
            return static_cast<backend::BlendFactor>(i);
    return backend::BlendFactor::ONE;
}

int toGLBlendFactor(backend::BlendFactor factor)
{
    const auto index = static_cast<std::uint32_t>(factor);
    // The constant-alpha factors have no counterpart in the GL path and map back to ONE.
    if (factor == backend::BlendFactor::CONSTANT_ALPHA || factor == backend::BlendFactor::ONE_MINUS_CONSTANT_ALPHA ||
        index >= std::size(kGLBlendFactors))
        return kGLOne;
    return kGLBlendFactors[index];
}

} // namespace ax::utils
