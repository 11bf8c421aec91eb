// A window of widgets drawn headless through the director and compared with the picture in the
// repository (tests/data/ui/widgets.png): a nine-slice button normal, pressed and disabled, a
// grey disabled button, a check box, a radio group, an image view, a tab control and each text
// widget, over a gradient panel that clips a partly hidden image.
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
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/RadioButton.h"
#include "ui/TabControl.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"

namespace ax::ui::testing {
namespace {

// Adds a button to the window and returns it, so that the caller can put it into a state. The four
// buttons share images, insets, size and font; apart from title and place, what differs between
// them in the picture comes from that state.
Button* slicedButton(Layout* window, const std::string& title, float x, float y) {
    Button* button = Button::create(uiData("button-normal.png"), uiData("button-pressed.png"));
    button->setScale9Enabled(true);
    // The middle 36 × 12 stretches to fill the 100 × 36 button, while the borders around it keep
    // their thickness.
    button->setCapInsets(Rect(6, 6, 36, 12));
    button->setContentSize(Size(100, 36));
    button->setTitleFontName("Thonburi");
    button->setTitleText(title);
    button->setTitleFontSize(16.0f);
    button->setPosition(Vec2(x, y));
    window->addChild(button);
    return button;
}

// Builds the complete window before any frame runs. Positions, sizes, colours and strings here are
// all part of the reference picture, so changing one means the picture has to change with it.
Scene* widgetScene() {
    Scene* scene = Scene::create();
    Layout* window = Layout::create();
    window->setContentSize(Size(480, 320));
    window->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
    window->setBackGroundGradientColors(Color3B(30, 40, 70), Color3B(70, 90, 130));
    scene->addChild(window);

    // Centres 110 apart with buttons 100 wide leave gaps of 10 points; this first one covers x
    // from 10 to 110.
    slicedButton(window, "Normal", 60, 290);
    // The highlight stands in for a finger, so the pressed image shows without any touch being fed
    // in.
    slicedButton(window, "Pressed", 170, 290)->setHighlighted(true);
    Button* disabled = slicedButton(window, "Disabled", 280, 290);
    disabled->loadDisabledImage(uiData("button-disabled.png"));
    disabled->setEnabled(false);
    // Unlike the button before it, this one gets no disabled image, so its disabled look has to be
    // made from the normal one.
    Button* grey = slicedButton(window, "Grey", 390, 290);
    grey->setEnabled(false);

    CheckBox* box = CheckBox::create(uiData("check-back.png"), uiData("check-cross.png"));
    box->setSelected(true);
    box->setPosition(Vec2(30, 240));
    window->addChild(box);
    RadioButtonGroup* group = RadioButtonGroup::create();
    window->addChild(group);
    for (int i = 0; i < 3; ++i) {
        RadioButton* radio = RadioButton::create(uiData("check-back.png"), uiData("check-cross.png"));
        // The buttons stand at x = 80, 114 and 148. They are children of the window; the group is
        // told of them separately and decides which one is selected.
        radio->setPosition(Vec2(80.0f + 34.0f * static_cast<float>(i), 240));
        window->addChild(radio);
        group->addRadioButton(radio);
    }
    // Index 1 is the middle button. The selection comes after the loop because the button must
    // already be in the group.
    group->setSelectedButton(1);

    ImageView* image = ImageView::create(uiData("image-64x32.png"));
    image->setScale9Enabled(true);
    // In a 64 × 32 image these insets leave a border of 8 on every side (64 - 8 - 48 = 8, 32 - 8 -
    // 16 = 8). At 128 × 48 the middle part therefore grows from 48 × 16 to 112 × 32.
    image->setCapInsets(Rect(8, 8, 48, 16));
    image->setContentSize(Size(128, 48));
    image->setPosition(Vec2(270, 240));
    window->addChild(image);

    // A panel clipping its image to its rectangle.
    Layout* clip = Layout::create();
    clip->setContentSize(Size(80, 48));
    clip->setPosition(Vec2(380, 216));
    clip->setClippingEnabled(true);
    clip->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    clip->setBackGroundColor(Color3B(240, 240, 240));
    window->addChild(clip);
    ImageView* clipped = ImageView::create(uiData("image-64x32.png"));
    clipped->setScale(2.0f);
    // Doubled to 128 × 64 and centred on (70, 10), the image covers x from 6 to 134 and y from -22
    // to 42 of an 80 × 48 panel. Clipping has to cut it at the right and at the bottom, while the
    // panel's own colour stays visible at the left and top.
    clipped->setPosition(Vec2(70, 10));
    clip->addChild(clipped);

    TabControl* tabs = TabControl::create();
    tabs->setContentSize(Size(220, 120));
    // With the anchor at the corner, the control covers (10, 70) to (230, 190), clear of the row
    // of boxes above.
    tabs->setAnchorPoint(Vec2::ZERO);
    tabs->setPosition(Vec2(10, 70));
    window->addChild(tabs);
    const Color3B fills[] = {Color3B(200, 90, 90), Color3B(90, 170, 90), Color3B(90, 110, 200)};
    for (int i = 0; i < 3; ++i) {
        TabHeader* header = TabHeader::create("Tab " + std::to_string(i + 1), uiData("tab-back.png"), "");
        header->setTitleFontName("Thonburi");
        header->setTitleFontSize(12.0f);
        header->setTitleColor(Color4B(20, 20, 40, 255));
        Layout* page = Layout::create();
        page->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
        page->setBackGroundColor(fills[i]);
        // Inserting at index i appends, so the tabs keep the order of their titles and colours.
        tabs->insertTab(i, header, page);
    }
    // Selecting the second tab brings its green page to the front, so the picture would show it if
    // the selection were ignored and the first page stayed.
    tabs->setSelectTab(1);

    Text* text = Text::createWithText("Vandrel widgets", "Thonburi", 22.0f);
    text->setTextColor(Color4B(255, 240, 200, 255));
    text->setPosition(Vec2(350, 160));
    window->addChild(text);
    TextAtlas* digits = TextAtlas::create();
    // Four digits in cells 16 wide make a text of 64 × 24.
    digits->setProperty("2026", kDigitsMapPath(), 16, 24, "0");
    digits->setPosition(Vec2(310, 110));
    window->addChild(digits);
    TextBMFont* bitmap = TextBMFont::create();
    bitmap->setFntFile(kBitmapFontPath());
    bitmap->setString("Score 42");
    bitmap->setPosition(Vec2(400, 110));
    window->addChild(bitmap);
    return scene;
}

TEST(WidgetPictureTest, TheWidgetWindowMatchesTheReferencePicture) {
    Director* director = Director::getInstance();
    GLViewImpl* view = GLViewImpl::createWithRect("widgets", Rect(0, 0, 480, 320));
    director->setOpenGLView(view);
    director->setProjection(Director::Projection::_2D);
    // The scene is built here, after the view is set, because its widgets load textures and so
    // need a renderer.
    director->runWithScene(widgetScene());
    // The picture is taken from the second frame, after the first has laid out and drawn the new
    // widgets once.
    director->mainLoop(0.016f);
    director->mainLoop(0.016f);
    // This is a reference into the view, so the comparison has to be done before the director is
    // destroyed.
    const Drawable& drawn = static_cast<EAGLView*>(view->getEAGLView())->getDrawable();
    ax::testing::expectMatchesReferencePicture(drawn, uiData("widgets.png"));
    // The director goes first, since its scene still uses the programs and fonts. The caches
    // outlive it in the process, so they are emptied as well and the next test starts without
    // them.
    Director::destroyInstance();
    backend::ProgramManager::destroyInstance();
    FontAtlasCache::purgeCachedData();
    FontFNT::purgeCachedData();
}

}  // namespace
}  // namespace ax::ui::testing
