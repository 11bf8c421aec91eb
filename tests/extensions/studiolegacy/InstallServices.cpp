// Every test of this program runs with the director's services and the older forms installed
// before it starts.
#include "engine/EngineServices.h"
#include "studiolegacy/LegacyForms.h"

namespace studiolegacytest_services {
[[maybe_unused]] const bool installed = [] {
    studio::LegacyForms::install();
    return enginetest::installEngineServices();
}();
}  // namespace studiolegacytest_services
