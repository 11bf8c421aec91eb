// What the widgets ask of their sprites: loading a picture by file or frame name (logging and
// emptying the sprite when there is none) and the plain or grey program.
#pragma once

#include <cstdint>
#include <string_view>

#include "ui/Widget.h"

namespace ax {
class Sprite;
namespace ui {
class Scale9Sprite;
}
}

namespace ax::ui::spritesupport {

// The built-in programs a widget's sprite draws with: plain, or grey for disabled looks.
constexpr uint32_t kPlainProgram = 5;
constexpr uint32_t kGreyProgram = 15;

// Shows the image file (LOCAL) or the sprite frame (PLIST) of that name on the sprite; other
// types load nothing. A name that cannot be loaded is logged under `owner` and leaves the
// sprite empty. An empty frame name changes nothing.
void loadPicture(Sprite* sprite, std::string_view name, Widget::TextureResType type, std::string_view owner);
// The same for a nine-slice sprite, which keeps its cap insets and logs a name it cannot load
// itself (leaving the sprite empty). An empty name changes nothing.
void loadPicture(Scale9Sprite* sprite, std::string_view name, Widget::TextureResType type);
// Draws the sprite with the plain or the grey program.
void setProgram(Sprite* sprite, uint32_t program);

}  // namespace ax::ui::spritesupport

namespace ax::ui::spritesupport {

// How a font name is read: a name that is no existing file is a system font, a file whose name
// holds ".fnt" in any letter case a bitmap font, any other file a TrueType font.
enum class FontKind { System, BitmapFont, TrueType };
FontKind fontKindOf(std::string_view name);

// Scales a label (anchored at its centre) to fill the content size and centres it; at scale 1
// while ignoring the size. A label of no width or height stays at scale 1 and is not moved.
void fitScaledLabel(Node* label, const Size& contentSize, bool ignoreSize);

}  // namespace ax::ui::spritesupport
