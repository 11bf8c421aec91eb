/*
 * Reads points, sizes and rectangles from brace notation. splitWithForm checks the pair form and
 * returns the two halves as text, which the point and size readers convert to floats.
 * RectFromString peels off the outer braces, cuts the rest into two pairs and runs both through
 * splitWithForm. Text before the opening or after the closing brace is ignored, and the halves are
 * not checked for being numbers.
 */
#include "base/GeometryFromString.h"

#include "base/Utils.h"

namespace ax {

namespace {
float toFloat(const std::string& part) { return static_cast<float>(utils::atof(part.c_str())); }
} // namespace

bool splitWithForm(std::string_view text, std::vector<std::string>& parts)
{
    parts.clear();
    if (text.empty())
        return false;
    const std::size_t open = text.find('{');
    const std::size_t close = text.find('}');
    if (open == std::string_view::npos || close == std::string_view::npos || open > close)
        return false;
    const std::string_view inner = text.substr(open + 1, close - open - 1);
    // A second opening brace means nesting: "{{1,2}" leaves "{1,2" here and is refused.
    if (inner.empty() || inner.find('{') != std::string_view::npos)
        return false;
    // Exactly one comma may stand inside the braces, so "{1,2,3}" fails.
    const std::size_t comma = inner.find(',');
    if (comma == std::string_view::npos || inner.find(',', comma + 1) != std::string_view::npos)
        return false;
    const std::string_view first = inner.substr(0, comma);
    const std::string_view second = inner.substr(comma + 1);
    if (first.empty() || second.empty())
        return false;
    parts.emplace_back(first);
    parts.emplace_back(second);
    return true;
}

Vec2 PointFromString(std::string_view text)
{
    std::vector<std::string> parts;
    if (!splitWithForm(text, parts))
        return Vec2::ZERO;
    return {toFloat(parts[0]), toFloat(parts[1])};
}

Size SizeFromString(std::string_view text)
{
    std::vector<std::string> parts;
    if (!splitWithForm(text, parts))
        return Size::ZERO;
    return {toFloat(parts[0]), toFloat(parts[1])};
}

Rect RectFromString(std::string_view text)
{
    if (text.empty())
        return Rect::ZERO;
    const std::size_t open = text.find('{');
    const std::size_t close1 = text.find('}');
    const std::size_t close2 = close1 == std::string_view::npos ? close1 : text.find('}', close1 + 1);
    // The guard matters because npos + 1 wraps to 0, and the search would find the first brace
    // again.
    const std::size_t close3 = close2 == std::string_view::npos ? close2 : text.find('}', close2 + 1);
    if (open == std::string_view::npos || close3 == std::string_view::npos || open > close3)
        return Rect::ZERO;
    // "{{1,2},{3,4}}" has its third closing brace at 12, so content is "{1,2},{3,4}".
    const std::string_view content = text.substr(open + 1, close3 - open - 1);
    if (content.empty())
        return Rect::ZERO;
    const std::size_t pointEnd = content.find('}');
    // Searching from the first pair's closing brace skips the comma inside that pair.
    const std::size_t comma = pointEnd == std::string_view::npos ? pointEnd : content.find(',', pointEnd);
    if (comma == std::string_view::npos)
        return Rect::ZERO;
    std::vector<std::string> point, size;
    if (!splitWithForm(content.substr(0, comma), point) || !splitWithForm(content.substr(comma + 1), size))
        return Rect::ZERO;
    return {toFloat(point[0]), toFloat(point[1]), toFloat(size[0]), toFloat(size[1])};
}

} // namespace ax
