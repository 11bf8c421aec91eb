#include "utils/ReferencePage.h"

#include <gtest/gtest.h>

namespace {

// A cell holds what a key's text may hold without breaking its row; a range reads as the pages
// give it.
TEST(ReferencePageTest, CellsAndNumbersKeepTheTableWhole)
{
    const struct {
        const char* text;
        const char* cell;
    } cells[] = {
        {"plain", "plain"},
        {"a | b", "a \\| b"},
        {"two\nlines", "two lines"},
        {"|\n|", "\\| \\|"},
        {"", ""},
    };
    for (const auto& c : cells)
        EXPECT_EQ(vdl::utils::markdownCell(c.text), c.cell) << c.text;
    EXPECT_EQ(vdl::utils::numbersText(vdl::utils::ranges::kFloat), "any finite number");
    EXPECT_EQ(vdl::utils::numbersText({0, 10}), "(0 to 10)");
    EXPECT_EQ(vdl::utils::generatedPageHeader("Title", "the tables (a.h)"),
        "# Title\n\n<!-- Written by the program from the tables (a.h): edit those, then\n"
        "copy over this page the one the failing test writes (its message names it). A test fails while\n"
        "the page and the tables differ. -->\n\n");
}

} // namespace
