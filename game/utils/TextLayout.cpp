/*
 * Turns lists of strings into padded plain text for display in fixed-width characters. The table
 * and column layouts both measure their input first and write in a second pass, because padding
 * depends on the longest entry; the name list works the same way. Widths count bytes, and text
 * longer than its width is written whole, never cut.
 */
#include "utils/TextLayout.h"

#include "utils/Strings.h"

#include <algorithm>

namespace vdl::utils {

namespace {

void padRight(std::string& out, std::string_view text, size_t width)
{
    out += text;
    if (text.size() < width)
        out.append(width - text.size(), ' ');
}

void padLeft(std::string& out, std::string_view text, size_t width)
{
    if (text.size() < width)
        out.append(width - text.size(), ' ');
    out += text;
}

} // namespace

std::string formatTable(const std::vector<TableRow>& rows, const std::vector<bool>& rightAligned)
{
    size_t columns = 0;
    for (const TableRow& row : rows) {
        if (row.size() >= 2) {
            columns = row.size();
            break;
        }
    }
    // Starting at 1 gives a column of empty cells one space of its own.
    std::vector<size_t> widths(columns, 1);
    std::vector<std::vector<std::vector<std::string>>> lines(rows.size());
    std::vector<size_t> heights(rows.size(), 0);
    for (size_t r = 0; r < rows.size(); ++r) {
        // Headings are left out of the measuring, so a long one does not widen the first column;
        // their entry in lines stays empty.
        if (rows[r].size() < 2)
            continue;
        for (size_t c = 0; c < columns && c < rows[r].size(); ++c) {
            lines[r].push_back(splitString(rows[r][c], '\n'));
            for (const std::string& line : lines[r].back())
                widths[c] = std::max(widths[c], line.size());
            heights[r] = std::max(heights[r], lines[r].back().size());
        }
    }

    std::string out;
    for (size_t r = 0; r < rows.size(); ++r) {
        const TableRow& row = rows[r];
        if (row.size() == 1) {
            out += row[0];
            out += '\n';
            continue;
        }
        // A row takes as many output lines as its tallest cell. With {"a", "b\nc"} the second line
        // is two spaces and "c": one pads the finished first cell, one separates the columns.
        for (size_t k = 0; k < heights[r]; ++k) {
            for (size_t c = 0; c < row.size(); ++c) {
                if (c > 0)
                    out += ' ';
                // Cells past the column count have no measured width or split lines, so they are
                // written as is, on the row's first line only.
                if (c >= columns) {
                    if (k == 0)
                        out += row[c];
                    continue;
                }
                bool right = c < rightAligned.size() && rightAligned[c];
                if (right) {
                    if (k == 0)
                        padLeft(out, row[c], widths[c]);
                    else
                        out.append(widths[c], ' ');
                    continue;
                }
                const std::vector<std::string>& cellLines = lines[r][c];
                std::string_view line = k < cellLines.size() ? std::string_view(cellLines[k]) : std::string_view();
                // The last column is not padded, which avoids trailing spaces.
                if (c + 1 == columns)
                    out += line;
                else
                    padRight(out, line, widths[c]);
            }
            out += '\n';
        }
    }
    return out;
}

std::string formatColumns(const std::vector<std::string>& items, size_t width)
{
    size_t longest = 0;
    for (const std::string& item : items)
        longest = std::max(longest, item.size());
    // Each item needs its length plus one space. An item wider than the line would give zero
    // columns, so at least one is kept.
    size_t columns = std::max<size_t>(1, width / (longest + 1));
    size_t cellWidth = width / columns;
    size_t fullRows = items.size() / columns;
    size_t extra = items.size() % columns;
    // The first `extra` columns hold one item more than the rest. Seven items in three columns
    // give fullRows 2 and extra 1, so the columns start at items 0, 3 and 5.
    auto columnStart = [&](size_t c) { return c * fullRows + std::min(c, extra); };

    std::string out;
    for (size_t r = 0; r < fullRows; ++r) {
        for (size_t c = 0; c < columns; ++c) {
            const std::string& item = items[columnStart(c) + r];
            bool lastCell = c + 1 == columns;
            // The final line gets no line end; when it is a full row, its last cell is padded
            // instead.
            bool lastLine = r + 1 == fullRows && extra == 0;
            if (lastCell && !lastLine) {
                out += item;
                out += '\n';
            } else {
                padRight(out, item, cellWidth);
            }
        }
    }
    // The leftover row holds the last item of each longer column: item 2 in the example of seven.
    for (size_t c = 0; c < extra; ++c) {
        const std::string& item = items[columnStart(c) + fullRows];
        if (c + 1 == extra)
            out += item;
        else
            padRight(out, item, cellWidth);
    }
    return out;
}

// The values are held by reference, so the strings behind them must live until the call returns.
std::string formatNameValueList(const std::vector<std::pair<std::string, std::reference_wrapper<const std::string>>>& entries)
{
    size_t longest = 0;
    for (const auto& entry : entries)
        longest = std::max(longest, entry.first.size());
    std::string out;
    for (const auto& [name, value] : entries) {
        padLeft(out, name, longest);
        out += ": ";
        out += value.get();
        out += '\n';
    }
    return out;
}

} // namespace vdl::utils
