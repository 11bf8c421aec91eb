#include "core/session/KeptValueReader.h"

#include "support/LogCapture.h"
#include "utils/DataSource.h"
#include "utils/NestedJsonReader.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace keptvaluereadertest {

using core::KeptShape;
using core::KeptValueReader;

// Reads {"member": value} and hands the value to the reader, as the state builder hands it a
// member's value.
class OneMember final : public vdl::utils::JsonHandler {
public:
    explicit OneMember(KeptValueReader& reader) : m_reader(reader) {}

    bool onNull() override { return hand([](auto& r) { return r.onNull(); }); }
    bool onBool(bool v) override { return hand([v](auto& r) { return r.onBool(v); }); }
    bool onInt(int32_t v) override { return hand([v](auto& r) { return r.onInt(v); }); }
    bool onUint(uint32_t v) override { return hand([v](auto& r) { return r.onUint(v); }); }
    bool onInt64(int64_t v) override { return hand([v](auto& r) { return r.onInt64(v); }); }
    bool onUint64(uint64_t v) override { return hand([v](auto& r) { return r.onUint64(v); }); }
    bool onDouble(double v) override { return hand([v](auto& r) { return r.onDouble(v); }); }
    bool onString(const char* c, uint32_t n, bool copy) override
    {
        if (!m_named) {
            m_named = true;
            return true;
        }
        return hand([&](auto& r) { return r.onString(c, n, copy); });
    }
    bool onStartObject() override
    {
        if (!m_opened) {
            m_opened = true;
            return true;
        }
        return hand([](auto& r) { return r.onStartObject(); });
    }
    bool onStartArray() override { return hand([](auto& r) { return r.onStartArray(); }); }
    bool onEndObject(uint32_t) override { return true; }
    bool childFinished(vdl::utils::JsonHandler*) override { return true; }
    std::string name() const override { return "OneMember"; }

private:
    bool hand(const std::function<bool(KeptValueReader&)>& event)
    {
        pushHandler(&m_reader);
        return event(m_reader);
    }
    KeptValueReader& m_reader;
    bool m_opened = false;
    bool m_named = false;
};

std::string kept(const std::string& json, const KeptShape& shape)
{
    rapidjson::Document document;
    document.SetString("untouched");
    KeptValueReader reader(document, shape, "member");
    OneMember member(reader);
    vdl::utils::NestedJsonReader jsonReader;
    // What the reader kept is the test; the harness's own end of the document is not.
    const std::string text = R"({"member":)" + json + "}";
    jsonReader.read(vdl::utils::DataSource::fromText(text.c_str(), "member"), member);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return buffer.GetString();
}

// {"lines": [{"text": "0"}, ..., {"text": "<count - 1>"}]}
std::string logOf(size_t count)
{
    std::string text = R"({"lines":[)";
    for (size_t i = 0; i < count; ++i)
        text += (i ? "," : "") + std::string(R"({"text":")") + std::to_string(i) + "\"}";
    return text + "]}";
}

TEST(KeptValueReaderTest, KeepsTheShapeItsOwnerTakesBackAndNoMore)
{
    const KeptShape roomy{100, 100, 10, 10'000};
    const struct {
        std::string json;
        KeptShape shape;
        std::string expected;
        bool tooLarge = false;
    } cases[] = {
        // What fits is kept as it is.
        {R"({"kind":"campaign","campaignId":"c1","n":[1,-2,3.5,true,null]})", roomy,
            R"({"kind":"campaign","campaignId":"c1","n":[1,-2,3.5,true,null]})"},
        {"7", roomy, "7"},
        {R"("text")", roomy, R"("text")"},
        // An array keeps its latest elements: a log's newest lines.
        {logOf(1000), {3, 4, 5, 100}, R"({"lines":[{"text":"997"},{"text":"998"},{"text":"999"}]})"},
        {"[1,2,3,4,5]", {0, 4, 5, 100}, "[]"},
        // An object keeps its first members; a name given again keeps its first value.
        {R"({"a":1,"b":[1,2],"c":3,"a":4})", {10, 2, 5, 100}, R"({"a":1,"b":[1,2]})"},
        {R"({"a":1,"a":2})", roomy, R"({"a":1,"a":2})"},
        // Deeper than the shape: left out, the rest read on.
        {R"({"a":{"b":{"c":1}},"d":2})", {10, 10, 2, 100}, R"({"a":{},"d":2})"},
        {R"([[1,[2]],3])", {10, 10, 2, 100}, "[[],3]"},
        {R"({"a":1})", {10, 10, 0, 100}, "null"},
        // More values than the member may keep at once: not kept at all, as a member left out, and
        // said.
        {"[[1,2,3],[4,5,6]]", {10, 10, 5, 5}, "null", true},
        {R"({"a":[1,2,3,4,5,6,7,8,9,10]})", {100, 10, 5, 6}, "null", true},
        // ... but what a ring lets go of no longer counts.
        {"[1,2,3,4,5,6,7,8,9,10]", {3, 10, 5, 5}, "[8,9,10]"},
        {"[[1,1],[2,2],[3,3],[4,4]]", {2, 10, 5, 10}, "[[3,3],[4,4]]"},
    };
    for (const auto& c : cases) {
        vdl::test::LogCapture log;
        EXPECT_EQ(kept(c.json, c.shape), c.expected) << c.json.substr(0, 80);
        EXPECT_EQ(log.contains("warning: Saved game: 'member' holds more than the " + std::to_string(c.shape.values) +
                      " values kept of it, so it is left out"),
            c.tooLarge)
            << c.json.substr(0, 80);
    }
}

// A member of 200,000 lines, as a hostile saved game's event log: the reader keeps its last lines
// and reads the rest past.
TEST(KeptValueReaderTest, ManyLinesKeepTheLatestOnes)
{
    EXPECT_EQ(kept(logOf(200'000), {2, 4, 5, 100}), R"({"lines":[{"text":"199998"},{"text":"199999"}]})");
}

} // namespace keptvaluereadertest
