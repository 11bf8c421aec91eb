// Text tables and columns for the log and the command console.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vdl::utils {

using TableRow = std::vector<std::string>;

// Lays out rows of cells (cells may hold several lines) in aligned columns. The column count is
// that of the first row with at least two cells; a row with one cell is a heading written as is.
// `rightAligned[c]` right-aligns column c (missing entries: left).
std::string formatTable(const std::vector<TableRow>& rows, const std::vector<bool>& rightAligned);

// Lays out items top to bottom, then left to right, in as many columns of equal width as fit in
// `width` characters.
std::string formatColumns(const std::vector<std::string>& items, size_t width);

// One line per entry: the name right-aligned to the longest name, ": ", the value.
std::string formatNameValueList(const std::vector<std::pair<std::string, std::reference_wrapper<const std::string>>>& entries);

} // namespace vdl::utils
