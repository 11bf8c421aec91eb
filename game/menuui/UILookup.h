// Finding a window's controls by name and the small widget helpers every screen and the in-game
// panels share: image setters from sprite frames, the wheel over lists and scroll views, point
// tests and layout refreshes. Every function accepts a null node and then does nothing (or returns
// null or false). Main thread only.
#pragma once

#include "base/Vec2.h"
#include "menuui/Forward.h"

#include <string_view>

namespace menuui {

// The first descendant of `root` (pre-order, the root itself never compared) named `name`.
ax::Node* findChildByName(ax::Node* root, std::string_view name);

// The named descendant when it is of the class; null when missing or of another class.
ax::ui::Button* findChildButton(ax::Node* root, std::string_view name);
ax::ui::Text* findChildText(ax::Node* root, std::string_view name);
ax::ui::ImageView* findChildImageView(ax::Node* root, std::string_view name);
ax::Sprite* findChildSprite(ax::Node* root, std::string_view name);
ax::ui::Layout* findChildLayout(ax::Node* root, std::string_view name);
ax::ui::ListView* findChildListView(ax::Node* root, std::string_view name);
ax::ui::ScrollView* findChildScrollView(ax::Node* root, std::string_view name);
ax::ui::Slider* findChildSlider(ax::Node* root, std::string_view name);
ax::ui::CheckBox* findChildCheckBox(ax::Node* root, std::string_view name);
ax::ui::TextBMFont* findChildTextBMFont(ax::Node* root, std::string_view name);
ax::ui::PageView* findChildPageView(ax::Node* root, std::string_view name);

// The same for controls a feature needs: a missing node logs "In %s, missing control '%s'", one of
// another class "In %s, wrong type control '%s'", with `context` (the caller's class name).
ax::ui::ImageView* findChildImageViewOrWarn(ax::Node* root, std::string_view name, std::string_view context);
ax::ui::ScrollView* findChildScrollViewOrWarn(ax::Node* root, std::string_view name, std::string_view context);
ax::ui::Button* findChildButtonOrWarn(ax::Node* root, std::string_view name, std::string_view context);
ax::ui::Text* findChildTextOrWarn(ax::Node* root, std::string_view name, std::string_view context);
ax::Sprite* findChildSpriteOrWarn(ax::Node* root, std::string_view name, std::string_view context);
ax::ui::ListView* findChildListViewOrWarn(ax::Node* root, std::string_view name, std::string_view context);
ax::ui::Layout* findChildLayoutOrWarn(ax::Node* root, std::string_view name, std::string_view context);
ax::ui::CheckBox* findChildCheckBoxOrWarn(ax::Node* root, std::string_view name, std::string_view context);
ax::ui::Slider* findChildSliderOrWarn(ax::Node* root, std::string_view name, std::string_view context);

// Sprite-frame images. A frame the frame cache does not hold logs "Missing button image: '%s'"
// (or "Missing ImageView image: '%s'") and loads nothing.
void setButtonImages(ax::ui::Button* button, std::string_view frame, bool alsoPressed);
void setButtonNormalImage(ax::ui::Button* button, std::string_view frame);
void setButtonDisabledImage(ax::ui::Button* button, std::string_view frame);
// As setButtonImages, silently: false when the frame is missing; true for a null button.
bool trySetButtonImages(ax::ui::Button* button, std::string_view frame, bool alsoPressed);
bool setImageViewImage(ax::ui::ImageView* view, std::string_view frame);

// The wheel over a list or scroll view: when the point (world) lies within the widget's bounds
// and its content is taller than the view, moves the content by `amount` (clamped to the content)
// at once, sets the slider to the same percentage, and gives true.
bool scrollOnMouseWheel(ax::ui::Widget* widget, const ax::Vec2& point, float amount);
bool scrollOnMouseWheelWithSlider(ax::ui::Widget* widget, ax::ui::Slider* slider, const ax::Vec2& point, float amount);
// Moves a scroll view's content by `amount` as the wheel does (no bounds test); false when the
// content fits the view.
bool scrollContentBy(ax::ui::ScrollView* view, float amount, ax::ui::Slider* slider = nullptr);

// Whether the world point lies in the node's rectangle (edges included).
bool isPointOverNode(const ax::Node* node, const ax::Vec2& point);
// Re-applies the layout component of every direct child widget that has one, whatever the
// engine's layout-refresh switch says.
void applyChildLayouts(ax::Node* node);
// Keeps the origin of the panel's background cap insets and makes them 2 x 2.
void shrinkBackgroundCapInsets(ax::ui::Layout* layout);
// Shows `text` in `label` on one line within its parent: line breaks become spaces, and a text
// that would reach past the parent's side is cut at a character and ends in "...".
void setTextWithinParent(ax::ui::Text* label, std::string_view text);
// A half-transparent black rectangle behind a label, a little larger than its text.
void drawTextBackdrop(const ax::Node* label, ax::DrawNode* drawNode);

} // namespace menuui
