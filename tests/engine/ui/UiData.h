// Paths of the widget tests' small images (tests/data/ui).
#pragma once

#include <cstdlib>
#include <string>

namespace ax::ui::testing {

inline std::string uiData(const std::string& name) { return std::string(std::getenv("VANDREL_TEST_DATA")) + "ui/" + name; }

}  // namespace ax::ui::testing
