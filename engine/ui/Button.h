// ax::ui::Button: the pressable widget: a normal, a pressed and a disabled image, each drawn by
// its own nine-slice sprite (stretched plainly or sliced), and an optional title.
//
// Looks: with a pressed image the button swaps images when pressed; without one it shows the
// normal image (and title) zoomed by 1.1. Disabled without a disabled image, it shows the
// normal image in grey (when a normal image was loaded). Renderers are fitted to the content
// size before each draw, never scaled. Touches are on from the start.
#pragma once

#include <string>
#include <string_view>

#include "base/Color3B.h"
#include "base/Rect.h"
#include "ui/Widget.h"

namespace ax {
class Label;
}

namespace ax::ui {

class Scale9Sprite;

class Button : public Widget {
public:
    // An empty button, autoreleased.
    static Button* create();
    // A button with its three images; null when init fails.
    static Button* create(std::string_view normalImage, std::string_view pressedImage = "",
                          std::string_view disabledImage = "", TextureResType type = TextureResType::LOCAL);
    ~Button() override;

    // "Button"
    std::string description() const override;
    bool init() override;
    virtual bool initWithImages(std::string_view normalImage, std::string_view pressedImage,
                                std::string_view disabledImage, TextureResType type);

    // --- Images -------------------------------------------------------------------------------------
    void loadImages(std::string_view normal, std::string_view pressed, std::string_view disabled,
                    TextureResType type = TextureResType::LOCAL);
    // An empty name keeps the picture but counts as no image.
    void loadNormalImage(std::string_view name, TextureResType type = TextureResType::LOCAL);
    void loadPressedImage(std::string_view name, TextureResType type = TextureResType::LOCAL);
    void loadDisabledImage(std::string_view name, TextureResType type = TextureResType::LOCAL);
    // Clamped to each image; applied while nine-slicing is on, kept otherwise.
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsetsNormalRenderer() const { return _normal.capInsets; }
    const Rect& getCapInsetsPressedRenderer() const { return _pressed.capInsets; }
    const Rect& getCapInsetsDisabledRenderer() const { return _disabled.capInsets; }
    virtual void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    Scale9Sprite* getRendererNormal() const { return _normal.renderer; }
    Scale9Sprite* getRendererClicked() const { return _pressed.renderer; }
    Scale9Sprite* getRendererDisabled() const { return _disabled.renderer; }
    const std::string& getNormalImageName() const { return _normal.name; }
    bool isNormalImageLoaded() const { return _normal.loaded; }
    bool isPressedImageLoaded() const { return _pressed.loaded; }
    bool isDisabledImageLoaded() const { return _disabled.loaded; }
    float getZoomScale() const { return _zoomScale; }

    // --- Title ----------------------------------------------------------------------------------------
    void setTitleText(std::string_view text);
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    void setTitleFontSize(float size);
    // A name that is no existing file is a system font; a ".fnt" file a bitmap font; any
    // other file a TrueType font.
    void setTitleFontName(std::string_view name);
    std::string getTitleFontName() const;
    // Null until a title operation made it.
    Label* getTitleLabel() const { return _titleRenderer; }

    // --- Sizes ------------------------------------------------------------------------------------------
    virtual Size getNormalTextureSize() const { return _normal.textureSize; }
    // Per axis the larger of the title's and the normal image's size.
    virtual Size getNormalSize() const;
    Size getRendererSize() const override;
    Node* getRendererNode() override;
    void setIgnoreSize(bool ignore) override;

protected:
    Button();

    // One of the three images.
    struct Image {
        Scale9Sprite* renderer = nullptr;
        Rect capInsets;
        Size textureSize;
        bool loaded = false;
        bool needsFitting = true;
        std::string name;
        TextureResType type = TextureResType::LOCAL;
    };

    void createRenderers() override;
    void showNormalState() override;
    void showPressedState() override;
    void showDisabledState() override;
    void updateRenderers() override;
    void onSizeChanged() override;
    Widget* newCloneInstance() override;
    void copyOwnProperties(Widget* model) override;
    virtual void updateTitleLocation();
    virtual void createTitleRenderer();

    // Stores the name and type and loads the image into its renderer (steps common to all three).
    void loadImage(Image& image, std::string_view name, TextureResType type);
    // The normal image's content-size rule.
    void updateContentSizeFromNormal();
    // The content size after a title change.
    void updateSizeAfterTitleChange();
    void applyCapInsets(Image& image, const Rect& capInsets);
    void markRenderersForFitting();

    Image _normal;
    Image _pressed;
    Image _disabled;
    Label* _titleRenderer = nullptr;
    float _zoomScale = 0.1f;
    bool _prevIgnoreSize = true;
    bool _scale9Enabled = false;
};

}  // namespace ax::ui
