#pragma once
// The text of a generated world file, for benchmarks that need a map of a given size and kind.

#include <string>
#include <string_view>

namespace benchsupport {

// A `cols` x `rows` map; `hexMembers(col, row)` gives the members of each hex's object ("" for
// open ground), called in index order (row by row, so a random source stays reproducible), and
// `mapMembers` goes into the map object before the hexes (for example "\"hsttc\":14").
template <typename HexMembers>
std::string worldText(int cols, int rows, HexMembers hexMembers, std::string_view mapMembers = {})
{
    std::string text = "{\"map\":{\"cols\":" + std::to_string(cols) + ",\"rows\":" + std::to_string(rows) + ",";
    if (!mapMembers.empty()) {
        text += mapMembers;
        text += ",";
    }
    text += "\"hexes\":[";
    for (int i = 0; i < cols * rows; ++i) {
        text += i ? ",{" : "{";
        text += hexMembers(i % cols, i / cols);
        text += "}";
    }
    return text + "]}}";
}

// Open ground everywhere.
inline std::string openWorldText(int cols, int rows, std::string_view mapMembers = {})
{
    return worldText(cols, rows, [](int, int) { return std::string(); }, mapMembers);
}

// A quarter of the hexes, drawn from `random`, with second-layer terrain (woods, fields, ...) of
// one of three variants; open ground elsewhere.
template <typename Random>
std::string mixedWorldText(int cols, int rows, Random& random)
{
    return worldText(cols, rows, [&](int, int) {
        return random() % 4 == 0 ? "\"t2\":" + std::to_string(1 + random() % 8) + ",\"t2v\":" + std::to_string(random() % 3)
                                 : std::string();
    });
}

} // namespace benchsupport
