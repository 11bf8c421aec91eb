// Forward declarations of the widget classes, for headers that only name them.
#pragma once

namespace ax::ui {
class AbstractCheckButton;
class Button;
class CheckBox;
class ImageView;
class Layout;
class LayoutComponent;
class ListView;
class LoadingBar;
class PageView;
class RadioButton;
class RadioButtonGroup;
class RichText;
class Scale9Sprite;
class ScrollView;
class Slider;
class TabControl;
class Text;
class TextAtlas;
class TextBMFont;
class TextField;
class Widget;
}  // namespace ax::ui
