// Property lists: reading through DictMaker (via FileUtils) and writing through pugixml.
#include "platform/DictMaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/TempFolder.h"
#include "platform/FileUtils.h"

using vdl::test::TempFolder;

namespace {

using ax::Value;
using ax::ValueMap;
using ax::ValueVector;

ValueMap readMap(const std::string& text, bool* complete = nullptr) {
  // The length is passed along with the pointer, so the text is not read as a terminated string.
  // With a null complete the caller simply does not learn whether the whole document was read.
  return ax::FileUtils::getInstance()->getValueMapFromData(text.data(), int(text.size()), complete);
}

std::string plist(const std::string& body) { return "<?xml version=\"1.0\"?>\n<plist>" + body + "</plist>\n"; }

TEST(DictMaker, ReadsNestedContainersWithTheirShape) {
  // The closing tags are the point here: after the inner dictionary ends, the reader has to go
  // back to the outer array, or the array holding "s" would not arrive as its third item.
  const ValueMap map = readMap(plist(
      "<dict><key>a</key><array><integer>1</integer><dict><key>b</key><array><true/><false/></array></dict>"
      "<array><string>s</string></array></array><key>r</key><real>2.5</real></dict>"));
  ASSERT_EQ(map.size(), 2u);
  const ValueVector& a = map.at("a").asValueVector();
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0].getType(), Value::Type::INTEGER);
  EXPECT_EQ(a[0].asInt(), 1);
  const ValueVector& b = a[1].asValueMap().at("b").asValueVector();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_TRUE(b[0].asBool());
  EXPECT_FALSE(b[1].asBool());
  EXPECT_EQ(a[2].asValueVector()[0].asString(), "s");
  EXPECT_EQ(map.at("r").getType(), Value::Type::DOUBLE);
  EXPECT_EQ(map.at("r").asDouble(), 2.5);
}

TEST(DictMaker, ValueTextRules) {
  struct Case {
    std::string body;
    std::string key;
    std::string expected;  // asString of the value, or "<none>"
  };
  // A comment splits text into two pieces. A value joins them, so a<!--c-->b reads as "ab", while
  // a key keeps just the last one, "b". Blank text and CDATA leave a string empty, blanks around a
  // key stay part of it, a repeated key takes the later value, and a date stores no entry at all.
  const std::vector<Case> cases = {
      {"<key>k</key><string></string>", "k", ""},
      {"<key>k</key><integer></integer>", "k", "0"},
      {"<key>k</key><integer>12abc</integer>", "k", "12"},
      {"<key>k</key><integer>99999999999</integer>", "k", "2147483647"},
      {"<key> x </key><string>v</string>", " x ", "v"},
      {"<key>k</key><string>   </string>", "k", ""},
      {"<key>k</key><string>a<!--c-->b</string>", "k", "ab"},
      {"<key>a<!--c-->b</key><string>v</string>", "b", "v"},
      {"<key>k</key><string><![CDATA[x]]></string>", "k", ""},
      {"<key>k</key><string>a &amp; b</string>", "k", "a & b"},
      {"<key>k</key><string>1</string><key>k</key><string>2</string>", "k", "2"},
      {"<key>k</key><date>2020</date>", "k", "<none>"},
  };
  for (const Case& c : cases) {
    const ValueMap map = readMap(plist("<dict>" + c.body + "</dict>"));
    const auto found = map.find(c.key);
    // The marker keeps a key that has no entry apart from one whose value is the empty string.
    const std::string got = found == map.end() ? "<none>" : found->second.asString();
    EXPECT_EQ(got, c.expected) << c.body;
  }
}

// Integers saturate like strtol read to an int; reals are exactly what atof gives, bit for bit,
// whether the text is a plain decimal or something only the C library reads.
TEST(DictMaker, NumbersAtTheEdgesReadAsTheCLibraryReadsThem) {
  // Reading is in base 10 and stops at the first character that does not belong, so "0x10" gives
  // 0, "1e3" gives 1 and "--1" gives 0. The lowest int is spelled -2147483647 - 1 because
  // 2147483648 does not fit an int literal.
  const std::pair<const char*, int> integers[] = {
      {"0", 0}, {"-0", 0}, {"7", 7}, {"-7", -7}, {"007", 7}, {"999999999", 999999999}, {"-999999999", -999999999},
      {"1000000000", 1000000000}, {"2147483647", 2147483647}, {"2147483648", 2147483647},
      {"-2147483648", -2147483647 - 1}, {"-2147483649", -2147483647 - 1}, {"99999999999999999999", 2147483647},
      {" 42", 42}, {"\n-42", -42}, {"+5", 5}, {"-", 0}, {"--1", 0}, {"1e3", 1}, {"0x10", 0}, {"12 ", 12}, {"", 0},
  };
  for (const auto& [text, expected] : integers) {
    const ValueMap map = readMap(plist(std::string("<dict><key>n</key><integer>") + text + "</integer></dict>"));
    // Text that holds no number still makes an entry with value 0; the key is not dropped.
    ASSERT_EQ(map.count("n"), 1u) << text;
    EXPECT_EQ(map.at("n").getType(), Value::Type::INTEGER) << text;
    EXPECT_EQ(map.at("n").asInt(), expected) << "'" << text << "'";
  }
  // The list covers the limits of a double: 1e309 overflows to infinity, 1e-400 becomes 0, 5e-324
  // is the smallest value above 0, and 9007199254740993 is 2^53 + 1, which a double cannot hold
  // exactly. Others need more than a decimal reader, such as the hexadecimal 0x1p3, which is 8, or
  // "1e", which stops after the 1.
  for (const char* text : {"2.5", "-0", "-0.0", "0", "0.1", "0.30000000000000004", "1e308", "1e309", "-1e309",
                           "1e-400", "5e-324", "2.2250738585072014e-308", "9007199254740993", "1E+2", "1e-2",
                           "123456789012345678901234567890", "0.000000000000000000000000000001", " 1.5", "+1.5",
                           ".5", "1.", "1e", "1e+", "-.5", "inf", "-infinity", "nan", "0x1p3", "1.5abc", "", "-"}) {
    const ValueMap map = readMap(plist(std::string("<dict><key>r</key><real>") + text + "</real></dict>"));
    ASSERT_EQ(map.count("r"), 1u) << text;
    EXPECT_EQ(map.at("r").getType(), Value::Type::DOUBLE) << text;
    const double got = map.at("r").asDouble();
    const double expected = std::atof(text);
    // A NaN has many bit patterns and equals nothing, itself included, so only its kind is
    // checked.
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(got)) << text;
    } else {
      // Comparing bytes tells -0.0 from 0.0, which == would treat as equal.
      EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << "'" << text << "': " << got << " vs " << expected;
    }
  }
}

// Dictionaries of one level are sized from the sibling read before them: whatever the sizes
// that follow (fewer, none, more than any before, repeated keys), each holds exactly its own.
TEST(DictMaker, SiblingDictionariesOfEverySizeHoldTheirOwnEntries) {
  // The jumps matter more than the sizes: 0 to 40 needs far more room than the sibling before
  // suggests, 40 to 3 far less, and 1 to 0 leaves a dictionary with nothing in it.
  const std::vector<int> sizes = {6, 6, 1, 0, 40, 3, 17, 2, 0, 6};
  std::string body = "<dict><key>list</key><array>";
  std::string frames = "<key>frames</key><dict>";
  for (std::size_t d = 0; d < sizes.size(); ++d) {
    std::string dict = "<dict>";
    for (int k = 0; k < sizes[d]; ++k)
      dict += "<key>k" + std::to_string(k) + "</key><integer>" + std::to_string(int(d) * 100 + k) + "</integer>";
    // A key given twice keeps one entry, with the later value.
    if (sizes[d] > 0) dict += "<key>k0</key><integer>" + std::to_string(int(d) * 100) + "</integer>";
    dict += "</dict>";
    // The same dictionary goes into an array and, under a name, into a dictionary, so siblings are
    // tried below both kinds of parent.
    body += dict;
    frames += "<key>f" + std::to_string(d) + "</key>" + dict;
  }
  const ValueMap map = readMap(plist(body + "</array>" + frames + "</dict></dict>"));
  const ValueVector& list = map.at("list").asValueVector();
  const ValueMap& byName = map.at("frames").asValueMap();
  ASSERT_EQ(list.size(), sizes.size());
  ASSERT_EQ(byName.size(), sizes.size());
  for (std::size_t d = 0; d < sizes.size(); ++d) {
    for (const ValueMap* dict : {&list[d].asValueMap(), &byName.at("f" + std::to_string(d)).asValueMap()}) {
      // The exact count catches entries left over from a sibling as well as a repeated k0 stored
      // twice: the dictionary of size 40 has 41 key elements but must hold 40 entries.
      ASSERT_EQ(dict->size(), std::size_t(sizes[d])) << d;
      for (int k = 0; k < sizes[d]; ++k) {
        const auto found = dict->find("k" + std::to_string(k));
        ASSERT_NE(found, dict->end()) << d << " k" << k;
        // Values are the dictionary's index times 100 plus k, and k stays below 40, so no two
        // dictionaries share one. Entry k7 of dictionary 4 must be 407, and any other number shows
        // which sibling it came from.
        EXPECT_EQ(found->second.asInt(), int(d) * 100 + k) << d << " k" << k;
      }
    }
  }
}

// Names that share a first letter or a prefix with the eight the reader knows (or differ only in
// case) are other elements: they give no value and open no container.
TEST(DictMaker, NamesCloseToKnownOnesAreOtherElements) {
  for (const char* name : {"k", "ke", "keys", "Key", "rea", "reals", "strin", "strings", "int", "integers", "dic",
                           "dicts", "Dict", "arra", "arrays", "tru", "trues", "fals", "falses", "x"}) {
    const std::string element = name;
    // The unknown element follows a key in both forms, with text and self-closed, so a value
    // wrongly taken from either would appear under "k".
    const ValueMap map = readMap(plist("<dict><key>k</key><" + element + ">1</" + element + "><" + element +
                                       "/><key>j</key><true/></dict>"));
    EXPECT_EQ(map.count("k"), 0u) << element;
    // Had the name opened a container, "j" would have ended up inside it and not in the root map.
    ASSERT_EQ(map.size(), 1u) << element;
    EXPECT_TRUE(map.at("j").asBool()) << element;
  }
}

// Every key element starts a new key: an empty one is the empty key and one of blanks keeps its
// blanks, so neither replaces the entry before it, at the root or in a nested dictionary.
TEST(DictMaker, EmptyAndBlankKeysAreKeysOfTheirOwn) {
  const ValueMap map = readMap(plist(
      "<dict><key>a</key><integer>1</integer><key></key><integer>2</integer><key>  </key><integer>3</integer>"
      "<key>n</key><dict><key>b</key><string>x</string><key></key><string>y</string>"
      "<key>\t </key><string>z</string></dict></dict>"));
  // Four entries: "a", the empty key, the key of two blanks, and "n". If an empty or blank key
  // element were passed over, its value would go to the key before it and "a" would no longer be
  // 1.
  ASSERT_EQ(map.size(), 4u);
  EXPECT_EQ(map.at("a").asInt(), 1);
  EXPECT_EQ(map.at("").asInt(), 2);
  EXPECT_EQ(map.at("  ").asInt(), 3);
  const ValueMap& nested = map.at("n").asValueMap();
  ASSERT_EQ(nested.size(), 3u);
  EXPECT_EQ(nested.at("b").asString(), "x");
  EXPECT_EQ(nested.at("").asString(), "y");
  EXPECT_EQ(nested.at("\t ").asString(), "z");
  // Blank runs between elements (indentation) and blank values keep their old meaning.
  const ValueMap indented =
      readMap(plist("<dict>\n  <key>k</key>\n  <string>  </string>\n  <key>j</key> <true/>\n</dict>"));
  // Blank text outside the elements adds neither keys nor values, and the blank string still
  // counts as a value, stored empty.
  ASSERT_EQ(indented.size(), 2u);
  EXPECT_EQ(indented.at("k").asString(), "");
  EXPECT_TRUE(indented.at("j").asBool());
}

TEST(DictMaker, RootElementIsOptionalAndASecondRootDictMerges) {
  EXPECT_EQ(readMap("<dict><key>a</key><true/></dict>").size(), 1u);
  // Both dictionaries stand directly below the plist element, and their entries end up in the one
  // root map.
  const ValueMap map = readMap("<plist><dict><key>a</key><true/></dict><dict><key>b</key><false/></dict></plist>");
  EXPECT_EQ(map.size(), 2u);
}

TEST(DictMaker, RootOfTheWrongKindGivesNothingAndNoFault) {
  // A dictionary inside a root array does not count as the root: its key "a" must not show up in
  // the map.
  EXPECT_TRUE(readMap(plist("<array><dict><key>a</key><true/></dict><integer>1</integer></array>")).empty());
  EXPECT_TRUE(readMap(plist("<string>loose</string><true/>")).empty());
  TempFolder folder;
  const std::string path = folder.write("d.plist", plist("<dict><key>a</key><array><true/></array></dict>"));
  // The mismatch the other way round: a document with a dictionary at its root is asked for as a
  // vector. The array stored under "a" is not taken in its place.
  EXPECT_TRUE(ax::FileUtils::getInstance()->getValueVectorFromFile(path).empty());
}

TEST(DictMaker, ReplacingAContainerThatIsStillReferencedIsSafe) {
  // After the root closes, the key "k" is replaced while the reader still holds its array.
  const ValueMap map =
      readMap("<dict><key>k</key><array><true/></array></dict><key>k</key><true/><array><false/></array>");
  ASSERT_EQ(map.count("k"), 1u);
  // The true value has replaced the array, and the second array, which comes without a key of its
  // own, does not take the place back.
  EXPECT_EQ(map.at("k").getType(), Value::Type::BOOLEAN);
  const ValueMap nested = readMap(
      "<dict><key>k</key><dict><key>x</key><integer>1</integer></dict></dict><key>k</key><dict/><key>x</key><true/>");
  // Here the replacement is another dictionary, and further entries follow while the first one has
  // already been closed.
  EXPECT_EQ(nested.count("k"), 1u);
}

TEST(DictMaker, MalformedDocumentIsLoggedAndReportedWithWhatWasRead) {
  const std::string text = plist("<dict>\n<key>a</key><integer>1</integer>\n<key>b</key><integer x>2</integer></dict>");
  // Starts as true so that the false expected below can only have come from the reader.
  bool complete = true;
  testing::internal::CaptureStderr();
  const ValueMap map = readMap(text, &complete);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(complete);
  // What came before the error is kept. "b" had its key read but no value yet, so it has no entry.
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(map.at("a").asInt(), 1);
  EXPECT_NE(log.find("malformed property list"), std::string::npos) << log;
  EXPECT_NE(log.find("line 4, column 23"), std::string::npos) << log;

  // From a file, the position comes from the file's own text.
  TempFolder folder;
  const std::string path = folder.write("bad.plist", text);
  testing::internal::CaptureStderr();
  ax::FileUtils::getInstance()->getValueMapFromFile(path, &complete);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("line 4, column 23"), std::string::npos);
  EXPECT_FALSE(complete);

  // A missing or empty file is silent, but not complete.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(ax::FileUtils::getInstance()->getValueMapFromFile(folder / "none.plist", &complete).empty());
  EXPECT_FALSE(complete);
  EXPECT_TRUE(readMap("", &complete).empty());
  EXPECT_FALSE(complete);
  // One capture spans both reads, so neither the missing file nor the empty text may have logged
  // anything.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // The flag is still false from the reads above, so this shows that success sets it as well. An
  // empty dictionary is a complete document: an empty map alone does not mean failure.
  readMap(plist("<dict/>"), &complete);
  EXPECT_TRUE(complete);
}

TEST(DictMaker, WritesTheDocumentLayout) {
  TempFolder folder;
  ValueMap map;
  // A single entry keeps the expected text independent of the order in which the map is walked.
  map["size"] = Value("large");
  ASSERT_TRUE(ax::FileUtils::getInstance()->writeValueMapToFile(map, folder / "one.plist"));
  EXPECT_EQ(TempFolder::read(folder / "one.plist"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist>\n"
            "  <dict>\n"
            "    <key>size</key>\n"
            "    <string>large</string>\n"
            "  </dict>\n"
            "</plist>\n");
}

TEST(DictMaker, WrittenValuesReadBack) {
  TempFolder folder;
  ValueMap map;
  map["i"] = Value(3);
  map["f"] = Value(0.1f);
  map["d"] = Value(0.1);
  map["b"] = Value(true);
  map["v"] = Value(ValueVector());
  // The string holds the characters that XML reserves plus a control character, which is written
  // as the numeric reference &#01; and must come back as the same byte.
  map["s"] = Value("<&> \x01");
  map["e"] = Value("");
  // An unsigned 64-bit value has no element to be written as. The key still goes into the file, as
  // the pieces below check, but with no value behind it the reader makes no entry.
  map["u"] = Value(uint64_t(5));
  ValueMap inner;
  inner["x"] = Value(ValueVector{Value(1), Value(int64_t(7)), Value(false)});
  map["m"] = Value(inner);
  const std::string path = folder / "all.plist";
  ASSERT_TRUE(ax::FileUtils::getInstance()->writeToFile(map, path));
  const std::string text = TempFolder::read(path);
  // The raw text is checked because reading back would hide the form. A float is written as the
  // short 0.1, whereas the double gets 17 significant digits, enough to restore it bit for bit.
  for (const char* piece : {"<integer>3</integer>", "<real>0.1</real>", "<real>0.10000000000000001</real>",
                            "<true />", "<array />", "<string>&lt;&amp;&gt; &#01;</string>", "<string />",
                            "<key>u</key>"})
    EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;

  const ValueMap back = ax::FileUtils::getInstance()->getValueMapFromFile(path);
  EXPECT_EQ(back.at("i").asInt(), 3);
  // Both floating-point types are written as a real element, so the float comes back as a double.
  EXPECT_EQ(back.at("f").getType(), Value::Type::DOUBLE);
  EXPECT_EQ(back.at("d").asDouble(), 0.1);
  EXPECT_TRUE(back.at("b").asBool());
  EXPECT_TRUE(back.at("v").asValueVector().empty());
  EXPECT_EQ(back.at("s").asString(), "<&> \x01");
  EXPECT_EQ(back.at("e").asString(), "");
  EXPECT_EQ(back.count("u"), 0u);  // no property-list form
  const ValueVector& x = back.at("m").asValueMap().at("x").asValueVector();
  ASSERT_EQ(x.size(), 2u);  // the 64-bit item is left out
  EXPECT_EQ(x[0].asInt(), 1);
  // Leaving an item out moves the later ones up: false was the third item when written and is the
  // second when read.
  EXPECT_FALSE(x[1].asBool());

  const ValueVector vector{Value("a"), Value(ValueMap())};
  ASSERT_TRUE(ax::FileUtils::getInstance()->writeValueVectorToFile(vector, folder / "v.plist"));
  const ValueVector readBack = ax::FileUtils::getInstance()->getValueVectorFromFile(folder / "v.plist");
  ASSERT_EQ(readBack.size(), 2u);
  EXPECT_EQ(readBack[0].asString(), "a");
  // The empty map is written as an element of its own, so the item keeps both its place and its
  // type.
  EXPECT_EQ(readBack[1].getType(), Value::Type::MAP);
}

}  // namespace
