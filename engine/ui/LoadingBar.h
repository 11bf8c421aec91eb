// ax::ui::LoadingBar: a fill level from 0 to 100 percent shown by revealing part of one image,
// growing from the left or from the right. Without nine-slice the image is cropped; with it the
// image is stretched to the filled length.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Rect.h"
#include "ui/Widget.h"

namespace ax::ui {

class Scale9Sprite;

class LoadingBar : public Widget {
public:
    enum class Direction : int32_t { LEFT = 0, RIGHT = 1 };

    static LoadingBar* create();
    ~LoadingBar() override;

    std::string description() const override;

    // An empty name does nothing at all.
    void loadImage(std::string_view name, TextureResType type = TextureResType::LOCAL);
    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    // Clamped to 0 … 100.
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }

    void setIgnoreSize(bool ignore) override;
    Node* getRendererNode() override;
    Size getRendererSize() const override { return _barRendererTextureSize; }

    Scale9Sprite* getBarRenderer() const { return _barRenderer; }
    // The length in points that 100 percent covers.
    float getTotalLength() const { return _totalLength; }

protected:
    LoadingBar();

    void onSizeChanged() override;
    void createRenderers() override;
    void updateRenderers() override;
    Widget* newCloneInstance() override;
    void copyOwnProperties(Widget* model) override;

    void setupTexture();
    void applyFill();
    void fitBar();

    Direction _direction = Direction::LEFT;
    float _percent = 100.0f;
    float _totalLength = 0.0f;
    Scale9Sprite* _barRenderer = nullptr;
    TextureResType _renderBarTexType = TextureResType::LOCAL;
    Size _barRendererTextureSize;
    Rect _barTextureRect;
    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    Rect _capInsets;
    bool _barRendererAdaptDirty = true;
    std::string _textureFile;
};

}  // namespace ax::ui
