/*
 * Builds pieces of Markdown pages as plain strings and leaves writing the page to the caller.
 */
#include "utils/ReferencePage.h"

namespace vdl::utils {

std::string generatedPageHeader(std::string_view title, std::string_view sources)
{
    return "# " + std::string(title) + "\n\n<!-- Written by the program from " + std::string(sources) +
        ": edit those, then\n"
        "copy over this page the one the failing test writes (its message names it). A test fails while\n"
        "the page and the tables differ. -->\n\n";
}

std::string markdownCell(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        // A bare bar would open another cell, so "a|b" becomes "a\|b".
        if (c == '|')
            out += "\\|";
        else if (c == '\n')
            out += ' ';
        else
            out += c;
    }
    return out;
}

std::string numbersText(FieldRange range)
{
    const FieldRange any = ranges::kFloat;
    // Both bounds must match the float range; one limited only from below still goes through
    // range.text().
    return range.low == any.low && range.high == any.high ? std::string("any finite number") : range.text();
}

} // namespace vdl::utils
