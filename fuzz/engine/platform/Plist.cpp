// The property-list reader on arbitrary bytes, as a dictionary and as an array.
#include "../../QuietFuzzing.h"
#include <cstddef>
#include <cstdint>

#include "platform/DictMaker.h"
#include "platform/FileUtils.h"

namespace {

// Walks the tree so every stored value is touched.
size_t weigh(const ax::Value& value) {
  switch (value.getType()) {
    case ax::Value::Type::VECTOR: {
      size_t n = 1;
      for (const ax::Value& item : value.asValueVector()) n += weigh(item);
      return n;
    }
    case ax::Value::Type::MAP: {
      size_t n = 1;
      for (const auto& [key, item] : value.asValueMap()) n += key.size() + weigh(item);
      return n;
    }
    default:
      return value.asString().size();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24)) return 0;
  const char* text = reinterpret_cast<const char*>(data);
  bool complete = false;
  ax::ValueMap map = ax::FileUtils::getInstance()->getValueMapFromData(text, int(size), &complete);
  size_t total = weigh(ax::Value(std::move(map)));

  ax::DictMaker maker(ax::DictMaker::ResultKind::Array);
  ax::SAXParser parser;
  maker.parseData(text, size, parser);
  total += weigh(ax::Value(std::move(maker.getRootArray())));
  return total == size_t(-1);
}
