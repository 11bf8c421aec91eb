// The engine's XML parser on arbitrary bytes, in each text mode.
#include "../../QuietFuzzing.h"
#include <cstddef>
#include <cstdint>

#include "platform/SAXParser.h"

namespace {

// Touches every byte it is given, so out-of-bounds texts show up under the sanitizers.
class Sink : public ax::SAXDelegator {
public:
  void startElement(void*, const char* name, const char** atts) override {
    for (const char* p = name; *p; ++p) sum += uint8_t(*p);
    for (int i = 0; atts[i] != nullptr; ++i)
      for (const char* p = atts[i]; *p; ++p) sum += uint8_t(*p);
  }
  void endElement(void*, const char* name) override {
    for (const char* p = name; *p; ++p) sum += uint8_t(*p);
  }
  void textHandler(void*, const char* s, size_t len) override {
    for (size_t i = 0; i < len; ++i) sum += uint8_t(s[i]);
  }
  unsigned sum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Sink sink;
  ax::SAXParser parser;
  parser.setDelegator(&sink);
  for (auto mode : {ax::SAXParser::ParseMode::KeepSpace, ax::SAXParser::ParseMode::CollapseSpace,
                    ax::SAXParser::ParseMode::TrimSpace})
    parser.parse(reinterpret_cast<const char*>(data), size, mode);
  return 0;
}
