// ax::ui::ImageView: one image, from an image file or a sprite frame, drawn by a nine-slice
// sprite so that it stretches plainly or sliced to the widget's size. Touch stays off unless a
// caller turns it on.
#pragma once

#include <string>
#include <string_view>

#include "2d/BlendProtocol.h"
#include "base/Rect.h"
#include "ui/Widget.h"

namespace ax::ui {

class Scale9Sprite;

class ImageView : public Widget, public BlendProtocol {
public:
    // An empty image view, autoreleased.
    static ImageView* create();
    // An image view showing the image; null when init fails.
    static ImageView* create(std::string_view imageFileName, TextureResType type = TextureResType::LOCAL);
    ~ImageView() override;

    // "ImageView"
    std::string description() const override;
    bool init() override;
    virtual bool initWithImage(std::string_view imageFileName, TextureResType type);

    // An empty name is ignored.
    void loadImage(std::string_view fileName, TextureResType type = TextureResType::LOCAL);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    // Clamped to the image; applied while nine-slicing is on, kept otherwise.
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    void setIgnoreSize(bool ignore) override;

    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;

    Node* getRendererNode() override;
    Size getRendererSize() const override { return _imageTextureSize; }
    Scale9Sprite* getImageRenderer() const { return _imageRenderer; }
    const std::string& getImageFileName() const { return _imageFileName; }
    TextureResType getImageTextureType() const { return _imageTexType; }

protected:
    ImageView();

    void createRenderers() override;
    void onSizeChanged() override;
    void updateRenderers() override;
    Widget* newCloneInstance() override;
    void copyOwnProperties(Widget* model) override;

    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    Rect _capInsets;
    Scale9Sprite* _imageRenderer = nullptr;
    TextureResType _imageTexType = TextureResType::LOCAL;
    Size _imageTextureSize;
    bool _imageRendererNeedsFitting = true;
    std::string _imageFileName;
};

}  // namespace ax::ui
