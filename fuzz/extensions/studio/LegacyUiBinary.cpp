// The older UI files' binary form on arbitrary bytes: whatever the document container reads is
// built as a widget tree, its actions applied and played, without reading outside the input and
// without anything built outliving it.
#include "../../QuietFuzzing.h"

#include <cstddef>
#include <cstdint>

#include "LegacyUi.h"
#include "studio/DocumentContainer.h"
#include "studiolegacy/WidgetPropertiesReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  studio::DocumentContainer container;
  if (!container.load(data, size)) return 0;
  studio::WidgetPropertiesReader0300* reader = studio::WidgetPropertiesReader0300::create();
  studio_fuzz::exerciseLegacyTree(reader->buildFromBinary(container.root(), "fuzz.lyb"), "fuzz.lyb");
  return 0;
}
