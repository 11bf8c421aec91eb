// The binary document container on arbitrary bytes: a document whose offsets, counts or body do
// not hold reads as empty, nothing is read outside the input or the inflated body, and a document
// that names its nodes over and over does not expand.
#include "../../QuietFuzzing.h"

#include <cstddef>
#include <cstdint>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "studio/ComAudio.h"
#include "studio/DocumentContainer.h"

namespace {

size_t count(const studio::LegacyBinaryNode& node) {
  size_t total = 1 + node.key.size() + node.value.size();
  for (const studio::LegacyBinaryNode& child : node.children) total += count(child);
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  studio::DocumentContainer container;
  if (container.load(data, size)) {
    volatile size_t seen = count(container.root());
    (void)seen;
    // An audio description read from whatever the document holds.
    studio::ComAudio* audio = studio::ComAudio::create();
    studio::ComAudio::Description description{nullptr, &container.root()};
    audio->serialize(&description);
    for (const studio::LegacyBinaryNode& child : container.root().children) {
      description.binary = &child;
      audio->serialize(&description);
    }
  }
  ax::PoolManager::getInstance()->getCurrentPool()->clear();
  return 0;
}
