// Every test of this program runs with the director's services installed before it starts.
#include "engine/EngineServices.h"

namespace studiotest_services {
[[maybe_unused]] const bool installed = enginetest::installEngineServices();
}  // namespace studiotest_services
