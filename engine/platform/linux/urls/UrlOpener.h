// Opening web addresses on Linux. The program opens no browser: every request is refused, so
// that no address from data or the network can start another program.
#pragma once

#include <string_view>

namespace ax {

class UrlOpener {
public:
  // Always false: nothing is opened.
  static bool open(std::string_view url);
};

}  // namespace ax
