// ax::LayerGradient: a two-colour gradient rectangle.
//
// The gradient runs from the start colour (the node's own colour) and start opacity to the end
// colour and end opacity, in the direction of a vector; with compressed interpolation the end
// colours reach the corners. The node's displayed opacity scales both ends.
#pragma once

#include "2d/LayerColor.h"
#include "base/Color3B.h"
#include "base/Vec2.h"

namespace ax {

class LayerGradient : public LayerColor {
public:
    // Black to black, both opaque, along (0, -1), compressed; the window's size; autoreleased.
    static LayerGradient* create();

    ~LayerGradient() override;

    // "<LayerGradient | Tag = <tag>>"
    std::string description() const override;
    bool init() override;
    // Writes the gradient's colours into the four corners.
    void updateColor() override;

    // The start colour is the node colour.
    void setStartColor(const Color3B& color) { setColor(color); }
    const Color3B& getStartColor() const { return _realColor; }
    void setEndColor(const Color3B& color);
    const Color3B& getEndColor() const { return _endColor; }
    void setStartOpacity(uint8_t opacity);
    uint8_t getStartOpacity() const { return _startOpacity; }
    void setEndOpacity(uint8_t opacity);
    uint8_t getEndOpacity() const { return _endOpacity; }
    // Direction from start to end; only its direction counts. (0, 0) keeps the colours.
    void setVector(const Vec2& alongVector);
    const Vec2& getVector() const { return _alongVector; }
    void setCompressedInterpolation(bool compressed);
    bool isCompressedInterpolation() const { return _compressedInterpolation; }

protected:
    LayerGradient();

    Color3B _endColor = Color3B::BLACK;
    uint8_t _startOpacity = 255;
    uint8_t _endOpacity = 255;
    Vec2 _alongVector{0.0f, -1.0f};
    bool _compressedInterpolation = true;
};

}  // namespace ax
