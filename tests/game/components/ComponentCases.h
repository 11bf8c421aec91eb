// Tables of JSON values and what one factory makes of them: each value either reads, writes as
// the expected text and reads back the same (round trip), or fails with the expected message.
#pragma once

#include "ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace components::test {

struct Case {
    const char* json;
    // The text the component read is written as; null when the read must fail.
    const char* written;
    // When the read fails: the reader's message ("<Type>: <text>"); null for a stop without one.
    const char* error = nullptr;
};

// Whether the type compares saved content (ScriptUI and BehaviourTree never equal anything).
inline bool comparable(const Component& component)
{
    return component.equals(*component.clone());
}

// Checks each case against `factory`.
inline void checkCases(ComponentFactory& factory, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        ReadResult result = read(factory, c.json);
        if (c.written == nullptr) {
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.error, c.error == nullptr ? "" : c.error);
            continue;
        }
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_TRUE(result.component);
        const std::string written = write(factory, *result.component);
        EXPECT_EQ(written, c.written);
        ReadResult back = read(factory, written);
        ASSERT_TRUE(back.ok) << "written form does not read back: " << back.error;
        ASSERT_TRUE(back.component);
        EXPECT_EQ(write(factory, *back.component), written);
        if (comparable(*result.component)) {
            EXPECT_TRUE(back.component->equals(*result.component));
            EXPECT_TRUE(result.component->equals(*back.component));
        }
    }
}

} // namespace components::test
