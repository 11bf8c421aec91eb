// The engine's XML parser, through ax::SAXParser: events, text modes, entities, errors.
#include "platform/SAXParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/InplaceXmlParser.h"

namespace {

using Mode = ax::SAXParser::ParseMode;

// Records the delegator's calls as one line each: "<a x=1>", "'text'", "</a>".
class Recorder : public ax::SAXDelegator {
public:
  // The attributes come as one flat array of name, value, name, value, ended by a null where the
  // next name would be, so the loop steps by two. Everything is copied into the line, so no
  // recorded event points into the parser's buffer.
  void startElement(void*, const char* name, const char** atts) override {
    std::string line = std::string("<") + name;
    for (int i = 0; atts[i] != nullptr; i += 2) line += std::string(" ") + atts[i] + "=" + atts[i + 1];
    events.push_back(line + ">");
  }
  void endElement(void*, const char* name) override { events.push_back(std::string("</") + name + ">"); }
  // The text is taken by its length and not up to a terminator. That keeps a zero byte inside it,
  // which the test of the numeric reference to zero relies on.
  void textHandler(void*, const char* s, size_t len) override { events.push_back("'" + std::string(s, len) + "'"); }

  std::vector<std::string> events;
};

struct Parsed {
  bool ok;
  std::vector<std::string> events;
  std::string error;
};

// Each call uses a new parser and recorder, so no case inherits events or an error from another.
// The events and the message are copied into the result before both objects go away. On failure
// the events hold what was delivered up to the error.
Parsed parse(const std::string& xml, Mode mode = Mode::KeepSpace) {
  Recorder recorder;
  ax::SAXParser parser;
  parser.setDelegator(&recorder);
  const bool ok = parser.parse(xml.data(), xml.size(), mode);
  return {ok, recorder.events, parser.getLastError().message};
}

using Events = std::vector<std::string>;

TEST(SAXParser, DeliversElementsAttributesAndTextInDocumentOrder) {
  struct Case {
    std::string xml;
    Events events;
  };
  // Some results are easy to misjudge: a repeated attribute is delivered twice, a CDATA section
  // gives no text event, and a comment splits its surrounding text into two events. An unknown
  // entity, or a known one without its semicolon, passes through as written.
  const std::vector<Case> cases = {
      {"<a/>", {"<a>", "</a>"}},
      {"<a>", {"<a>", "</a>"}},  // the start tag runs into the end of the data
      {"<a></a>", {"<a>", "</a>"}},
      {"<a></a>\n", {"<a>", "</a>"}},
      {"<a x='1' y=\"2\"z='3'></a>", {"<a x=1 y=2 z=3>", "</a>"}},
      {"<a x='1' x='2'/>\n", {"<a x=1 x=2>", "</a>"}},
      {"<a><b>t</b><c/></a>", {"<a>", "<b>", "'t'", "</b>", "<c>", "</c>", "</a>"}},
      {"<a>x</b>", {"<a>", "'x'", "</a>"}},  // end-tag names are not compared
      {"\xEF\xBB\xBF<a/>", {"<a>", "</a>"}},
      {"<?xml version=\"1.0\"?>\n<!DOCTYPE p [ <!ENTITY x \">\"> ]>\n<!-- c -->\n<?pi x?>\n<a/>\n",
       {"<a>", "</a>"}},
      {"<a><![CDATA[x<y]]></a>", {"<a>", "</a>"}},
      {"<a>&lt;b&gt;</a>", {"<a>", "'<b>'", "</a>"}},
      {"<a>&#65;&amp;&apos;&quot;</a>", {"<a>", "'A&'\"'", "</a>"}},
      {"<a>&#x263A;</a>", {"<a>", "'\xE2\x98\xBA'", "</a>"}},
      {"<a>&#x1F600;</a>", {"<a>", "'\xF0\x9F\x98\x80'", "</a>"}},
      {"<a>&foo; &amp</a>", {"<a>", "'&foo; &amp'", "</a>"}},
      {"<a t='&lt;&#66;'/>", {"<a t=<B>", "</a>"}},
      {"<a>x<!--c-->y</a>", {"<a>", "'x'", "'y'", "</a>"}},
      {"<a>  </a>", {"<a>", "</a>"}},  // whitespace alone gives no text
  };
  for (const Case& c : cases) {
    const Parsed result = parse(c.xml);
    EXPECT_TRUE(result.ok) << c.xml << ": " << result.error;
    EXPECT_EQ(result.events, c.events) << c.xml;
  }
}

TEST(SAXParser, NumericReferenceToZeroKeepsItsByte) {
  // A reference with no digits at all counts as the value zero and gives one zero byte, not an
  // error.
  const Parsed result = parse("<a>&#;</a>");
  ASSERT_TRUE(result.ok);
  ASSERT_EQ(result.events.size(), 3u);
  // The explicit length of 3 is needed: built from the bare literal, the string would end at the
  // zero byte and hold only the first quote.
  EXPECT_EQ(result.events[1], std::string("'\0'", 3));
}

TEST(SAXParser, TextModesTreatWhitespaceDifferently) {
  struct Case {
    std::string xml;
    Mode mode;
    std::string text;
  };
  // CollapseSpace drops leading whitespace but leaves one space for any later run, so " x \n\t y "
  // becomes "x y ", while TrimSpace drops both ends. Only CollapseSpace knows the space entities:
  // &nbsp; gives one space and &emsp; two, and those two are not collapsed again.
  const std::vector<Case> cases = {
      {"<a> x </a>", Mode::KeepSpace, "' x '"},
      {"<a> x </a>", Mode::CollapseSpace, "'x '"},
      {"<a> x </a>", Mode::TrimSpace, "'x'"},
      {"<a> x \n\t y </a>", Mode::CollapseSpace, "'x y '"},
      {"<a>x&nbsp;y&emsp;z</a>", Mode::CollapseSpace, "'x y  z'"},
      {"<a>x&nbsp;y&emsp;z</a>", Mode::KeepSpace, "'x&nbsp;y&emsp;z'"},
      {"<a>x&nbsp;y&emsp;z</a>", Mode::TrimSpace, "'x&nbsp;y&emsp;z'"},
  };
  for (const Case& c : cases) {
    const Parsed result = parse(c.xml, c.mode);
    ASSERT_TRUE(result.ok) << c.xml;
    // Start tag, one text, end tag: the exact count makes index 1 both valid and the text. It has
    // to be an ASSERT, since the next line reads that element.
    ASSERT_EQ(result.events.size(), 3u) << c.xml;
    EXPECT_EQ(result.events[1], c.text) << c.xml << " mode " << int(c.mode);
  }
  // Attribute values are never trimmed or collapsed, but take the extra entities.
  EXPECT_EQ(parse("<a v=' x  y '/>", Mode::CollapseSpace).events[0], "<a v= x  y >");
  EXPECT_EQ(parse("<a v='&nbsp;'/>", Mode::CollapseSpace).events[0], "<a v= >");
}

TEST(SAXParser, MalformedDocumentsFailWithTheirMessage) {
  struct Case {
    std::string xml;
    std::string error;
  };
  // An opened quote that never closes gives the same message as a missing one. The last two cases
  // are about range: 0x110000 is one past the highest Unicode code point, and the twenty nines
  // exceed 64 bits, so the number must be refused instead of wrapping round to a valid character.
  const std::vector<Case> cases = {
      {"x<a/>", "expected <"},
      {"<a/>\nx\n", "expected <"},
      {"<a/><", "unrecognized tag"},
      {"<a/><!-- c -->", "unexpected end of data"},  // the final ">" was overwritten
      {"<a><b></a>", "unexpected end of data"},
      {"<a>text", "unexpected end of data"},
      {"<a><!-- open</a>\n", "unexpected end of data"},
      {"< a/>", "expected element name"},
      {"<a x>", "expected ="},
      {"<a x=1>", "expected ' or \""},
      {"<a x='1>", "expected ' or \""},
      {"<a/ >", "expected >"},
      {"<a></a x>", "expected >"},
      {"<a>&#65</a>", "expected ;"},
      {"<a>&#x110000;</a>", "invalid numeric character entity"},
      {"<a>&#99999999999999999999;</a>", "invalid numeric character entity"},
  };
  for (const Case& c : cases) {
    const Parsed result = parse(c.xml);
    EXPECT_FALSE(result.ok) << c.xml;
    EXPECT_EQ(result.error, c.error) << c.xml;
  }
}

TEST(SAXParser, EventsBeforeAnErrorStayDelivered) {
  // The error lies in the attribute of "c", and the start event waits for the whole tag, so "c" is
  // never announced. No end event is made up for "a" either: a delegator must cope with elements
  // left open after a failure.
  const Parsed result = parse("<a><b>t</b><c x>");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.events, (Events{"<a>", "<b>", "'t'", "</b>"}));
}

TEST(SAXParser, ReportsTheLineAndColumnOfAnError) {
  Recorder recorder;
  ax::SAXParser parser;
  parser.setDelegator(&recorder);
  // Lines and columns count from 1. On the third line four spaces fill columns 1 to 4, then "<",
  // "c", the space, "x" and ">" take 5 to 9.
  const std::string xml = "<a>\n  <b>\n    <c x>\n";
  EXPECT_FALSE(parser.parse(xml.data(), xml.size(), Mode::KeepSpace));
  EXPECT_EQ(parser.getLastError().message, "expected =");
  EXPECT_EQ(parser.getLastError().line, 3);
  EXPECT_EQ(parser.getLastError().column, 9);  // the ">" where "=" was due
}

TEST(SAXParser, DeepNestingFailsInsteadOfExhaustingTheStack) {
  // These elements are never closed, so the document would fail even without a depth limit. Only
  // the check of the message below proves that the limit stopped it.
  const int depth = inplace_xml::sax_parser::max_depth + 10;
  std::string xml;
  for (int i = 0; i < depth; ++i) xml += "<a>";
  const Parsed deep = parse(xml);
  EXPECT_FALSE(deep.ok);
  EXPECT_EQ(deep.error, "nesting too deep");

  // Ordinary deep nesting must still work, so a max_depth well under 500 would break this check.
  std::string fine;
  for (int i = 0; i < 500; ++i) fine += "<a>";
  for (int i = 0; i < 500; ++i) fine += "</a>";
  EXPECT_TRUE(parse(fine).ok);
}

TEST(SAXParser, EmptyInputIsRefusedWithoutEvents) {
  Recorder recorder;
  ax::SAXParser parser;
  parser.setDelegator(&recorder);
  // Three ways to have no input: a null pointer with no length, a valid pointer with no length,
  // and the overload without a length, given the name of a file that is not there.
  EXPECT_FALSE(parser.parse(nullptr, 0, Mode::KeepSpace));
  EXPECT_FALSE(parser.parse("<a/>", 0, Mode::KeepSpace));
  EXPECT_FALSE(parser.parse("data/does-not-exist.plist", Mode::KeepSpace));
  EXPECT_TRUE(recorder.events.empty());
}

TEST(SAXParser, CopyingFormLeavesTheCallersBytesAlone) {
  const std::string xml = "<a x='&lt;'>&amp;</a>";
  std::string copy = xml;
  Recorder recorder;
  ax::SAXParser parser;
  parser.setDelegator(&recorder);
  // The order matters: both calls get the same buffer, and the in-place form changes it while
  // decoding the entities. Run first, it would spoil the comparison for the copying form.
  ASSERT_TRUE(parser.parse(copy.data(), copy.size(), Mode::KeepSpace));
  EXPECT_EQ(copy, xml);
  ASSERT_TRUE(parser.parseInPlace(copy.data(), copy.size(), Mode::KeepSpace));
  EXPECT_NE(copy, xml);
}

}  // namespace
