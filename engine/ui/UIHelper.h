// Free helpers several widgets share: the search of a widget tree by action tag, a substring
// counted in UTF-8 characters, and the clamping of nine-slice cap insets to a texture size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Rect.h"

namespace ax::ui {

class Widget;

// The first widget with the action tag, depth first, parent before children; children that
// are not widgets are skipped with everything below them. Null when none matches.
Widget* findWidgetByActionTag(Widget* root, int32_t tag);
// `length` characters from character `start`, cut at the end; empty for a start beyond the
// text or text that is not valid UTF-8.
std::string utf8Substring(std::string_view text, size_t start, size_t length);
// Per axis: insets wider (taller) than the texture become a slice of 1 at the texture's centre
// (0 at 0 for a texture of no width or height); the rest is kept.
Rect clampCapInsets(const Rect& capInsets, const Size& textureSize);

}  // namespace ax::ui
