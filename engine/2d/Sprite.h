// ax::Sprite: a node that shows a rectangle of a texture.
//
// The quad keeps four vertices, in the order top-left, bottom-left, top-right, bottom-right,
// each with a position, a 4-byte colour (the displayed colour and opacity) and texture
// coordinates. A sprite made without a texture shows a plain coloured quad (drawn with the
// texture cache's white texture).
//
// Four ways to draw:
//  - quad: the quad, through one quad command that the renderer batches with its neighbours
//    of the same texture, program and blending;
//  - polygon: a triangle mesh given with setPolygonInfo;
//  - slice: a 4 × 4 grid of vertices (18 triangles) whose corners keep their size while the
//    edges and the centre stretch to the content size; the centre rectangle (normalised, x from
//    the left and y from the top of the picture) says where the picture is cut;
//  - batch: the quad is kept in a batch node's texture atlas, which draws all its sprites at once.
//
// With stretching on (the default) the picture is scaled to the content size; setTextureRect
// sets the content size to the untrimmed size, so a sprite shows its picture at its own size
// until its content size is changed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "2d/BlendProtocol.h"
#include "2d/Forward.h"
#include "2d/PolygonInfo.h"
#include "base/Color4B.h"
#include "base/Node.h"
#include "base/Rect.h"
#include "base/Vec3.h"

namespace ax {

// One vertex of a sprite's quad.
struct SpriteVertex {
    Vec3 position;
    Color4B color;
    Vec2 texCoords;
};

// A sprite's quad: top-left, bottom-left, top-right, bottom-right.
struct SpriteQuad {
    SpriteVertex tl;
    SpriteVertex bl;
    SpriteVertex tr;
    SpriteVertex br;
};

class Sprite : public Node, public BlendProtocol {
public:
    enum class RenderMode { QUAD = 0, POLYGON = 1, SLICE9 = 2, QUAD_BATCHNODE = 3 };

    // A sprite without a texture and with a zero rectangle, autoreleased.
    static Sprite* create();
    // The image file through the texture cache, whole or the rectangle (in points); null when
    // it cannot be loaded.
    static Sprite* create(std::string_view file);
    static Sprite* create(std::string_view file, const Rect& rect);
    // The whole texture, or its rectangle; null without one.
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    // The frame's picture; null without a frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    // The frame of that name in the sprite-frame cache; null when the cache has none.
    static Sprite* createFromFrameName(std::string_view name);

    ~Sprite() override;

    // "<Sprite | Tag = <tag>>"
    std::string description() const override;
    // Initialises without a texture and with a zero rectangle; returns true.
    bool init() override;
    bool initWithFile(std::string_view file);
    bool initWithFile(std::string_view file, const Rect& rect);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    // False for a null frame; else the frame's texture and rectangle, and the frame is set.
    bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    bool initWithSpriteFrameName(std::string_view name);

    // Writes the displayed colour and opacity into the vertices (and, in batch mode, the quad
    // into the batch's atlas, or marks the sprite dirty when it has no atlas index yet).
    void updateColor() override;
    // Queues the quad or the mesh (in the node's transform) with the renderer.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void setContentSize(const Size& size) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    // Replaces the program state by a new one for the built-in program (5 plain, 15 grey).
    bool setBuiltinProgram(uint32_t programType) override;

    // Shows the whole texture, or a plain quad for null. A texture with premultiplied alpha
    // blends with (ONE, ONE_MINUS_SRC_ALPHA), any other with (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
    virtual void setTexture(Texture2D* texture);
    // Loads the image through the texture cache and shows all of it; nothing when it fails.
    virtual void setTexture(std::string_view file);
    void setTextureFile(std::string_view file) { setTexture(file); }
    Texture2D* getTexture() const { return _texture; }
    // Shows the frame's picture of its texture, placed in the frame's untrimmed size; the
    // sprite keeps a reference to the frame while it is set. Nothing for null.
    virtual void setSpriteFrame(SpriteFrame* spriteFrame);
    // Nothing for an empty name or one the cache does not hold.
    virtual void setSpriteFrameByName(std::string_view name);
    // The frame set last, or (when none was set) a new frame made from the current texture
    // rectangle, autoreleased.
    SpriteFrame* getSpriteFrame() const;

    // Shows the part `rect` (in points) of the texture (stored turned by 90° clockwise when
    // `rotated`), with `untrimmedSize` as the content size; the quad covers the rectangle
    // centred in that size.
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    void setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    // The untrimmed size given with the rectangle.
    const Size& getUntrimmedSize() const { return _originalContentSize; }
    // The picture's centre offset from the untrimmed size's centre (a trimmed frame's), points.
    const Vec2& getOffsetPosition() const { return _unflippedOffsetPositionFromCenter; }

    // Mirrors the picture when the flag changes.
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    // Draws the mesh instead of the quad (polygon mode); an invalid mesh changes nothing.
    void setPolygonInfo(const PolygonInfo& info);
    const PolygonInfo& getPolygonInfo() const { return _polyInfo; }

    // The centre rectangle in points of the texture rectangle (x from the left, y from the
    // top): slice mode. Nothing outside quad and slice mode.
    void setCenterRect(const Rect& rectInPoints);
    // The same normalised by the texture rectangle's size; (0, 0, 1, 1) is plain quad drawing.
    void setCenterRectNormalized(const Rect& rect);
    const Rect& getCenterRectNormalized() const { return _centerRectNormalized; }
    // Off keeps the picture at its own size and forces the normalised centre (0, 0, 1, 1).
    void setStretchEnabled(bool enabled);
    bool isStretchEnabled() const { return _stretchEnabled; }
    RenderMode getRenderMode() const { return _renderMode; }

    const SpriteQuad& getQuad() const { return _quad; }
    // Set when the quad changed and must be written again where it is kept.
    bool isDirty() const { return _dirty; }
    void setDirty(bool dirty) { _dirty = dirty; }

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // Batch mode: the batch node that draws this sprite (null leaves batch mode), the atlas it
    // writes its quad to and its place there (-1 before it has one).
    void setBatchNode(SpriteBatchNode* batchNode);
    SpriteBatchNode* getBatchNode() const { return _batchNode; }
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* atlas) { _textureAtlas = atlas; }
    ssize_t getAtlasIndex() const { return _atlasIndex; }
    void setAtlasIndex(ssize_t index) { _atlasIndex = index; }
    // The quad in the batch node's space (the node's transform relative to the batch node).
    void updateTransform() override;

protected:
    Sprite();
    // Texture coordinates, positions and mesh from the rectangle, flips, centre and size.
    void updatePoly();
    void setTextureCoords(const Rect& rectInPoints, bool rotated);
    // Texture coordinates of the point (s from the picture's left, t from its top, both 0-1).
    Vec2 texCoordAt(float s, float t) const;
    void writeColors();

    Texture2D* _texture = nullptr;
    mutable SpriteFrame* _spriteFrame = nullptr;
    // The picture's centre offset from the untrimmed size's centre, in points.
    Vec2 _unflippedOffsetPositionFromCenter;
    // The quad command, the vertices it reads and the texture coordinates' rectangle.
    struct DrawState;
    std::unique_ptr<DrawState> _drawState;
    Rect _rect;
    bool _rectRotated = false;
    Size _originalContentSize;
    SpriteQuad _quad;
    PolygonInfo _polyInfo;
    BlendFunc _blendFunc;
    RenderMode _renderMode = RenderMode::QUAD;
    Rect _centerRectNormalized{0.0f, 0.0f, 1.0f, 1.0f};
    bool _stretchEnabled = true;
    bool _flippedX = false;
    bool _flippedY = false;
    bool _opacityModifyRGB = false;
    bool _dirty = false;
    // The texture coordinates' bounds, set with the rectangle.
    float _texLeft = 0.0f;
    float _texRight = 1.0f;
    float _texTop = 0.0f;
    float _texBottom = 1.0f;
    SpriteBatchNode* _batchNode = nullptr;
    TextureAtlas* _textureAtlas = nullptr;
    ssize_t _atlasIndex = -1;
};

}  // namespace ax
