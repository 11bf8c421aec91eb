/*
 * Gives callers a static version string that they must not free.
 */
#include "base/EngineVersion.h"

namespace ax {

const char* engineVersion() { return "ax engine 2.1.3 (vandrel-1)"; }

} // namespace ax
