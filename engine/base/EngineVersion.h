#pragma once

namespace ax {

/// The engine's name, version and source revision, as one fixed text.
const char* engineVersion();

} // namespace ax
