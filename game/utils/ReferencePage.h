// The parts the program's generated reference pages (the keys of mod.json, of the components)
// share: their header, their table cells and how they give a range of numbers.
#pragma once

#include "utils/FieldRange.h"

#include <string>
#include <string_view>

namespace vdl::utils {

// "# title", then the note that the page is written from `sources` (wrapped as the note's first
// line needs) and how to bring it up to date.
std::string generatedPageHeader(std::string_view title, std::string_view sources);

// A cell of a Markdown table: the bars that would end it escaped, line ends made spaces.
std::string markdownCell(std::string_view text);

// The numbers of a range as a page gives them: "any finite number" for the whole float range.
std::string numbersText(FieldRange range);

} // namespace vdl::utils
