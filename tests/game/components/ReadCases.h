// Table helpers for component factory tests: reads that must fail with a given message, and reads
// whose written form must be stable through a save and a load.
#pragma once

#include "ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string_view>

namespace components::test {

// A value that must not read, and the reader's message for it ("" for a stop without a message).
struct ReadRefusal {
    const char* json;
    const char* error;
};

// Reads each case and expects it to fail with its message.
inline void expectRefusals(ComponentFactory& factory, std::initializer_list<ReadRefusal> cases)
{
    for (const ReadRefusal& c : cases) {
        SCOPED_TRACE(c.json);
        const ReadResult result = read(factory, c.json);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
    }
}

// Reads `json` as a C and expects it written as `written`, and that text read back to be written
// the same again. Returns the component first read (null, with a failure, when it did not read).
template <typename C>
std::unique_ptr<C> expectWrittenStably(ComponentFactory& factory, std::string_view json, std::string_view written)
{
    auto component = readAs<C>(factory, json);
    EXPECT_TRUE(component) << read(factory, json).error;
    if (!component)
        return nullptr;
    EXPECT_EQ(write(factory, *component), written);
    const auto reread = roundTrip(factory, *component);
    EXPECT_TRUE(reread);
    if (reread) {
        EXPECT_EQ(write(factory, *reread), written);
    }
    return component;
}

} // namespace components::test
