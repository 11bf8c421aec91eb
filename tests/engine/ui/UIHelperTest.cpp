// The shared helpers: action-tag search order, UTF-8 substrings and cap-inset clamping.
#include <gtest/gtest.h>

#include "base/AutoreleasePool.h"
#include "base/PoolManager.h"
#include "ui/UIHelper.h"
#include "ui/Widget.h"

namespace ax::ui::testing {
namespace {

TEST(UIHelperTest, ClampCapInsets) {
    struct Case {
        Rect insets;
        Size texture;
        Rect expected;
    };
    // The axes are judged apart, by inset size against texture size. A width of 40 over 30 becomes
    // x = 30 / 2 = 15 and width 1, with y and height untouched. An equal size passes, an origin
    // outside the texture is kept, and a texture width of 0 gives 0 for both x and width.
    const Case cases[] = {
        {Rect(2, 2, 40, 10), Size(30, 20), Rect(15, 2, 1, 10)},
        {Rect(2, 2, 10, 30), Size(30, 20), Rect(2, 10, 10, 1)},
        {Rect(2, 2, 10, 10), Size(30, 20), Rect(2, 2, 10, 10)},
        {Rect(50, 60, 10, 10), Size(30, 20), Rect(50, 60, 10, 10)},
        {Rect(2, 2, 40, 10), Size(0, 20), Rect(0, 2, 0, 10)},
        {Rect(2, 2, 30, 20), Size(30, 20), Rect(2, 2, 30, 20)},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(clampCapInsets(c.insets, c.texture).equals(c.expected))
            << c.insets.origin.x << "," << c.insets.size.width;
    }
}

TEST(UIHelperTest, Utf8Substring) {
    // The literal is split because a hex escape would otherwise take the following "b" as another
    // digit. The text is 4 characters in 5 bytes.
    const std::string text = "a\xc3\xa9" "bc";  // a é b c
    struct Case {
        size_t start, length;
        std::string expected;
    };
    // Start and length count characters, not bytes: {1, 2} yields three bytes. A start at or past
    // the end gives an empty string, and a length of 99 is cut to what is left.
    const Case cases[] = {
        {1, 2, "\xc3\xa9" "b"}, {0, 4, text}, {4, 1, ""}, {5, 1, ""}, {2, 99, "bc"}, {0, 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8Substring(text, c.start, c.length), c.expected) << c.start << "+" << c.length;
    }
    // The byte 0xff cannot occur in UTF-8; the result is empty, not the valid "a" before it.
    EXPECT_EQ(utf8Substring("a\xff" "b", 0, 2), "");
}

TEST(UIHelperTest, FindWidgetByActionTagSearchesWidgetsOnlyParentFirst) {
    Widget* root = Widget::create();
    Widget* first = Widget::create();
    Widget* deep = Widget::create();
    Widget* second = Widget::create();
    Node* plain = Node::create();
    Widget* hidden = Widget::create();
    root->addChild(first);
    first->addChild(deep);
    root->addChild(second);
    root->addChild(plain);
    plain->addChild(hidden);
    deep->setActionTag(7);
    second->setActionTag(7);
    hidden->setActionTag(9);
    // The search finishes the branch under first before it turns to second, so deep wins although
    // it lies a level lower.
    EXPECT_EQ(findWidgetByActionTag(root, 7), deep);
    EXPECT_EQ(findWidgetByActionTag(root, 9), nullptr);
    EXPECT_EQ(findWidgetByActionTag(root, 0), root);
    EXPECT_EQ(findWidgetByActionTag(nullptr, 0), nullptr);
    // No scene or director holds these nodes, so clearing the pool is what frees the tree.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
}  // namespace ax::ui::testing
