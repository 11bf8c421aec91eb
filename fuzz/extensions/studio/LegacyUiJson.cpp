// The older UI files' JSON form on arbitrary text: a tree of unknown classes, wrong types, too
// deep a nesting or no "widgetTree" builds what it can, frames of any index and count apply and
// play without reading outside anything, and nothing built outlives the input.
#include "../../QuietFuzzing.h"

#include <cstddef>
#include <cstdint>

#include <rapidjson/document.h>

#include "LegacyUi.h"
#include "base/JsonReader.h"
#include "studiolegacy/WidgetPropertiesReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  rapidjson::Document document;
  if (!ax::json::parseDocument<rapidjson::kParseIterativeFlag>(document, reinterpret_cast<const char*>(data), size)) {
    return 0;
  }
  // A folder that does not exist: the sheets a file names are not looked for elsewhere.
  studio::WidgetPropertiesReader0300* reader = studio::WidgetPropertiesReader0300::create();
  studio_fuzz::exerciseLegacyTree(reader->buildFromJson(document, "fuzz-no-such-folder/", "fuzz.lyj"), "fuzz.lyj");
  return 0;
}
