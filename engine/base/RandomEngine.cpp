/*
 * Seeds one process-wide generator from a single /dev/urandom value on first call.
 */
#include "base/RandomEngine.h"

namespace ax {

std::mt19937& randomEngine() {
  static std::mt19937 engine = [] {
    std::random_device device("/dev/urandom");
    return std::mt19937(device());
  }();
  return engine;
}

}  // namespace ax
