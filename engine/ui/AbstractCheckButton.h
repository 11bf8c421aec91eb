// ax::ui::AbstractCheckButton: the image model check boxes, radio buttons and tab headers
// share: a background always shown, a cross (check mark) shown while selected, a selected
// background shown while pressed, and disabled variants of the background and the cross. The
// background is scaled to fill the content size and the cross drawn at the same scales.
// Selection changes are reported through the event callback: 0 selected, 1 unselected.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "ui/Widget.h"

namespace ax {
class Sprite;
}

namespace ax::ui {

class AbstractCheckButton : public Widget {
public:
    enum Image : int { BACKGROUND = 0, SELECTED_BACKGROUND = 1, CROSS = 2, DISABLED_BACKGROUND = 3, DISABLED_CROSS = 4 };

    ~AbstractCheckButton() override;

    bool init() override;
    virtual bool initWithImages(std::string_view background, std::string_view backgroundSelected,
                                std::string_view cross, std::string_view backgroundDisabled,
                                std::string_view frontCrossDisabled, TextureResType type = TextureResType::LOCAL);

    void loadImages(std::string_view background, std::string_view backgroundSelected, std::string_view cross,
                    std::string_view backgroundDisabled, std::string_view frontCrossDisabled,
                    TextureResType type = TextureResType::LOCAL);
    // Always loads, also an empty name; the content size follows it.
    void loadBackgroundImage(std::string_view name, TextureResType type = TextureResType::LOCAL);
    // Always loads, also an empty name.
    void loadCrossImage(std::string_view name, TextureResType type = TextureResType::LOCAL);
    // An empty name only marks the image as not loaded.
    void loadSelectedBackgroundImage(std::string_view name, TextureResType type = TextureResType::LOCAL);
    void loadDisabledBackgroundImage(std::string_view name, TextureResType type = TextureResType::LOCAL);
    void loadDisabledCrossImage(std::string_view name, TextureResType type = TextureResType::LOCAL);

    // Shows or hides the cross; fires no event.
    void setSelected(bool selected);
    bool isSelected() const { return _isSelected; }

    Sprite* getRenderer(Image image) const { return _renderers[image]; }
    const std::string& getImageName(Image image) const { return _names[image]; }
    float getZoomScale() const { return _zoomScale; }
    // The scales that make the background fill the content size.
    Vec2 getBackgroundScale() const { return Vec2(_backgroundScaleX, _backgroundScaleY); }

    Node* getRendererNode() override;
    Size getRendererSize() const override;

    // Fit one image to the content size now.
    void fitImage(Image image);
    void fitSelectedBackgroundImage() { fitImage(SELECTED_BACKGROUND); }
    void fitCrossImage() { fitImage(CROSS); }
    void fitDisabledBackgroundImage() { fitImage(DISABLED_BACKGROUND); }
    void fitDisabledCrossImage() { fitImage(DISABLED_CROSS); }

protected:
    AbstractCheckButton();

    virtual void dispatchSelectChangedEvent(bool selected) = 0;
    void createRenderers() override;
    void showNormalState() override;
    void showPressedState() override;
    void showDisabledState() override;
    void updateRenderers() override;
    void onSizeChanged() override;
    void copyOwnProperties(Widget* model) override;

    // Adds the five sprites as protected children at the local z.
    void addRenderers(int32_t localZOrder);
    void loadInto(Image image, std::string_view name, TextureResType type);
    void setRendererScales(float x, float y);

    std::array<Sprite*, 5> _renderers{};
    bool _isSelected = true;
    bool _isBackgroundSelectedTextureLoaded = false;
    bool _isBackgroundDisabledTextureLoaded = false;
    bool _isFrontCrossDisabledTextureLoaded = false;
    std::array<TextureResType, 5> _types{};
    float _zoomScale = 0.1f;
    float _backgroundScaleX = 1.0f;
    float _backgroundScaleY = 1.0f;
    std::array<bool, 5> _needsFitting{true, true, true, true, true};
    std::array<std::string, 5> _names;
};

}  // namespace ax::ui
