// Reading a 10 MB JSON file through a stack of streaming handlers, side by side with RapidJSON's
// bare SAX parse of the same file (file read included in both), both on memory the process
// already holds (see support/WarmMemory.h). Target: stacked <= 1.3 x bare.
#include "utils/Files.h"
#include "utils/Log.h"
#include "utils/NestedJsonReader.h"
#include "support/SideBySide.h"
#include "support/WarmMemory.h"

#include <rapidjson/reader.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string_view>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

const bool warmMemory = benchsupport::keepFreedMemory();

using vdl::utils::JsonHandler;

// A state-like document: an array of entities with nested objects and arrays.
std::string makeDocument(size_t targetBytes)
{
    std::string text = "[";
    for (int i = 0; text.size() < targetBytes; ++i) {
        if (i > 0)
            text += ",\n";
        text += R"({"bp": "infantry-line-)" + std::to_string(i % 17) + R"(", "id": )" + std::to_string(i) +
                R"(, "pos": {"x": )" + std::to_string(i % 97) + ".25" + R"(, "y": )" + std::to_string(i % 89) +
                R"(.5, "f": 3}, "hp": [4, 3, -2, 1.5e2], "flags": {"routed": false, "hidden": null}, "name": "Unit \"no.\" )" +
                std::to_string(i) + R"("})";
    }
    text += "]";
    return text;
}

// Reads {"x": number, "y": number, "f": int} and similar flat objects of scalars.
class FlatObjectHandler : public JsonHandler {
public:
    bool onNull() override { return true; }
    bool onBool(bool) override { return true; }
    bool onInt(int32_t v) override { sum += v; return true; }
    bool onUint(uint32_t v) override { sum += v; return true; }
    bool onInt64(int64_t v) override { sum += static_cast<double>(v); return true; }
    bool onUint64(uint64_t v) override { sum += static_cast<double>(v); return true; }
    bool onDouble(double v) override { sum += v; return true; }
    bool onString(const char*, uint32_t length, bool) override { keys += length; return true; }
    bool onStartObject() override { return true; }
    bool onEndObject(uint32_t) override { popHandler(); return true; }
    bool childFinished(JsonHandler*) override { return true; }
    std::string name() const override { return "FlatObjectHandler"; }
    double sum = 0;
    uint64_t keys = 0;
};

class NumberArrayHandler : public JsonHandler {
public:
    bool onInt(int32_t v) override { sum += v; return true; }
    bool onUint(uint32_t v) override { sum += v; return true; }
    bool onDouble(double v) override { sum += v; return true; }
    bool onStartArray() override { return true; }
    bool onEndArray(uint32_t) override { popHandler(); return true; }
    bool childFinished(JsonHandler*) override { return true; }
    std::string name() const override { return "NumberArrayHandler"; }
    double sum = 0;
};

// One entity object: scalar members kept, "pos" and "flags" to a flat handler, "hp" to an array handler.
class EntityHandler : public JsonHandler {
public:
    bool onUint(uint32_t v) override
    {
        id = v;
        return true;
    }
    bool onString(const char* chars, uint32_t length, bool) override
    {
        if (!m_expectName) {
            textBytes += length;
            m_expectName = true;
            return true;
        }
        // Member names arrive here; the handler pushes children for the structured ones.
        if (is(chars, length, "pos") || is(chars, length, "flags"))
            pushHandler(&flat);
        else if (is(chars, length, "hp"))
            pushHandler(&numbers);
        else if (!is(chars, length, "id"))
            m_expectName = false;
        return true;
    }
    bool onStartObject() override
    {
        m_expectName = true;
        return true;
    }
    bool onEndObject(uint32_t) override
    {
        popHandler();
        return true;
    }
    bool childFinished(JsonHandler*) override { return true; }
    std::string name() const override { return "EntityHandler"; }

    uint32_t id = 0;
    uint64_t textBytes = 0;
    FlatObjectHandler flat;
    NumberArrayHandler numbers;

private:
    static bool is(const char* chars, uint32_t length, std::string_view name)
    {
        return length == name.size() && std::memcmp(chars, name.data(), length) == 0;
    }

    bool m_expectName = true;
};

class EntityListHandler : public JsonHandler {
public:
    bool onStartArray() override { return true; }
    bool onStartObject() override
    {
        ++count;
        pushHandler(&entity);
        return entity.onStartObject();
    }
    bool onEndArray(uint32_t) override { popHandler(); return true; }
    bool childFinished(JsonHandler*) override { return true; }
    std::string name() const override { return "EntityListHandler"; }
    EntityHandler entity;
    uint64_t count = 0;
};

struct DocumentFile {
    DocumentFile()
    {
        char pattern[] = "/tmp/vandrel-bench-XXXXXX";
        int fd = ::mkstemp(pattern);
        path = pattern;
        std::string text = makeDocument(10 * 1024 * 1024);
        size = text.size();
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            std::abort();
        ::close(fd);
    }
    ~DocumentFile() { std::remove(path.c_str()); }
    std::string path;
    size_t size = 0;
};

DocumentFile& document()
{
    static DocumentFile file;
    return file;
}

// The bare baseline: RapidJSON's SAX reader with a handler that consumes every value, so the
// compiler can't drop the number conversions a real reader needs.
struct ConsumingHandler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ConsumingHandler> {
    bool Default() { ++events; return true; }
    bool Int(int v) { sum += v; return Default(); }
    bool Uint(unsigned v) { sum += v; return Default(); }
    bool Int64(int64_t v) { sum += static_cast<double>(v); return Default(); }
    bool Uint64(uint64_t v) { sum += static_cast<double>(v); return Default(); }
    bool Double(double v) { sum += v; return Default(); }
    bool String(const char*, rapidjson::SizeType length, bool) { chars += length; return Default(); }
    bool Key(const char*, rapidjson::SizeType length, bool) { chars += length; return Default(); }
    uint64_t events = 0;
    uint64_t chars = 0;
    double sum = 0;
};

// RapidJSON's own SAX parse of the file, read from disk each time as the stacked reader does.
template <typename Handler>
void bareRapidJsonSax(benchmark::State& state)
{
    DocumentFile& file = document();
    for (auto _ : state) {
        size_t size = 0;
        vdl::utils::MallocBuffer text = vdl::utils::readBinaryFile(file.path, size);
        rapidjson::Reader reader(nullptr, 256);
        rapidjson::StringStream stream(reinterpret_cast<const char*>(text.get()));
        Handler handler;
        bool ok = !reader.Parse(stream, handler).IsError();
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(handler);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size));
}

void BM_BareRapidJsonSaxConsuming(benchmark::State& state)
{
    bareRapidJsonSax<ConsumingHandler>(state);
}
BENCHMARK(BM_BareRapidJsonSaxConsuming)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::steadyMinTime(2.0));

void BM_BareRapidJsonSax(benchmark::State& state)
{
    bareRapidJsonSax<rapidjson::BaseReaderHandler<>>(state);
}
BENCHMARK(BM_BareRapidJsonSax)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::steadyMinTime(2.0));

void BM_StackedHandlers(benchmark::State& state)
{
    DocumentFile& file = document();
    logger_setLevel(LOGGER_FATAL + 1);
    for (auto _ : state) {
        EntityListHandler root;
        vdl::utils::NestedJsonReader reader;
        bool ok = reader.readFile(file.path, root);
        if (!ok || root.count == 0)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(root.entity.flat.sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size));
}
BENCHMARK(BM_StackedHandlers)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::steadyMinTime(2.0));

class AcceptAll : public JsonHandler {
public:
    bool onNull() override { return true; }
    bool onBool(bool) override { return true; }
    bool onInt(int32_t) override { return true; }
    bool onUint(uint32_t) override { return true; }
    bool onInt64(int64_t) override { return true; }
    bool onUint64(uint64_t) override { return true; }
    bool onDouble(double) override { return true; }
    bool onString(const char*, uint32_t, bool) override { return true; }
    bool onStartObject() override { return true; }
    bool onEndObject(uint32_t) override { return true; }
    bool onStartArray() override { ++depth; return true; }
    bool onEndArray(uint32_t) override { if (--depth == 0) popHandler(); return true; }
    bool childFinished(JsonHandler*) override { return true; }
    std::string name() const override { return "AcceptAll"; }
    int depth = 0;
};

void BM_OneHandler(benchmark::State& state)
{
    DocumentFile& file = document();
    for (auto _ : state) {
        AcceptAll root;
        vdl::utils::NestedJsonReader reader;
        bool ok = reader.readFile(file.path, root);
        if (!ok)
            state.SkipWithError("read failed");
    }
}
BENCHMARK(BM_OneHandler)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::steadyMinTime(2.0));

// The reads alternate inside one loop (support/SideBySide.h); the counters give each one's mean
// CPU time and the ratios the target is about: stacked handlers against RapidJSON's bare SAX parse
// with its do-nothing handler (which lets the compiler drop unused number conversions), against a
// bare handler that consumes every value, and against that handler decoding in place as ours does.
void BM_SideBySideRatio(benchmark::State& state)
{
    DocumentFile& file = document();
    logger_setLevel(LOGGER_FATAL + 1);
    auto parseBare = [&](auto& handler) {
        size_t size = 0;
        vdl::utils::MallocBuffer text = vdl::utils::readBinaryFile(file.path, size);
        rapidjson::Reader reader(nullptr, 256);
        rapidjson::StringStream stream(reinterpret_cast<const char*>(text.get()));
        bool ok = !reader.Parse(stream, handler).IsError();
        benchmark::DoNotOptimize(ok);
    };
    benchsupport::sideBySide(state,
        {{"stacked",
             [&] {
                 EntityListHandler root;
                 vdl::utils::NestedJsonReader reader;
                 bool ok = reader.readFile(file.path, root);
                 benchmark::DoNotOptimize(ok);
             }},
            {"bare",
                [&] {
                    rapidjson::BaseReaderHandler<> handler;
                    parseBare(handler);
                }},
            {"consuming",
                [&] {
                    ConsumingHandler handler;
                    parseBare(handler);
                    benchmark::DoNotOptimize(handler.sum);
                }},
            // The stacked reader decodes a file's strings in place; the same mode for the bare parse.
            {"consuming_in_place", [&] {
                 size_t size = 0;
                 vdl::utils::MallocBuffer text = vdl::utils::readBinaryFile(file.path, size);
                 rapidjson::Reader reader(nullptr, 256);
                 rapidjson::InsituStringStream stream(reinterpret_cast<char*>(text.get()));
                 ConsumingHandler handler;
                 bool ok = !reader.Parse<rapidjson::kParseInsituFlag>(stream, handler).IsError();
                 benchmark::DoNotOptimize(ok);
                 benchmark::DoNotOptimize(handler.sum);
             }}});
}
BENCHMARK(BM_SideBySideRatio)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::steadyMinTime(4.0));

} // namespace
