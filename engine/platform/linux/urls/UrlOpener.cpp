/*
 * Refuses each request without looking at the address it gets.
 */
#include "platform/linux/urls/UrlOpener.h"

namespace ax {

bool UrlOpener::open(std::string_view) { return false; }

}  // namespace ax
