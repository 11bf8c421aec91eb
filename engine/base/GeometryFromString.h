#pragma once

#include "base/Rect.h"
#include "base/Size.h"
#include "base/Vec2.h"

#include <string>
#include <string_view>
#include <vector>

namespace ax {

// Geometry in the brace notation of property lists: a pair "{x,y}" and a rectangle
// "{{x,y},{w,h}}". Numbers read with utils::atof; malformed text gives zero results.

/// The point of "{x,y}"; (0, 0) when the text does not have the pair form.
Vec2 PointFromString(std::string_view text);
/// The size of "{w,h}"; (0, 0) when malformed.
Size SizeFromString(std::string_view text);
/// The rectangle of "{{x,y},{w,h}}"; the zero rectangle when malformed.
Rect RectFromString(std::string_view text);
/// Whether text has the pair form "{a,b}"; on success parts holds "a" and "b", otherwise it is
/// left empty.
bool splitWithForm(std::string_view text, std::vector<std::string>& parts);

} // namespace ax
