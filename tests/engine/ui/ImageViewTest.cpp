// Image views: sizes from the image, nine-slicing and ignore size, insets, cloning and images
// that cannot be loaded.
#include "engine/ui/UiData.h"
#include "engine/ui/UiScene.h"
#include "ui/ImageView.h"
#include "ui/Scale9Sprite.h"

namespace ax::ui::testing {
namespace {

using ImageViewTest = UiScene;

TEST_F(ImageViewTest, TheImageGivesTheSize) {
    ImageView* view = ImageView::create();
    // Until an image is loaded there is nothing to take a size from.
    EXPECT_EQ(view->getContentSize(), Size::ZERO);
    view->loadImage(uiData("image-64x32.png"));
    EXPECT_EQ(view->getContentSize(), Size(64, 32));
    view->loadImage("");
    EXPECT_EQ(view->getImageFileName(), uiData("image-64x32.png"));
    EXPECT_EQ(view->getContentSize(), Size(64, 32));

    ImageView* fixed = ImageView::create();
    fixed->setIgnoreSize(false);
    fixed->loadImage(uiData("image-64x32.png"));
    // No size had been set, so the first image's size was taken as the custom size.
    EXPECT_EQ(fixed->getCustomSize(), Size(64, 32));
    fixed->setContentSize(Size(100, 50));
    // This image is 48 x 24, but a size of 100 x 50 is now set and must survive the load.
    fixed->loadImage(uiData("button-normal.png"));
    EXPECT_EQ(fixed->getContentSize(), Size(100, 50));
    scene->addChild(fixed);
    frame();
    EXPECT_EQ(fixed->getImageRenderer()->getContentSize(), Size(100, 50));
    // The renderer is centred in the view: half of 100 x 50 is (50, 25).
    EXPECT_EQ(fixed->getImageRenderer()->getPosition(), Vec2(50, 25));
}

TEST_F(ImageViewTest, NineSliceRefusesIgnoreSizeAndRestoresItAfter) {
    ImageView* view = ImageView::create(uiData("image-64x32.png"));
    EXPECT_TRUE(view->isIgnoringSize());
    view->setScale9Enabled(true);
    EXPECT_FALSE(view->isIgnoringSize());
    // Refused while slicing is on, just as for buttons.
    view->setIgnoreSize(true);
    EXPECT_FALSE(view->isIgnoringSize());
    EXPECT_EQ(view->getImageRenderer()->getRenderingType(), Scale9Sprite::RenderingType::SLICE);
    view->setScale9Enabled(false);
    // Ignoring the size was on before slicing and comes back with the end of it, without another
    // call.
    EXPECT_TRUE(view->isIgnoringSize());
    EXPECT_EQ(view->getImageRenderer()->getRenderingType(), Scale9Sprite::RenderingType::SIMPLE);
}

TEST_F(ImageViewTest, InsetsAreClampedAndAppliedWhileSliced) {
    ImageView* view = ImageView::create(uiData("image-64x32.png"));
    // The image is 64 x 32 and each axis is clamped separately. A width of 100 does not fit, so x
    // becomes 64 / 2 = 32 with width 1; the height of 8 fits, so y 4 and height 8 stay.
    view->setCapInsets(Rect(4, 4, 100, 8));
    EXPECT_TRUE(view->getCapInsets().equals(Rect(32, 4, 1, 8)));
    // The insets were set while the view was not sliced; switching slicing on hands the clamped
    // values to the renderer.
    view->setScale9Enabled(true);
    EXPECT_TRUE(view->getImageRenderer()->getCapInsets().equals(Rect(32, 4, 1, 8)));
}

TEST_F(ImageViewTest, ACloneShowsTheSameImageWithoutItsName) {
    ImageView* model = ImageView::create(uiData("image-64x32.png"));
    model->setScale9Enabled(true);
    // Fits the image (8 + 48 = 56 and 8 + 16 = 24), so clamping does not alter the numbers
    // compared below.
    model->setCapInsets(Rect(8, 8, 48, 16));
    model->setContentSize(Size(128, 64));
    auto* copy = dynamic_cast<ImageView*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_TRUE(copy->getCapInsets().equals(Rect(8, 8, 48, 16)));
    EXPECT_EQ(copy->getContentSize(), Size(128, 64));
    // The picture is compared by texture, which both views share, because the copy has no file
    // name.
    EXPECT_EQ(copy->getImageRenderer()->getTexture(), model->getImageRenderer()->getTexture());
    EXPECT_TRUE(copy->getImageFileName().empty());
    EXPECT_EQ(copy->description(), "ImageView");
}

TEST_F(ImageViewTest, AMissingImageLeavesAnEmptyRenderer) {
    ImageView* view = ImageView::create(uiData("image-64x32.png"));
    ::testing::internal::CaptureStdout();
    // A failed load does not fall back to the picture shown before: the earlier 64 x 32 is gone
    // and the size drops to zero.
    view->loadImage(uiData("gone.png"));
    const std::string logged = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(view->getContentSize(), Size::ZERO);
    EXPECT_TRUE(view->getImageRenderer()->getTextureRect().equals(Rect::ZERO));
    EXPECT_NE(logged.find("can't load image \"" + uiData("gone.png") + "\""), std::string::npos) << logged;
}

}  // namespace
}  // namespace ax::ui::testing
