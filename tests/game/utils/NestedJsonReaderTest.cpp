/*
 * Feeds small JSON documents to NestedJsonReader and checks the events its handlers get, the
 * handler stack and the text of each error. A Recorder writes its events as lines into a log that
 * several handlers can share, so one list shows the order across parent and child. It hands over
 * with pushHandler on a chosen string and gives control back with popHandler when its own object
 * or array closes, after which the parent gets childFinished. A read succeeds only if the handlers
 * have popped exactly by the end of the document. Failures are checked through errorMessage and
 * the captured log.
 */
#include "utils/NestedJsonReader.h"

#include "support/NestedJson.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using vdl::test::LogCapture;
using vdl::test::TempFolder;
using vdl::utils::DataSource;
using vdl::utils::JsonHandler;
using vdl::utils::NestedJsonReader;

// Records every event as text; owns one object or array and pops when it closes.
class Recorder : public JsonHandler {
public:
    explicit Recorder(std::string handlerName, std::vector<std::string>& log) : m_name(std::move(handlerName)), m_log(log) {}

    bool onNull() override { return note("null"); }
    bool onBool(bool v) override { return note(v ? "true" : "false"); }
    bool onInt(int32_t v) override { return note("int " + std::to_string(v)); }
    bool onUint(uint32_t v) override { return note("uint " + std::to_string(v)); }
    bool onInt64(int64_t v) override { return note("int64 " + std::to_string(v)); }
    bool onUint64(uint64_t v) override { return note("uint64 " + std::to_string(v)); }
    // std::to_string prints six decimals, which is why 1.5 is expected as "double 1.500000" and
    // 2e3 as "double 2000.000000".
    bool onDouble(double v) override { return note("double " + std::to_string(v)); }
    bool onString(const char* chars, uint32_t length, bool) override
    {
        // Built from the length and not up to a terminator, so a decoded zero byte inside the
        // string stays in the log.
        std::string text(chars, length);
        // Member names and string values both arrive here, so pushOn matches either. The name
        // itself is logged as "push" and the child gets the events from the next one on.
        if (text == pushOn && child != nullptr) {
            note("push");
            pushHandler(child);
            return true;
        }
        return note("string " + text);
    }
    bool onStartObject() override { return note("{"); }
    // The count the parser passes becomes part of the event: "}2" closes an object with two
    // members, "]9" an array with nine elements.
    bool onEndObject(uint32_t n) override { return closing("}", n); }
    bool onStartArray() override { return note("["); }
    bool onEndArray(uint32_t n) override { return closing("]", n); }
    bool childFinished(JsonHandler* finished) override
    {
        note("childFinished " + finished->name());
        return true;
    }
    std::string name() const override { return m_name; }
    void abandon() override { note("abandon"); }

    // Counts the objects and arrays this handler has open. Those opened by a child count in the
    // child, so a parent's depth stands still while it is suspended.
    int depth = 0;
    // With this set the handler also pops when an inner object or array closes, which is too early
    // while its own is still open.
    bool popOnEveryClose = false;
    bool neverPop = false;
    std::string pushOn;
    // Not owned: the test keeps the child alive for the whole read.
    JsonHandler* child = nullptr;

private:
    bool note(const std::string& event)
    {
        m_log.push_back(m_name + " " + event);
        // Only the bare brackets match. A JSON string holding "{" is logged as "string {" and
        // leaves the depth alone.
        if (event == "{" || event == "[")
            ++depth;
        return true;
    }
    bool closing(const std::string& event, uint32_t count)
    {
        note(event + std::to_string(count));
        --depth;
        // Depth 0 means the bracket that opened this handler's value has closed. For {"a": {}} the
        // depth runs 1, 2, 1, 0, and only the last step pops. A document that is a lone scalar
        // never gets here, so its handler does not pop.
        if (!neverPop && (depth == 0 || popOnEveryClose))
            popHandler();
        return true;
    }

    std::string m_name;
    // A reference, so Recorders given the same vector interleave their lines in the order the
    // events happened.
    std::vector<std::string>& m_log;
};

// A handler that accepts nothing: every event takes its default.
class Refuser : public JsonHandler {
public:
    bool childFinished(JsonHandler*) override { return true; }
    std::string name() const override { return "Refuser"; }
};

class NestedJsonReaderTest : public ::testing::Test {
protected:
    bool readText(const char* text, JsonHandler& root) { return reader.read(DataSource::fromText(text, "doc"), root); }
    bool readFileText(const std::string& text, JsonHandler& root)
    {
        std::string path = folder.file("doc.json");
        // Binary mode keeps line feeds as given, which the expected lines and columns depend on.
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is read.
        std::ofstream(path, std::ios::binary) << text;
        // The second argument is the name that messages show, so expected texts say 'doc.json' and
        // not the temporary path.
        return reader.read(DataSource::fromFile(path, "doc.json"), root);
    }

    NestedJsonReader reader;
    std::vector<std::string> events;
    LogCapture capture;
    TempFolder folder;
};

TEST_F(NestedJsonReaderTest, NumbersArriveAsRapidJsonClassifiesThem)
{
    Recorder root("root", events);
    // Whole numbers without a sign arrive as uint and negative ones as int; 5000000000 does not
    // fit 32 bits and moves to the 64-bit event. A fraction or an exponent makes a double, even
    // when the value is whole, as with 2e3.
    ASSERT_TRUE(readText(R"([1, -1, 5000000000, -5000000000, 1.5, 2e3, null, true, "s"])", root));
    EXPECT_EQ(events, (std::vector<std::string>{"root [", "root uint 1", "root int -1", "root uint64 5000000000",
                                                "root int64 -5000000000", "root double 1.500000",
                                                "root double 2000.000000", "root null", "root true", "root string s",
                                                "root ]9"}));
}

TEST_F(NestedJsonReaderTest, ChildHandlersReceiveTheirValueAndResumeTheParent)
{
    Recorder root("root", events);
    Recorder child("child", events);
    root.pushOn = "unit";
    root.child = &child;
    // The child is pushed on the member name and sees its object's start itself.
    ASSERT_TRUE(readText(R"({"unit": {"hp": [3]}, "after": 1})", root));
    // The child's depth runs 1 at "{", 2 at "[", 1 at "]1" and 0 at "}1", where it pops. The root
    // then hears childFinished before its next member, and its closing count of 2 includes the
    // member the child handled.
    EXPECT_EQ(events, (std::vector<std::string>{"root {", "root push", "child {", "child string hp", "child [",
                                                "child uint 3", "child ]1", "child }1", "root childFinished child",
                                                "root string after", "root uint 1", "root }2"}));
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(NestedJsonReaderTest, HandlerThatPopsOnItsOwnBraceSucceeds)
{
    Recorder root("root", events);
    EXPECT_TRUE(readText(R"({"a": {}})", root));
}

TEST_F(NestedJsonReaderTest, HandlerThatPopsTooEarlyLeavesNoHandlerForTheEnd)
{
    Recorder root("root", events);
    root.popOnEveryClose = true;
    // The inner brace pops the root, so the outer closing brace finds the stack empty.
    EXPECT_FALSE(readText(R"({"a": {}})", root));
    EXPECT_TRUE(capture.contains("Can't parse 'doc': Ended object with no current handler   line"));
}

TEST_F(NestedJsonReaderTest, HandlerThatNeverPopsIsReportedAtItsEnd)
{
    Recorder root("root", events);
    root.neverPop = true;
    EXPECT_FALSE(readText(R"({"a": 1})", root));
    // The first "root" is the prefix with the handler's name, the second is part of the message.
    EXPECT_TRUE(capture.contains("Can't parse 'doc': root: Did not find end of root   line"));
}

TEST_F(NestedJsonReaderTest, DefaultEventsRefuseWithTheHandlerName)
{
    Refuser root;
    EXPECT_FALSE(readText("true", root));
    EXPECT_EQ(reader.errorMessage(), "Refuser: Did not expect Bool here.");
    // The handler refuses after the four letters of "true" have been consumed; with the first line
    // counted from 1 that gives column 5.
    EXPECT_EQ(capture.lines(),
              std::vector<std::string>{"error: Can't parse 'doc': Refuser: Did not expect Bool here.   line 1, col 5"});
}

TEST_F(NestedJsonReaderTest, EveryDefaultNamesItsEvent)
{
    const std::pair<const char*, const char*> cases[] = {
        {"null", "Null"}, {"1", "Uint"}, {"-1", "Int"}, {"5000000000", "Uint64"}, {"-5000000000", "Int64"},
        {"0.5", "Double"}, {"\"s\"", "String"}, {"{}", "StartObject"}, {"[]", "StartArray"},
    };
    for (const auto& [text, event] : cases) {
        Refuser root;
        // The same reader serves all cases, so each message must replace the one before it.
        EXPECT_FALSE(readText(text, root)) << text;
        EXPECT_EQ(reader.errorMessage(), std::string("Refuser: Did not expect ") + event + " here.") << text;
    }
}

TEST_F(NestedJsonReaderTest, SyntaxErrorsCarryRapidJsonTextLineAndColumn)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"", "Can't parse 'doc.json': JSON error 'The document is empty.'   line 1, col 1"},
        {"{}\n  []", "Can't parse 'doc.json': JSON error 'The document root must not be followed by other values.'   line 2, col 2"},
        // The error sits at the fifth character of the third line: the column counts the four before it.
        {"{\n\"a\": 1,\n\"b\":x}", "Can't parse 'doc.json': JSON error 'Invalid value.'   line 3, col 4"},
        // On the first line the column starts at 1.
        {"[1,]", "Can't parse 'doc.json': JSON error 'Invalid value.'   line 1, col 4"},
        // A truncated file fails at its very end, which is counted like any other place.
        {"{\n\"a\": 1,", "Can't parse 'doc.json': JSON error 'Missing a name for object member.'   line 2, col 7"},
        {"[1,\n  2", "Can't parse 'doc.json': JSON error 'Missing a comma or ']' after an array element.'   line 2, col 3"},
        {"{\"a\":\n\n", "Can't parse 'doc.json': JSON error 'Invalid value.'   line 3, col 0"},
    };
    for (const Case& c : cases) {
        // A capture for each case keeps earlier messages out of the comparison, which expects
        // exactly one line.
        LogCapture local;
        Recorder root("root", events);
        EXPECT_FALSE(readFileText(c.text, root)) << c.text;
        EXPECT_EQ(local.lines(), std::vector<std::string>{"error: " + c.expected}) << c.text;
    }
}

// A file is decoded in its own buffer, text in memory through the parser's: both must deliver the
// same events, with string lengths that count decoded bytes (a decoded zero byte included).
TEST_F(NestedJsonReaderTest, FileAndTextDeliverTheSameEvents)
{
    // Raw strings leave the escapes for the reader to decode. The numbers sit on both sides of the
    // 32-bit and 64-bit limits, where the event type changes.
    const char* const cases[] = {
        R"(["a\nb", "\u00e9", "\"q\"", "back\\slash", "\ud83d\ude00", "", "a\u0000b", "tab\tend"])",
        R"({"k\u0065y": "v", "": "", "dup": 1, "dup": 2, "x\"y": {"inner": []}})",
        R"({"empty": {}, "none": [], "deep": [[[{}]], {"a": [[]]}]})",
        R"([2147483647, 2147483648, 4294967295, 4294967296, -2147483648, -2147483649, 9223372036854775807,
            -9223372036854775808, 18446744073709551615, 18446744073709551616, -0, -0.0, 1e308, 5e-324,
            0.1, 123456789012345678901234567890])",
        "[]",
        R"("only a string")",
    };
    for (const char* text : cases) {
        std::vector<std::string> fromText;
        Recorder textRoot("root", fromText);
        const bool textRead = readText(text, textRoot);
        std::vector<std::string> fromFile;
        Recorder fileRoot("root", fromFile);
        const bool fileRead = readFileText(text, fileRoot);
        // Compared with each other and not with true: the lone string at the end never makes the
        // Recorder pop, so success is not what this loop asks for.
        EXPECT_EQ(textRead, fileRead) << text;
        EXPECT_EQ(fromText, fromFile) << text;
    }
    // The decoded characters themselves, zero byte and multi-byte forms included.
    std::vector<std::string> log;
    Recorder root("root", log);
    ASSERT_TRUE(readFileText(R"(["a\u0000b", "\u00e9\ud83d\ude00", "x\\\"y"])", root));
    // The length 15 is needed because a plain literal would end at the zero byte: 12 characters of
    // "root string " and the three of a, zero, b. The surrogate pair must come out as one
    // four-byte UTF-8 character.
    EXPECT_EQ(log, (std::vector<std::string>{"root [", std::string("root string a\0b", 15), "root string \xc3\xa9\xf0\x9f\x98\x80",
                                             "root string x\\\"y", "root ]3"}));
}

// Decoding "\n" in place writes a line feed into the file's buffer; the error's line and column
// must still be those of the file as written.
TEST_F(NestedJsonReaderTest, FileErrorsAfterEscapedLineFeedsKeepTheirPosition)
{
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {R"({"a": "x\ny\nz", "b": x})", "Can't parse 'doc.json': JSON error 'Invalid value.'   line 1, col 23"},
        {"[\"\\n\\n\",\n \"\\n\", ]", "Can't parse 'doc.json': JSON error 'Invalid value.'   line 2, col 7"},
        {"{\"\\n\": 1,\n\"k\": tru}", "Can't parse 'doc.json': JSON error 'Invalid value.'   line 2, col 8"},
    };
    for (const Case& c : cases) {
        LogCapture local;
        Recorder root("root", events);
        EXPECT_FALSE(readFileText(c.text, root)) << c.text;
        EXPECT_EQ(local.lines(), std::vector<std::string>{"error: " + c.expected}) << c.text;
    }
}

TEST_F(NestedJsonReaderTest, InMemoryTextErrorsAlsoCarryThePosition)
{
    Recorder root("root", events);
    EXPECT_FALSE(readText("{\n\"a\": x}", root));
    EXPECT_TRUE(capture.contains("JSON error 'Invalid value.'   line 2, col 5")) << capture.lines().at(0);
}

TEST_F(NestedJsonReaderTest, FailedParseAbandonsSuspendedHandlersInnermostFirst)
{
    Recorder root("root", events);
    Recorder middle("middle", events);
    Recorder inner("inner", events);
    root.pushOn = "m";
    root.child = &middle;
    middle.pushOn = "i";
    middle.child = &inner;
    // The stray bracket comes while inner is current, with middle and root both suspended beneath
    // it.
    EXPECT_FALSE(readText(R"({"m": {"i": {"x": ]}}})", root));
    // Only the last two events matter here. The log already holds the pushes made before the
    // error, so stepping back two is within range.
    std::vector<std::string> tail(events.end() - 2, events.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"middle abandon", "root abandon"}));
}

TEST_F(NestedJsonReaderTest, NestingPastTheLimitIsRefusedBeforeTheStackRunsOut)
{
    const auto nested = vdl::test::nestedJson;
    const int limit = NestedJsonReader::kMaxNesting;
    {
        // Exactly kMaxNesting levels must still pass; the cases below start one level deeper.
        Recorder root("root", events);
        EXPECT_TRUE(readText(nested(limit, "[", "]").c_str(), root));
    }
    struct Case {
        std::string text;
    };
    const Case cases[] = {
        {nested(limit + 1, "[", "]")},
        {nested(limit + 1, "{\"a\":", "}")}, // refused at the opening brace, before the missing innermost value
        {nested(200000, "[", "]")},                      // deep enough to overflow the stack if followed
    };
    for (const Case& c : cases) {
        LogCapture local;
        Recorder root("root", events);
        EXPECT_FALSE(readText(c.text.c_str(), root));
        // The limit is spelled out in the message, so this text has to change together with
        // kMaxNesting. Only 40 characters are shown on failure, as one case is 400000 long.
        EXPECT_TRUE(local.contains("Nested deeper than 512 levels")) << c.text.substr(0, 40);
    }
    Recorder after("after", events);
    // Follows three refusals on the same reader, so depth left over from them would show here.
    EXPECT_TRUE(readText("[[1]]", after)) << "the count starts afresh";
}

TEST_F(NestedJsonReaderTest, RefusalWithoutMessageUsesRapidJsonText)
{
    class Silent : public Refuser {
    public:
        // Returns false without setting a message, unlike the defaults of JsonHandler, so the
        // reader falls back on RapidJSON's own text for a stopped parse.
        bool onBool(bool) override { return false; }
    } root;
    EXPECT_FALSE(readText("false", root));
    EXPECT_TRUE(capture.contains("JSON error 'Terminate parsing due to Handler error.'"));
}

TEST_F(NestedJsonReaderTest, MissingFileIsReportedAndNoHandlerIsTold)
{
    Recorder root("root", events);
    EXPECT_FALSE(reader.readFile(folder.file("nothing.json"), root));
    // A file that can't be opened is logged as a warning, while parse failures are logged as
    // errors.
    EXPECT_TRUE(capture.contains("warning: Can't open '" + folder.file("nothing.json") + "'"));
    EXPECT_TRUE(events.empty());
}

TEST_F(NestedJsonReaderTest, ReaderCanBeReusedAfterAFailure)
{
    Recorder bad("bad", events);
    bad.pushOn = "m";
    Recorder child("child", events);
    bad.child = &child;
    // The text breaks off while child is current and bad is suspended. The next read must start
    // with neither of them on the stack and with the old message cleared.
    EXPECT_FALSE(readText(R"({"m": {"x": })", bad));
    Recorder good("good", events);
    EXPECT_TRUE(readText(R"({"x": 1})", good));
    EXPECT_TRUE(reader.errorMessage().empty());
}

} // namespace
