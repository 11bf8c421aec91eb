// The widget classes the scene-file readers build by name through ax::ObjectFactory.
#pragma once

namespace ax::ui {

// Files every widget creator under its type key ("Button", "CheckBox", "ImageView", "Layout",
// "RadioButton", "Text", "TextAtlas", "TextBMFont"); a key registered already keeps its
// creator, so calling it again does nothing.
void registerWidgetTypes();

}  // namespace ax::ui
