// Every test of this program runs with the director's services installed before it starts, so
// that sheets' textures load and sprites draw as in the program.
#include "engine/EngineServices.h"

namespace gameui_test_services {
[[maybe_unused]] const bool installed = enginetest::installEngineServices();
} // namespace gameui_test_services
