/*
 * Compares the bounded JSON reader with plain RapidJSON on the same texts, then checks what
 * happens past the nesting bound. Each document form pairs a bounded call with its direct
 * counterpart; trees are compared as written text and event streams as recorded strings. Within
 * the bound, error codes and offsets must agree as well. Beyond it, the outcome must be marked
 * tooDeep and the document must end up null.
 */
#include "base/JsonReader.h"

#include "support/NestedJson.h"

#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace jsonreadertest {

using ax::json::kMaxNesting;
using ax::json::ParseOutcome;


// Serialises a tree to compact text, so that comparing two documents is a string comparison in
// which the order of members counts too.
std::string written(const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return {buffer.GetString(), buffer.GetSize()};
}

// One way of parsing a text into a document: through the bounded reader, and the RapidJSON call it
// stands for. Each gets its own copy of the text (the in-place forms write into it).
struct DocumentForm {
    // More than a label: the refusal test picks the expected offset by whether this starts with
    // "iterative", so a form that uses the iterative parser must be named that way.
    const char* name;
    std::function<ParseOutcome(rapidjson::Document&, std::string&)> bounded;
    std::function<void(rapidjson::Document&, std::string&)> direct;
};

const std::vector<DocumentForm>& documentForms()
{
    using namespace rapidjson;
    constexpr unsigned kIterative = kParseIterativeFlag;
    // Stopping when done makes text after the first complete value acceptable, so in this form
    // {"a": 1} trailing is a success, while the other forms report an error for it.
    constexpr unsigned kStopIterative = kParseStopWhenDoneFlag | kParseIterativeFlag;
    static const std::vector<DocumentForm> forms = {
        {"text and length", [](Document& d, std::string& t) { return ax::json::parseDocument(d, t.data(), t.size()); },
            [](Document& d, std::string& t) { d.Parse(t.data(), t.size()); }},
        {"terminated text", [](Document& d, std::string& t) { return ax::json::parseTerminatedDocument(d, t.c_str()); },
            [](Document& d, std::string& t) { d.Parse(t.c_str()); }},
        {"in place", [](Document& d, std::string& t) { return ax::json::parseDocumentInsitu(d, t.data()); },
            [](Document& d, std::string& t) { d.ParseInsitu(t.data()); }},
        {"iterative", [](Document& d, std::string& t) { return ax::json::parseDocument<kIterative>(d, t.data(), t.size()); },
            [](Document& d, std::string& t) { d.Parse<kIterative>(t.data(), t.size()); }},
        {"iterative, terminated",
            [](Document& d, std::string& t) { return ax::json::parseTerminatedDocument<kIterative>(d, t.c_str()); },
            [](Document& d, std::string& t) { d.Parse<kIterative>(t.c_str()); }},
        {"iterative, stop when done",
            [](Document& d, std::string& t) { return ax::json::parseDocument<kStopIterative>(d, t.data(), t.size()); },
            [](Document& d, std::string& t) { d.Parse<kStopIterative>(t.data(), t.size()); }},
        {"iterative, in place",
            [](Document& d, std::string& t) { return ax::json::parseDocumentInsitu<kIterative>(d, t.data()); },
            [](Document& d, std::string& t) { d.ParseInsitu<kIterative>(t.data()); }},
        {"full precision",
            [](Document& d, std::string& t) { return ax::json::parseDocument<kParseFullPrecisionFlag>(d, t.data(), t.size()); },
            [](Document& d, std::string& t) { d.Parse<kParseFullPrecisionFlag>(t.data(), t.size()); }},
    };
    return forms;
}

// Every event as text, to compare two parses event for event.
struct Recorder {
    std::string events;
    // Returns true because a handler method that returns false ends the parse. The added space
    // keeps neighbouring events apart.
    bool add(const std::string& event)
    {
        events += event + ' ';
        return true;
    }
    bool Null() { return add("null"); }
    bool Bool(bool b) { return add(b ? "true" : "false"); }
    // The letter in front keeps the number types distinct: 1 reported as Int gives i1 and as Uint
    // gives u1, so a change of type shows up even when the value is the same.
    bool Int(int i) { return add("i" + std::to_string(i)); }
    bool Uint(unsigned u) { return add("u" + std::to_string(u)); }
    bool Int64(int64_t i) { return add("I" + std::to_string(i)); }
    bool Uint64(uint64_t u) { return add("U" + std::to_string(u)); }
    bool Double(double d) { return add("d" + std::to_string(d)); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) { return add("n" + std::string(s, n)); }
    // Built from pointer and length, since a decoded JSON string may itself contain null
    // characters.
    bool String(const char* s, rapidjson::SizeType n, bool) { return add("s" + std::string(s, n)); }
    bool Key(const char* s, rapidjson::SizeType n, bool) { return add("k" + std::string(s, n)); }
    bool StartObject() { return add("{"); }
    bool EndObject(rapidjson::SizeType n) { return add("}" + std::to_string(n)); }
    bool StartArray() { return add("["); }
    bool EndArray(rapidjson::SizeType n) { return add("]" + std::to_string(n)); }
};

// Ordinary, odd and broken texts: the bounded reader must give what RapidJSON gives.
const std::vector<std::string>& ordinaryTexts()
{
    // The numbers in the first text reach different handler calls: 1 and 3000000000 fit Uint, -2
    // is Int, -3000000000 needs Int64, 18446744073709551615 is the largest Uint64, and the longer
    // integer in the second text falls back to Double. The two nested texts sit exactly at the
    // bound of 512 and must still pass. The object one gets a 1 inserted at 512 * 5 = 2560, just
    // after its last five-character opening, because an innermost {"a":} without a value would be
    // malformed.
    static const std::vector<std::string> texts = {
        R"({"a": [1, -2, 3000000000, -3000000000, 18446744073709551615, 2.5, 1e3, "x\ny\u00e9", true, false, null],
            "b": {"c": {}, "d": []}})",
        "[0.1, 0.30000000000000004, 1.7976931348623157e308, 5e-324, 123456789012345678901234567890]",
        vdl::test::nestedJson(kMaxNesting, "[", "]"),
        vdl::test::nestedJson(kMaxNesting, "{\"a\":", "}").insert(static_cast<std::size_t>(kMaxNesting) * 5, "1"),
        "",
        "   ",
        "[1, 2",
        "{\"a\": 1} trailing",
        "{\"a\": 1}{\"b\": 2}",
        "{\"a\": 1,}",
        "[1e400]",
        "{\"a\": NaN}",
        "/* no comments */ {}",
        "\"\\ud800\"",
        "{\"a\" 1}",
    };
    return texts;
}

TEST(JsonReaderTest, DocumentsWithinTheBoundParseAsRapidJsonParsesThem)
{
    for (const DocumentForm& form : documentForms()) {
        for (const std::string& text : ordinaryTexts()) {
            std::string ours = text;
            std::string theirs = text;
            rapidjson::Document bounded;
            rapidjson::Document direct;
            const ParseOutcome outcome = form.bounded(bounded, ours);
            form.direct(direct, theirs);
            const std::string where = std::string(form.name) + ": " + text.substr(0, 40);
            EXPECT_EQ(outcome.code, direct.GetParseError()) << where;
            EXPECT_EQ(outcome.offset, direct.GetErrorOffset()) << where;
            EXPECT_FALSE(outcome.tooDeep) << where;
            EXPECT_EQ(bool(outcome), !direct.HasParseError()) << where;
            // A failed parse gives no tree to compare, so there the outcome's message is held to
            // RapidJSON's own English text for the error.
            if (outcome)
                EXPECT_EQ(written(bounded), written(direct)) << where;
            else
                EXPECT_EQ(outcome.reason(), rapidjson::GetParseError_En(direct.GetParseError())) << where;
        }
    }
}

TEST(JsonReaderTest, EventsWithinTheBoundAreRapidJsonsEvents)
{
    for (const std::string& text : ordinaryTexts()) {
        Recorder ours;
        // StringStream stops at the terminating null, so c_str() is needed to mark where the text
        // ends.
        rapidjson::StringStream ourStream(text.c_str());
        const ParseOutcome outcome = ax::json::parse(ourStream, ours);
        Recorder theirs;
        rapidjson::StringStream theirStream(text.c_str());
        rapidjson::Reader reader;
        const rapidjson::ParseResult result = reader.Parse(theirStream, theirs);
        // This holds for broken texts too: "[1, 2" must produce the same events up to the point
        // where it fails.
        EXPECT_EQ(ours.events, theirs.events) << text.substr(0, 40);
        EXPECT_EQ(outcome.code, result.Code()) << text.substr(0, 40);
        EXPECT_EQ(outcome.offset, result.Offset()) << text.substr(0, 40);
    }
}

TEST(JsonReaderTest, EveryFormRefusesTextsNestedPastTheBound)
{
    // In the array text the first bracket too many is character 513, so the offset after it is
    // 513. Objects take five characters a level: the 513th brace has index 512 * 5 = 2560 and the
    // offset is 2561, or 513 * 5 - 4. In the mixed text the outer array uses one level, so the
    // 512th brace is the one too many; its index is 1 + 511 * 5 = 2556 and the offset 2557, or 512
    // * 5 - 3.
    const struct {
        std::string text;
        std::size_t offset; // just past the first bracket beyond the bound
    } cases[] = {
        {vdl::test::nestedJson(kMaxNesting + 1, "[", "]"), kMaxNesting + 1},
        {vdl::test::nestedJson(kMaxNesting + 1, "{\"a\":", "}"), (kMaxNesting + 1) * 5 - 4},
        {"[" + vdl::test::nestedJson(kMaxNesting, "{\"a\":", "}") + "]", kMaxNesting * 5 - 3},
        // Deep enough to exhaust the stack of a parser, or of a walk over the tree, that followed it.
        {vdl::test::nestedJson(1000000, "[", "]"), kMaxNesting + 1},
        {vdl::test::nestedJson(1000000, "{\"a\":", ""), (kMaxNesting + 1) * 5 - 4},
    };
    for (const DocumentForm& form : documentForms()) {
        for (const auto& c : cases) {
            std::string text = c.text;
            rapidjson::Document document;
            // Gives the document a value beforehand, so that the null check below proves that a
            // refused parse clears it.
            document.SetObject();
            const ParseOutcome outcome = form.bounded(document, text);
            const std::string where = std::string(form.name) + ": " + c.text.substr(0, 12) + " (" +
                std::to_string(c.text.size()) + " bytes)";
            EXPECT_FALSE(outcome) << where;
            EXPECT_TRUE(outcome.tooDeep) << where;
            EXPECT_EQ(outcome.code, rapidjson::kParseErrorTermination) << where;
            // RapidJSON's iterative parser reports the offset of the bracket, its recursive one the
            // offset after it.
            const bool iterative = std::string(form.name).starts_with("iterative");
            EXPECT_EQ(outcome.offset, iterative ? c.offset - 1 : c.offset) << where;
            EXPECT_EQ(outcome.reason(), "Nested deeper than 512 levels") << where;
            EXPECT_TRUE(document.IsNull()) << where << ": nothing of the earlier value is left";
        }
    }
    // There is no document on the event path, so only the mark and the offset are checked. Called
    // without flags, it must report the offset after the bracket, as the recursive forms do.
    for (const auto& c : cases) {
        Recorder events;
        rapidjson::StringStream stream(c.text.c_str());
        const ParseOutcome outcome = ax::json::parse(stream, events);
        EXPECT_TRUE(outcome.tooDeep) << c.text.substr(0, 12);
        EXPECT_EQ(outcome.offset, c.offset) << c.text.substr(0, 12);
    }
}

TEST(JsonReaderTest, AReaderMayAskForAnotherBound)
{
    rapidjson::Document document;
    // The bound is inclusive: 1024 levels pass a bound of 1024, while 1025 levels fail just past
    // the 1025th bracket. The text isn't const because the in-place form writes into it.
    std::string within = vdl::test::nestedJson(1024, "[", "]");
    EXPECT_TRUE(ax::json::parseDocumentInsitu<rapidjson::kParseIterativeFlag>(document, within.data(), 1024));
    EXPECT_TRUE(document.IsArray());
    const std::string beyond = vdl::test::nestedJson(1025, "[", "]");
    const ParseOutcome outcome = ax::json::parseDocument(document, beyond.data(), beyond.size(), 1024);
    EXPECT_TRUE(outcome.tooDeep);
    EXPECT_EQ(outcome.offset, 1025u);
    EXPECT_EQ(outcome.reason(), "Nested deeper than 1024 levels");
    EXPECT_EQ(outcome.tooDeepNote(": "), ": Nested deeper than 1024 levels");
    // The temporary string lives until the end of the full expression, so its characters stay
    // valid throughout the parse.
    EXPECT_TRUE(ax::json::parseTerminatedDocument(document, vdl::test::nestedJson(31, "[", "]").c_str(), 30).tooDeep)
        << "a tighter bound too";
}

TEST(JsonReaderTest, AHandlerThatStopsIsNotTakenForTooDeep)
{
    // The reader's bound and a handler's own refusal both end the parse as RapidJSON's termination;
    // only the bound sets tooDeep.
    struct StopAtFirstString : Recorder {
        // Hides Recorder's String instead of overriding it, as that one isn't virtual. It takes
        // effect only where the handler is used under its own type, not as a Recorder.
        bool String(const char*, rapidjson::SizeType, bool) { return false; }
    };
    StopAtFirstString handler;
    // The string is met at depth two, ahead of a million brackets, so the handler's refusal ends
    // the parse long before the bound. The parser never gets as far as the missing comma after it.
    const std::string text = "[[\"stop\"" + vdl::test::nestedJson(1000000, "[", "]");
    rapidjson::StringStream stream(text.c_str());
    const ParseOutcome outcome = ax::json::parse(stream, handler);
    EXPECT_EQ(outcome.code, rapidjson::kParseErrorTermination);
    EXPECT_FALSE(outcome.tooDeep);
    EXPECT_EQ(outcome.reason(), "Terminate parsing due to Handler error.");
}

} // namespace jsonreadertest
