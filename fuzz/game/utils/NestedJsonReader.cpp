// Fuzzes the streaming JSON reader with a stack of handlers that push, pop and refuse on their
// own input: any byte sequence must give a clean success or a logged failure, never a crash.
#include "../../QuietFuzzing.h"
#include "utils/Log.h"
#include "utils/NestedJsonReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using vdl::utils::JsonHandler;

// Accepts any value; pushes a fresh handler for every object or array member whose name starts
// with 'p', and refuses members whose name starts with 'x'.
class FuzzHandler : public JsonHandler {
public:
    explicit FuzzHandler(std::vector<std::unique_ptr<FuzzHandler>>& pool) : m_pool(pool) {}

    bool onNull() override { return scalar(); }
    bool onBool(bool) override { return scalar(); }
    bool onInt(int32_t) override { return scalar(); }
    bool onUint(uint32_t) override { return scalar(); }
    bool onInt64(int64_t) override { return scalar(); }
    bool onUint64(uint64_t) override { return scalar(); }
    bool onDouble(double) override { return scalar(); }
    bool onString(const char* chars, uint32_t length, bool) override
    {
        if (length > 0 && chars[0] == 'x') {
            reportError("refused '" + std::string(chars, length) + "'");
            return false;
        }
        if (length > 0 && chars[0] == 'p' && m_depth > 0) {
            m_pool.push_back(std::make_unique<FuzzHandler>(m_pool));
            pushHandler(m_pool.back().get());
            return true;
        }
        return scalar();
    }
    bool onStartObject() override { return open(); }
    bool onEndObject(uint32_t) override { return close(); }
    bool onStartArray() override { return open(); }
    bool onEndArray(uint32_t) override { return close(); }
    bool childFinished(JsonHandler*) override { return true; }
    std::string name() const override { return "FuzzHandler"; }

private:
    bool scalar()
    {
        if (m_depth == 0)
            popHandler();
        return true;
    }
    bool open()
    {
        ++m_depth;
        return true;
    }
    bool close()
    {
        if (--m_depth == 0)
            popHandler();
        return true;
    }

    std::vector<std::unique_ptr<FuzzHandler>>& m_pool;
    int m_depth = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        logger_setLevel(LOGGER_FATAL + 1);
        return true;
    }();
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::unique_ptr<FuzzHandler>> pool;
    FuzzHandler root(pool);
    vdl::utils::NestedJsonReader reader;
    reader.read(vdl::utils::DataSource::fromText(text.c_str(), "fuzz"), root);
    return 0;
}
