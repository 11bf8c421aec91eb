// Helpers of the reader tests: the comparison of the common widget state of a loaded widget with
// one built in code, and field lists without one field.
#pragma once

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "ui/Widget.h"

namespace studiotest {

inline void expectSameWidget(const ax::ui::Widget& loaded, const ax::ui::Widget& built) {
    EXPECT_EQ(loaded.getName(), built.getName());
    EXPECT_EQ(loaded.getPosition(), built.getPosition());
    EXPECT_EQ(loaded.getAnchorPoint(), built.getAnchorPoint());
    EXPECT_EQ(loaded.getContentSize(), built.getContentSize());
    EXPECT_EQ(loaded.getColor(), built.getColor());
    EXPECT_EQ(loaded.getOpacity(), built.getOpacity());
    EXPECT_EQ(loaded.isIgnoringSize(), built.isIgnoringSize());
}

inline std::vector<int> without(std::vector<int> fields, int field) {
    fields.erase(std::find(fields.begin(), fields.end(), field));
    return fields;
}

}  // namespace studiotest
