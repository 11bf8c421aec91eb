/*
 * Checks that JSON is parsed only down to kMaxJsonNesting levels, and that a failure, whether from
 * depth or syntax, carries a code, a reason and a place in the text. The deep inputs are built by
 * nestedJson and hostileJson. They go to parseJsonDocument directly, and at the end broken texts
 * go through loadJsonFile, whose log line joins the reason with the line and column.
 */
#include "utils/JsonDepth.h"
#include "utils/Files.h"

#include "support/LogCapture.h"
#include "support/NestedJson.h"
#include "support/TempFolder.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using vdl::test::hostileJson;
using vdl::test::nestedJson;
using vdl::utils::kMaxJsonNesting;
using vdl::utils::parseJsonDocument;

// Objects nested `levels` deep around the number 1.
std::string nestedObjects(int levels)
{
    // Each opening {"a": is 5 bytes long, so the 1 belongs at levels * 5, just after the innermost
    // colon. With 2 levels that is offset 10 of {"a":{"a":}}.
    return nestedJson(levels, "{\"a\":", "}").insert(static_cast<std::size_t>(levels) * 5, "1");
}

TEST(JsonDepthTest, TextPositionCountsUpToTheEndOfTheText)
{
    const struct {
        const char* text;
        std::size_t offset;
        int line;
        int col;
    } cases[] = {
        {"", 0, 1, 1},
        {"abc", 0, 1, 1},
        {"abc", 2, 1, 3},
        {"abc", 3, 1, 4},       // the end of a truncated text is a real place
        {"ab\ncd", 4, 2, 1},    // after a line feed the column counts from 0
        {"ab\ncd", 5, 2, 2},
        {"ab\n", 3, 2, 0},
        {"ab\ncd", 6, 1, 1},    // beyond the text: nowhere
    };
    for (const auto& c : cases) {
        const auto where = vdl::utils::textPosition(c.text, c.offset);
        EXPECT_EQ(where.line, c.line) << c.text << " @" << c.offset;
        EXPECT_EQ(where.col, c.col) << c.text << " @" << c.offset;
    }
}

TEST(JsonDepthTest, DocumentsParseUpToTheNestingLimit)
{
    // Arrays and objects count towards the same limit: one array around 511 objects makes 512
    // levels and still parses. The last case is cut short but shallow, so it has to fail without
    // being called too deep.
    const struct {
        std::string text;
        bool parses;
        bool tooDeep;
    } cases[] = {
        {nestedJson(kMaxJsonNesting, "[", "]"), true, false},
        {"[" + nestedObjects(kMaxJsonNesting - 1) + "]", true, false},
        {nestedObjects(kMaxJsonNesting), true, false},
        {nestedObjects(kMaxJsonNesting + 1), false, true},
        {nestedJson(kMaxJsonNesting + 1, "[", "]"), false, true},
        // Deep enough to overflow the stack of a parser that followed it.
        {hostileJson(), false, true},
        {nestedJson(300000, "{\"a\":", "}"), false, true},
        {nestedJson(300000, "[", ""), false, true},
        {"[1, 2", false, false},
    };
    for (const auto& c : cases) {
        rapidjson::Document document;
        // A new document is already null. Making it an object first lets the null check below
        // prove that a failed parse cleared it.
        document.SetObject();
        const auto result = parseJsonDocument(document, c.text);
        EXPECT_EQ(bool(result), c.parses) << c.text.substr(0, 20) << " (" << c.text.size() << " bytes)";
        EXPECT_EQ(result.tooDeep, c.tooDeep) << c.text.substr(0, 20);
        if (c.parses)
            EXPECT_EQ(document.IsArray(), c.text.front() == '[');
        else
            EXPECT_TRUE(document.IsNull()) << "a failed parse leaves nothing of the old value";
        if (c.tooDeep)
            EXPECT_EQ(result.reason(), "Nested deeper than 512 levels");
    }
}

TEST(JsonDepthTest, DocumentsReadOnlyTheGivenLengthAndKeepRapidJsonErrors)
{
    rapidjson::Document document;
    const std::string text = R"({"a": [1, 2]} trailing)";
    // The first 13 bytes are exactly the object, so the word after it is not seen. With the full
    // text the parser skips the space at offset 13 and stops at 14.
    ASSERT_TRUE(parseJsonDocument(document, text.data(), 13));
    EXPECT_EQ(document["a"].Size(), 2u);

    const auto result = parseJsonDocument(document, text);
    EXPECT_EQ(result.code, rapidjson::kParseErrorDocumentRootNotSingular);
    EXPECT_EQ(result.offset, 14u);
    EXPECT_EQ(result.reason(), "The document root must not be followed by other values.");
    // A null pointer with length 0 is an empty text: it fails to parse and is not read from.
    EXPECT_FALSE(parseJsonDocument(document, nullptr, 0));
}

TEST(JsonDepthTest, LoadedFilesReportTruncationWhereItHappensAndRefuseDeepNesting)
{
    vdl::test::TempFolder folder;
    // The first text ends three characters into its third line, hence column 3; the second ends
    // right after a line feed, hence column 0.
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"{\n  \"a\": [1,\n  2", "7 'Missing a comma or ']' after an array element.'   line 3 col 3"},
        {"{\n  \"a\": 1,\n", "4 'Missing a name for object member.'   line 3 col 0"},
        {hostileJson(), "16 'Nested deeper than 512 levels'   line 1 col 514"},
    };
    for (const auto& c : cases) {
        vdl::test::LogCapture log;
        const std::string path = folder.file("broken.json");
        std::ofstream(path, std::ios::binary) << c.text;
        rapidjson::Document document;
        EXPECT_FALSE(vdl::utils::loadJsonFile(document, path, "Mod")) << c.message;
        // Asserted because back() on an empty list is undefined.
        ASSERT_FALSE(log.lines().empty());
        EXPECT_EQ(log.lines().back(), "warning: Mod: Error parsing '" + path + "': " + c.message);
    }
}

} // namespace
