// Conversions between OpenGL blend-factor constants and the render backend's blend factors, for
// data that names blend functions by their GL numbers.
#pragma once

#include "renderer/backend/BlendFactor.h"

namespace ax::utils {

/// The backend blend factor of an OpenGL blend-factor constant; ONE for constants it does not know.
backend::BlendFactor toBackendBlendFactor(int factor);
/// The OpenGL constant of a backend blend factor; ONE (1) for the constant-alpha factors and
/// for values outside the table.
int toGLBlendFactor(backend::BlendFactor factor);

} // namespace ax::utils
