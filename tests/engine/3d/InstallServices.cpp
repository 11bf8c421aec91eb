// Every test of this program runs with the director's services installed before it starts.
#include "engine/EngineServices.h"

namespace enginetest_3d_services {
[[maybe_unused]] const bool installed = enginetest::installEngineServices();
}  // namespace enginetest_3d_services
