// A 5 MB property list: our XML parser and the property-list reader, beside pugixml parsing the
// same text. Every case starts from the same const text and makes its own working copy, on
// memory the process already holds (see support/WarmMemory.h).
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <string>

#include "platform/FileUtils.h"
#include "platform/SAXParser.h"
#include "support/SideBySide.h"
#include "support/WarmMemory.h"

namespace {

// Measures three ways of reading one generated document of just over 5 MB: a bare parse that sends
// its events to a delegator which ignores them, the reader that builds a ValueMap, and pugixml's
// parse into a tree. Each has a benchmark of its own, and the last benchmark runs all three
// through sideBySide. The text is built once and shared as a const reference, so no case may
// change it.
const bool warmMemory = benchsupport::keepFreedMemory();

// A sprite-sheet-like document: frames with rectangles, offsets and flags.
const std::string& document() {
  // The static is filled on the first call and reused after that. Each benchmark calls document()
  // before its loop, so building the text is not timed.
  static const std::string text = [] {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n  <dict>\n"
        "    <key>frames</key>\n    <dict>\n";
    // The size is tested before each entry and an entry is added whole, so the text ends a little
    // above 5,242,880 bytes and is never cut inside a tag.
    for (int i = 0; s.size() < 5 * 1024 * 1024; ++i) {
      const std::string n = std::to_string(i);
      // The entries vary with i: for i = 12 the frame is {{12,4},{64,48}}, rotated is true because
      // 12 divides by 3, and scale is 0.12. The &amp; in the name gives a parser an entity to
      // decode in every entry.
      s += "      <key>unit_" + n + ".png</key>\n      <dict>\n"
           "        <key>frame</key>\n        <string>{{" + n + ",4},{64,48}}</string>\n"
           "        <key>offset</key>\n        <string>{0,-2}</string>\n"
           "        <key>rotated</key>\n        <" + (i % 3 ? "false" : "true") + "/>\n"
           "        <key>index</key>\n        <integer>" + n + "</integer>\n"
           "        <key>scale</key>\n        <real>0." + n + "</real>\n"
           "        <key>name</key>\n        <string>Fusilier &amp; company " + n + "</string>\n"
           "      </dict>\n";
    }
    s += "    </dict>\n  </dict>\n</plist>\n";
    return s;
  }();
  return text;
}

// Counts start tags and drops everything else, so the timing holds the parser's own work and next
// to nothing for handling what it finds.
class NullDelegator : public ax::SAXDelegator {
public:
  void startElement(void*, const char*, const char**) override { ++count; }
  void endElement(void*, const char*) override {}
  void textHandler(void*, const char*, size_t) override {}
  size_t count = 0;
};

void BM_OurXmlParser(benchmark::State& state) {
  const std::string& text = document();
  // Declared before the parser that is given its address, so it is destroyed after the parser.
  NullDelegator delegator;
  ax::SAXParser parser;
  parser.setDelegator(&delegator);
  for (auto _ : state) {
    const bool ok = parser.parse(text.data(), text.size(), ax::SAXParser::ParseMode::KeepSpace);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_OurXmlParser)->Unit(benchmark::kMillisecond);

void BM_PugixmlParse(benchmark::State& state) {
  const std::string& text = document();
  for (auto _ : state) {
    // The document lives inside the loop, so freeing its tree is timed along with building it.
    pugi::xml_document doc;
    // load_buffer parses a private copy and leaves the shared text alone; the in-place variant
    // would write into it.
    const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
    benchmark::DoNotOptimize(result.status);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_PugixmlParse)->Unit(benchmark::kMillisecond);

void BM_PropertyListToValues(benchmark::State& state) {
  const std::string& text = document();
  ax::FileUtils* files = ax::FileUtils::getInstance();
  for (auto _ : state) {
    // The map is destroyed at the end of each iteration, so releasing its values counts too. The
    // text is far below the limit of int, so the cast loses nothing.
    ax::ValueMap map = files->getValueMapFromData(text.data(), int(text.size()));
    benchmark::DoNotOptimize(map.size());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_PropertyListToValues)->Unit(benchmark::kMillisecond);

// The target's two sides in turn, so the ratio holds on a busy machine: the text read into
// values against pugixml's parse of it, and our bare parse against pugixml's.
void BM_ValuesBesidePugixml(benchmark::State& state) {
  const std::string& text = document();
  ax::FileUtils* files = ax::FileUtils::getInstance();
  NullDelegator delegator;
  ax::SAXParser parser;
  parser.setDelegator(&delegator);
  // The lambdas capture by reference, so the text, the delegator and the parser have to outlive
  // this call. One parser serves all the rounds.
  benchsupport::sideBySide(state, {{"values",
                                    [&] {
                                      ax::ValueMap map = files->getValueMapFromData(text.data(), int(text.size()));
                                      benchmark::DoNotOptimize(map.size());
                                    }},
                                   {"pugixml",
                                    [&] {
                                      pugi::xml_document doc;
                                      benchmark::DoNotOptimize(doc.load_buffer(text.data(), text.size()).status);
                                    }},
                                   {"parser", [&] {
                                      benchmark::DoNotOptimize(
                                          parser.parse(text.data(), text.size(), ax::SAXParser::ParseMode::KeepSpace));
                                    }}});
}
BENCHMARK(BM_ValuesBesidePugixml)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::steadyMinTime(3.0));

}  // namespace
