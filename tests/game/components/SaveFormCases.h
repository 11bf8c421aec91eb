// Table-driven checks shared by the component tests: a JSON value is read through its factory,
// written in its save form and read back; refused values fail with the reader's exact message.
#pragma once

#include "ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <vector>

namespace components::test {

struct SaveCase {
    const char* json;    // the value read
    const char* written; // its save form
};

struct RefusedCase {
    const char* json;
    const char* error; // the reader's whole message
};

// Each value reads, writes as expected, reads back equal (both ways) and writes the same again;
// its clone is equal. Then, over every pair of cases: two components are equal exactly when their
// save forms are, so no saved field escapes `equals` and no compared field escapes the save.
template <typename C>
void expectSaveForms(ComponentFactory& factory, std::span<const SaveCase> cases)
{
    std::vector<std::unique_ptr<C>> read;
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.json);
        std::unique_ptr<C> first = readAs<C>(factory, c.json);
        ASSERT_NE(first, nullptr) << test::read(factory, c.json).error;
        EXPECT_EQ(write(factory, *first), c.written);
        std::unique_ptr<C> again = readAs<C>(factory, c.written);
        ASSERT_NE(again, nullptr) << test::read(factory, c.written).error;
        EXPECT_TRUE(again->equals(*first));
        EXPECT_TRUE(first->equals(*again));
        EXPECT_EQ(write(factory, *again), c.written);
        EXPECT_TRUE(first->clone()->equals(*first));
        read.push_back(std::move(first));
    }
    for (size_t i = 0; i < read.size(); ++i) {
        for (size_t j = 0; j < read.size(); ++j) {
            SCOPED_TRACE(std::string(cases[i].json) + " vs " + cases[j].json);
            EXPECT_EQ(read[i]->equals(*read[j]), std::string(cases[i].written) == cases[j].written);
        }
    }
}

// Each value fails to read, with exactly the given message and no component.
inline void expectRefused(ComponentFactory& factory, std::span<const RefusedCase> cases)
{
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.json);
        ReadResult result = read(factory, c.json);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.component, nullptr);
    }
}

} // namespace components::test
