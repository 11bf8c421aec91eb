// Every test of this program runs with the director's services installed, as the program has them.
#include "engine/EngineServices.h"

namespace menuuitest_services {
[[maybe_unused]] const bool installed = enginetest::installEngineServices();
} // namespace menuuitest_services
