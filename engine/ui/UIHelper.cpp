/*
 * These helpers keep no state between calls, and a failed search or conversion gives null or an
 * empty string rather than an error.
 */
#include "ui/UIHelper.h"

#include <algorithm>

#include "base/StringUtils.h"
#include "ui/Widget.h"

namespace ax::ui {

Widget* findWidgetByActionTag(Widget* root, int32_t tag) {
    if (root == nullptr) {
        return nullptr;
    }
    if (root->getActionTag() == tag) {
        return root;
    }
    for (Node* child : root->getChildren()) {
        if (auto* widget = dynamic_cast<Widget*>(child)) {
            if (Widget* found = findWidgetByActionTag(widget, tag)) {
                return found;
            }
        }
    }
    return nullptr;
}

std::string utf8Substring(std::string_view text, size_t start, size_t length) {
    std::u32string codePoints;
    if (!StringUtils::UTF8ToUTF32(text, codePoints) || start > codePoints.size()) {
        return {};
    }
    // Counting from what is left, not from start + length, cannot overflow for a huge length:
    // "héllo" from 1 with length 100 takes min(100, 4) = 4 characters, "éllo".
    const size_t count = std::min(length, codePoints.size() - start);
    std::string result;
    if (!StringUtils::UTF32ToUTF8(std::u32string_view(codePoints).substr(start, count), result)) {
        return {};
    }
    return result;
}

Rect clampCapInsets(const Rect& capInsets, const Size& textureSize) {
    Rect result = capInsets;
    if (capInsets.size.width > textureSize.width) {
        // An inset 30 wide on a texture 20 wide becomes x = 10, width 1; the zero case keeps the
        // slice inside an empty texture.
        const bool wide = textureSize.width > 0.0f;
        result.origin.x = wide ? textureSize.width / 2.0f : 0.0f;
        result.size.width = wide ? 1.0f : 0.0f;
    }
    if (capInsets.size.height > textureSize.height) {
        const bool tall = textureSize.height > 0.0f;
        result.origin.y = tall ? textureSize.height / 2.0f : 0.0f;
        result.size.height = tall ? 1.0f : 0.0f;
    }
    return result;
}

}  // namespace ax::ui
