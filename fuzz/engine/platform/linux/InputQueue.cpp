// The input queue's line reader on arbitrary text, one line at a time, then a delivery of what
// it queued with no window and no keyboard client.
#include "../../../QuietFuzzing.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/linux/view/InputQueue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ax::InputQueue queue;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    std::string error;
    queue.postLine(text.substr(0, end), error);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  // Waits hold deliveries back; a bounded number of frames drains any queue of this size.
  for (size_t frame = 0; frame < 64 && !queue.isEmpty(); ++frame) {
    queue.deliver();
  }
  return 0;
}
