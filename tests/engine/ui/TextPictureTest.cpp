// A window of the list and text widgets drawn headless and compared with the picture in the
// repository (tests/data/ui/text-widgets.png): a list view of rows with a margin between them,
// a page view on its second page, a rich text with bold, italic, coloured and underlined runs,
// an inline image and a link, wrapped at its width, a text field with text and a self-drawn
// field showing its placeholder and its cursor.
#include <string>

#include "2d/FontAtlasCache.h"
#include "2d/FontFNT.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "engine/renderer/ReferencePicture.h"
#include "engine/ui/UiData.h"
#include "platform/EAGLView.h"
#include "platform/GLViewImpl.h"
#include "renderer/backend/ProgramManager.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/RichText.h"
#include "ui/Text.h"
#include "ui/TextField.h"
#include "ui/TextFieldEx.h"

namespace ax::ui::testing {
namespace textpicturetest {

Layout* row(const Color3B& colour, const std::string& title) {
    Layout* item = Layout::create();
    item->setContentSize(Size(160, 30));
    item->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    item->setBackGroundColor(colour);
    Text* text = Text::createWithText(title, kTrueTypeFontPath(), 14.0f);
    text->setPosition(Vec2(80, 15));
    item->addChild(text);
    return item;
}

Scene* textScene() {
    Scene* scene = Scene::create();
    Layout* window = Layout::create();
    window->setContentSize(Size(480, 320));
    window->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    window->setBackGroundColor(Color3B(28, 34, 48));
    scene->addChild(window);

    ListView* list = ListView::create();
    list->setContentSize(Size(160, 200));
    list->setPosition(Vec2(10, 110));
    list->setItemMargin(6);
    list->setTopPadding(4);
    list->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    list->setBackGroundColor(Color3B(60, 66, 80));
    list->setScrollBarAutoHideEnabled(false);
    for (int i = 0; i < 9; ++i) {
        list->addItem(row(Color3B(static_cast<uint8_t>(90 + 15 * i), 120, static_cast<uint8_t>(200 - 12 * i)),
                          "Brigade " + std::to_string(i + 1)));
    }
    window->addChild(list);

    PageView* pages = PageView::create();
    pages->setContentSize(Size(160, 80));
    pages->setPosition(Vec2(10, 15));
    const Color3B fills[] = {Color3B(170, 60, 60), Color3B(60, 150, 80), Color3B(60, 80, 170)};
    for (int i = 0; i < 3; ++i) {
        Layout* page = Layout::create();
        page->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
        page->setBackGroundColor(fills[i]);
        Text* label = Text::createWithText("Page " + std::to_string(i + 1), kTrueTypeFontPath(), 18.0f);
        label->setPosition(Vec2(80, 40));
        page->addChild(label);
        pages->addPage(page);
    }
    window->addChild(pages);
    // Straight to the second page: a jump, not a scroll.
    pages->jumpToPercentHorizontal(50);

    ValueMap defaults;
    defaults[RichText::KEY_FONT_FACE] = Value(kTrueTypeFontPath());
    defaults[RichText::KEY_FONT_SIZE] = Value(16.0f);
    defaults[RichText::KEY_ANCHOR_TEXT_LINE] = Value(RichText::VALUE_TEXT_LINE_UNDER);
    defaults[RichText::KEY_ANCHOR_FONT_COLOR_STRING] = Value("#66ccff");
    RichText* rich = RichText::createWithXML(
        // A run loses its leading white space, so the spaces between runs are no-break ones.
        "Orders for the&#160;<b>second</b>&#160;corps: <i>hold</i>&#160;the&#160;<font color=\"#ffcc33\">ridge</font>"
        "&#160;<img src=\"" + uiData("check-cross.png") + "\" height=\"18\"/>&#160;until dawn, then see&#160;"
        "<a href=\"https://example.invalid/orders\">the full orders</a>.",
        defaults);
    rich->setIgnoreSize(false);
    rich->setContentSize(Size(270, 10));
    rich->setAnchorPoint(Vec2(0, 1));
    rich->setPosition(Vec2(195, 305));
    window->addChild(rich);

    TextField* field = TextField::create();
    field->setFontName(kTrueTypeFontPath());
    field->setFontSize(18);
    field->setString("Marshal Ney");
    field->setPosition(Vec2(320, 150));
    window->addChild(field);

    TextFieldEx* entry = TextFieldEx::create("Password", kTrueTypeFontPath(), 18);
    entry->setContentSize(Size(200, 28));
    entry->setPosition(Vec2(220, 80));
    entry->setAnchorPoint(Vec2::ZERO);
    window->addChild(entry);
    entry->openIME();
    return scene;
}

TEST(TextPictureTest, TheTextWindowMatchesTheReferencePicture) {
    Director* director = Director::getInstance();
    GLViewImpl* view = GLViewImpl::createWithRect("text", Rect(0, 0, 480, 320));
    director->setOpenGLView(view);
    director->setProjection(Director::Projection::_2D);
    director->runWithScene(textScene());
    // Into the second half second of the cursor's blink (its first half is the hidden one).
    for (int frame = 0; frame < 6; ++frame) {
        director->mainLoop(0.2f);
    }
    const Drawable& drawn = static_cast<EAGLView*>(view->getEAGLView())->getDrawable();
    ax::testing::expectMatchesReferencePicture(drawn, uiData("text-widgets.png"));
    Director::destroyInstance();
    backend::ProgramManager::destroyInstance();
    FontAtlasCache::purgeCachedData();
    FontFNT::purgeCachedData();
}

}  // namespace textpicturetest
}  // namespace ax::ui::testing
