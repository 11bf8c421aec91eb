/*
 * Searches a node tree by name and casts what it finds, and changes or measures the widgets its
 * callers pass in. The typed finders share one depth-first search and differ in the class they
 * cast to and in whether a failure is logged. The image setters ask the sprite frame cache before
 * touching a widget, so a missing frame leaves the current picture in place. The wheel functions
 * narrow down to scrollContentBy(), which does the clamping and the percentage. No state is kept
 * here between calls; results live in the nodes themselves.
 */
#include "menuui/UILookup.h"

#include "2d/DrawNode.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Node.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/LayoutComponent.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextBMFont.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace menuui {

namespace uilookup {

// The name decides first and the class second: if the first node called "list" is a Text, asking
// for a ListView gives null even when a ListView of that name comes later in the tree.
template <typename T>
T* findAs(ax::Node* root, std::string_view name)
{
    return dynamic_cast<T*>(findChildByName(root, name));
}

// Does the search and the cast separately, so that the log can tell an absent node from one of
// another class. Either way the caller gets null and must test for it.
template <typename T>
T* findOrWarn(ax::Node* root, std::string_view name, std::string_view context)
{
    ax::Node* node = findChildByName(root, name);
    if (node == nullptr) {
        // The views need not end in a zero byte, which "%s" relies on, hence the std::string
        // copies; they live until the logging call returns.
        logger_log(LOGGER_WARNING, "In %s, missing control '%s'", std::string(context).c_str(), std::string(name).c_str());
        return nullptr;
    }
    T* typed = dynamic_cast<T*>(node);
    if (typed == nullptr)
        logger_log(LOGGER_WARNING, "In %s, wrong type control '%s'", std::string(context).c_str(),
            std::string(name).c_str());
    return typed;
}

// Null when the cache holds no such frame. The image setters use this as their test before
// loading.
ax::SpriteFrame* frameNamed(std::string_view name)
{
    return ax::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

} // namespace uilookup

ax::Node* findChildByName(ax::Node* root, std::string_view name)
{
    if (root == nullptr)
        return nullptr;
    // A snapshot: the search must not trip over a tree that changes under it.
    const std::vector<ax::Node*> children(root->getChildren().begin(), root->getChildren().end());
    // A child's whole subtree is searched before its next sibling, so a deep match under the first
    // child wins over a direct child further on. The snapshot copies pointers only and does not
    // keep the nodes alive.
    for (ax::Node* child : children) {
        if (child->getName() == name)
            return child;
        if (ax::Node* found = findChildByName(child, name))
            return found;
    }
    return nullptr;
}

// These finders stay silent, for controls that a layout may lack; a null result covers both a
// missing name and another class.
ax::ui::Button* findChildButton(ax::Node* root, std::string_view name) { return uilookup::findAs<ax::ui::Button>(root, name); }
ax::ui::Text* findChildText(ax::Node* root, std::string_view name) { return uilookup::findAs<ax::ui::Text>(root, name); }
ax::ui::ImageView* findChildImageView(ax::Node* root, std::string_view name)
{
    return uilookup::findAs<ax::ui::ImageView>(root, name);
}
ax::Sprite* findChildSprite(ax::Node* root, std::string_view name) { return uilookup::findAs<ax::Sprite>(root, name); }
ax::ui::Layout* findChildLayout(ax::Node* root, std::string_view name) { return uilookup::findAs<ax::ui::Layout>(root, name); }
ax::ui::ListView* findChildListView(ax::Node* root, std::string_view name)
{
    return uilookup::findAs<ax::ui::ListView>(root, name);
}
ax::ui::ScrollView* findChildScrollView(ax::Node* root, std::string_view name)
{
    return uilookup::findAs<ax::ui::ScrollView>(root, name);
}
ax::ui::Slider* findChildSlider(ax::Node* root, std::string_view name) { return uilookup::findAs<ax::ui::Slider>(root, name); }
ax::ui::CheckBox* findChildCheckBox(ax::Node* root, std::string_view name)
{
    return uilookup::findAs<ax::ui::CheckBox>(root, name);
}
ax::ui::TextBMFont* findChildTextBMFont(ax::Node* root, std::string_view name)
{
    return uilookup::findAs<ax::ui::TextBMFont>(root, name);
}
ax::ui::PageView* findChildPageView(ax::Node* root, std::string_view name)
{
    return uilookup::findAs<ax::ui::PageView>(root, name);
}

// The logging variants, for controls the caller counts on. The context goes into the log text only
// and has no part in the search.
ax::ui::ImageView* findChildImageViewOrWarn(ax::Node* root, std::string_view name, std::string_view context)
{
    return uilookup::findOrWarn<ax::ui::ImageView>(root, name, context);
}
ax::ui::ScrollView* findChildScrollViewOrWarn(ax::Node* root, std::string_view name, std::string_view context)
{
    return uilookup::findOrWarn<ax::ui::ScrollView>(root, name, context);
}
ax::ui::Button* findChildButtonOrWarn(ax::Node* root, std::string_view name, std::string_view context)
{
    return uilookup::findOrWarn<ax::ui::Button>(root, name, context);
}
ax::ui::Text* findChildTextOrWarn(ax::Node* root, std::string_view name, std::string_view context)
{
    return uilookup::findOrWarn<ax::ui::Text>(root, name, context);
}
ax::Sprite* findChildSpriteOrWarn(ax::Node* root, std::string_view name, std::string_view context)
{
    return uilookup::findOrWarn<ax::Sprite>(root, name, context);
}
ax::ui::ListView* findChildListViewOrWarn(ax::Node* root, std::string_view name, std::string_view context)
{
    return uilookup::findOrWarn<ax::ui::ListView>(root, name, context);
}
ax::ui::Layout* findChildLayoutOrWarn(ax::Node* root, std::string_view name, std::string_view context)
{
    return uilookup::findOrWarn<ax::ui::Layout>(root, name, context);
}
ax::ui::CheckBox* findChildCheckBoxOrWarn(ax::Node* root, std::string_view name, std::string_view context)
{
    return uilookup::findOrWarn<ax::ui::CheckBox>(root, name, context);
}
ax::ui::Slider* findChildSliderOrWarn(ax::Node* root, std::string_view name, std::string_view context)
{
    return uilookup::findOrWarn<ax::ui::Slider>(root, name, context);
}

void setButtonImages(ax::ui::Button* button, std::string_view frame, bool alsoPressed)
{
    if (button == nullptr)
        return;
    if (!trySetButtonImages(button, frame, alsoPressed))
        logger_log(LOGGER_WARNING, "Missing button image: '%s'", std::string(frame).c_str());
}

void setButtonNormalImage(ax::ui::Button* button, std::string_view frame) { setButtonImages(button, frame, false); }

void setButtonDisabledImage(ax::ui::Button* button, std::string_view frame)
{
    if (button == nullptr)
        return;
    // Checked before loading, so the button keeps its present disabled picture when the frame is
    // missing.
    if (uilookup::frameNamed(frame) == nullptr) {
        logger_log(LOGGER_WARNING, "Missing button image: '%s'", std::string(frame).c_str());
        return;
    }
    button->loadDisabledImage(frame, ax::ui::Widget::TextureResType::PLIST);
}

bool trySetButtonImages(ax::ui::Button* button, std::string_view frame, bool alsoPressed)
{
    // A missing button counts as success: false is kept for a missing frame, which is what
    // setButtonImages() logs.
    if (button == nullptr)
        return true;
    if (uilookup::frameNamed(frame) == nullptr)
        return false;
    // PLIST makes the widget take the name as a sprite frame in the cache, the same place the test
    // above looked, and not as a file path.
    button->loadNormalImage(frame, ax::ui::Widget::TextureResType::PLIST);
    if (alsoPressed)
        button->loadPressedImage(frame, ax::ui::Widget::TextureResType::PLIST);
    return true;
}

bool setImageViewImage(ax::ui::ImageView* view, std::string_view frame)
{
    // Unlike trySetButtonImages(), a null widget gives false here, so true means that a picture
    // was really loaded.
    if (view == nullptr)
        return false;
    if (uilookup::frameNamed(frame) == nullptr) {
        logger_log(LOGGER_WARNING, "Missing ImageView image: '%s'", std::string(frame).c_str());
        return false;
    }
    view->loadImage(frame, ax::ui::Widget::TextureResType::PLIST);
    return true;
}

bool scrollContentBy(ax::ui::ScrollView* view, float amount, ax::ui::Slider* slider)
{
    if (view == nullptr)
        return false;
    const float viewHeight = view->getContentSize().height;
    const float innerHeight = view->getInnerContainerSize().height;
    // Besides ending the call when all the content is visible, this keeps the divisor below from
    // being zero.
    if (!(viewHeight < innerHeight))
        return false;
    // The content's y runs from V - I (top shown) to 0 (bottom shown).
    float position = std::max(view->getInnerContainerPosition().y + amount, viewHeight - innerHeight);
    if (position > 0.0f)
        position = 0.0f;
    // Turns the position into 0 at the top and 100 at the bottom. With a view of 300 and content
    // of 500, y runs from -200 to 0; moving from -200 by 50 gives -150, and 100 + 100 * 150 / -200
    // = 25.
    const float percent = 100.0f + 100.0f * -position / (viewHeight - innerHeight);
    view->jumpToPercentVertical(percent);
    // The slider takes whole percents, so the fraction is dropped: 33.3 shows as 33 while the view
    // itself jumps to the exact value.
    if (slider != nullptr)
        slider->setPercent(static_cast<int32_t>(percent));
    return true;
}

bool scrollOnMouseWheel(ax::ui::Widget* widget, const ax::Vec2& point, float amount)
{
    // Without a slider only the content moves.
    return scrollOnMouseWheelWithSlider(widget, nullptr, point, amount);
}

bool scrollOnMouseWheelWithSlider(ax::ui::Widget* widget, ax::ui::Slider* slider, const ax::Vec2& point, float amount)
{
    if (amount == 0.0f || widget == nullptr || widget->getParent() == nullptr)
        return false;
    const ax::Node* parent = widget->getParent();
    // The boundaries are in the parent's coordinates, so it is the parent that converts them to
    // the world space of the pointer. World y grows upwards, which is why the top is the larger y
    // in the test below; points on the edges count as inside.
    const ax::Vec2 topLeft = parent->convertToWorldSpace({widget->getLeftBoundary(), widget->getTopBoundary()});
    const ax::Vec2 bottomRight = parent->convertToWorldSpace({widget->getRightBoundary(), widget->getBottomBoundary()});
    if (point.x < topLeft.x || point.x > bottomRight.x || point.y < bottomRight.y || point.y > topLeft.y)
        return false;
    // A list view is a scroll view; anything else does not scroll.
    return scrollContentBy(dynamic_cast<ax::ui::ScrollView*>(widget), amount, slider);
}

bool isPointOverNode(const ax::Node* node, const ax::Vec2& point)
{
    if (node == nullptr)
        return false;
    // The content size, its lower-left corner at the node's anchor point in world coordinates.
    const ax::Size& size = node->getContentSize();
    const ax::Vec2 anchor = node->getAnchorPoint();
    const ax::Vec2 corner = node->convertToWorldSpace(ax::Vec2(anchor.x * size.width, anchor.y * size.height));
    return point.x >= corner.x && point.x <= corner.x + size.width && point.y >= corner.y &&
        point.y <= corner.y + size.height;
}

void applyChildLayouts(ax::Node* node)
{
    if (node == nullptr)
        return;
    for (ax::Node* child : node->getChildren()) {
        if (dynamic_cast<ax::ui::Widget*>(child) == nullptr)
            continue;
        // A child without the component yields null from the lookup, the cast passes that null on,
        // and the child is skipped.
        if (auto* layout = dynamic_cast<ax::ui::LayoutComponent*>(child->getComponent(ax::ui::LayoutComponent::COMPONENT_NAME)))
            layout->applyLayout();
    }
}

void shrinkBackgroundCapInsets(ax::ui::Layout* layout)
{
    if (layout == nullptr)
        return;
    const ax::Rect insets = layout->getBackGroundImageCapInsets();
    // Cap insets mark the part of a nine-slice image that stretches, so only a 2 x 2 patch
    // starting at the old origin is stretched afterwards.
    layout->setBackGroundImageCapInsets(ax::Rect(insets.origin.x, insets.origin.y, 2.0f, 2.0f));
}

void setTextWithinParent(ax::ui::Text* label, std::string_view text)
{
    if (label == nullptr)
        return;
    // True for the second and later bytes of a UTF-8 character, which have the form 10xxxxxx.
    // Cutting in front of such a byte would split a character.
    const auto continues = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    // No line holds more than a few hundred characters: a longer text is not laid out whole.
    constexpr size_t kLongestLine = 512;
    // The limit counts bytes. If a three-byte character starts at byte 511, byte 512 is a
    // continuation, so the cut steps back to 511 and leaves that character out whole.
    size_t length = std::min(text.size(), kLongestLine);
    while (length > 0 && length < text.size() && continues(text[length]))
        --length;
    std::string line(text.substr(0, length));
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    // The widest text that stays inside the parent from where the label stands, and inside the
    // label's own box where it has one (a longer line there would wrap).
    const float parentWidth = label->getParent() != nullptr ? label->getParent()->getContentSize().width : 0.0f;
    // The anchor tells how the text spreads from x: a share equal to the anchor lies to the left
    // and the rest to the right, so each side sets its own limit on the width.
    const float x = label->getPositionX();
    const float anchor = label->getAnchorPoint().x;
    float width = std::numeric_limits<float>::max();
    if (label->isIgnoringSize())
        label->setTextAreaSize(ax::Size(0.0f, 0.0f));
    else if (label->getContentSize().width > 0.0f)
        width = label->getContentSize().width;
    // With x = 100, anchor 0.5 and a parent 300 wide, the left side allows 100 / 0.5 = 200 and the
    // right side 200 / 0.5 = 400, so 200 wins. An anchor of 0 or 1 has nothing on one side, and
    // skipping that side avoids a division by zero.
    if (anchor > 0.0f)
        width = std::min(width, x / anchor);
    if (anchor < 1.0f)
        width = std::min(width, (parentWidth - x) / (1.0f - anchor));
    // The text is tried uncut first and stays as set here when it fits, or when there is no parent
    // width to measure against.
    label->setString(length < text.size() ? line + "..." : line);
    if (parentWidth <= 0.0f || label->getAutoRenderSize().width <= width)
        return;
    // The most characters that fit before the "...".
    std::vector<size_t> starts;
    // Byte offsets at which characters begin, so the search below counts characters and can never
    // cut inside one.
    for (size_t i = 0; i < line.size(); ++i)
        if (!continues(line[i]))
            starts.push_back(i);
    const auto prefix = [&](size_t characters) {
        return line.substr(0, characters < starts.size() ? starts[characters] : line.size()) + "...";
    };
    size_t low = 0;
    size_t high = starts.size();
    // Binary search in which low is the longest length known to fit. The middle is rounded up,
    // since with high = low + 1 a rounded-down middle would equal low and the loop would not end.
    // If 6 of 10 characters fit, it tries 5, 8, 6 and 7 and ends at 6.
    while (low < high) {
        const size_t middle = low + (high - low + 1) / 2;
        label->setString(prefix(middle));
        if (label->getAutoRenderSize().width <= width)
            low = middle;
        else
            high = middle - 1;
    }
    // The last length tried may have been too wide, so the best one is set again. When not even
    // one character fits, low is 0 and the label shows just "...".
    label->setString(prefix(low));
}

void drawTextBackdrop(const ax::Node* label, ax::DrawNode* drawNode)
{
    if (label == nullptr || drawNode == nullptr)
        return;
    const ax::Vec2& position = label->getPosition();
    const ax::Size& size = label->getContentSize();
    // One unit of margin for each 30 of height or part of it: a height of 24 gives 1, a height of
    // 40 gives 2.
    const float margin = std::ceil(size.height / 30.0f);
    const float height = size.height + 2.0f * margin;
    const float half = std::floor(height / 2.0f);
    // The rectangle starts at the label's x and is centred on its y, which suits a label anchored
    // at the middle of its left side. The coordinates are those of the label's parent, so the draw
    // node must share that space. An odd height puts the extra unit on top: a height of 25 becomes
    // 27, reaching 13 below and 14 above.
    drawNode->drawSolidRect({position.x - margin, position.y - half},
        {position.x + size.width + margin, position.y + height - half}, ax::Color4F(0.0f, 0.0f, 0.0f, 0.5f));
}

} // namespace menuui
