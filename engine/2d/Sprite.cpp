/*
 * Shows a texture, or a rectangle of one, as a quad, a nine-cell stretched grid or a polygon mesh,
 * or writes its quad into a batch node's atlas; _renderMode decides which. Setters feed three
 * steps: setTextureCoords turns the rectangle into texture coordinates, updatePoly places the
 * vertices in node space, and writeColors tints them. These steps set _dirty, which makes draw
 * refresh the quad it hands to the renderer. The sprite holds a reference to its texture and its
 * sprite frame, and init resets the state, so it has to run before any of the setters.
 */
#include "2d/Sprite.h"

#include <algorithm>

#include <fmt/format.h>

#include "2d/DrawProgram.h"
#include "2d/SpriteBatchNode.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/Autoreleased.h"
#include "base/Director.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "renderer/TrianglesCommand.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/ProgramState.h"
#include "renderer/backend/Texture.h"
#include "renderer/backend/VertexLayout.h"

namespace ax {

namespace sprite_cpp {

// The slice grid: four columns and four rows of vertices, three by three cells.
constexpr int kGridSide = 4;
// Two triangles a cell, counter-clockwise from the cell's bottom-left.
constexpr uint16_t kCellTriangles[6] = {0, 1, kGridSide + 1, 0, kGridSide + 1, kGridSide};

// SpriteVertex keeps its colour as a Color4B, the renderer's vertex as four bytes in r, g, b, a
// order, so the fields are copied one by one.
V3F_C4B_T2F toRendererVertex(const SpriteVertex& vertex) {
    V3F_C4B_T2F out;
    out.vertices = vertex.position;
    out.colors[0] = vertex.color.r;
    out.colors[1] = vertex.color.g;
    out.colors[2] = vertex.color.b;
    out.colors[3] = vertex.color.a;
    out.texCoords = vertex.texCoords;
    return out;
}

// Three positions that split [start, end] into a left border of `first`, a centre and a right
// border of `last`; borders wider than the span shrink in proportion.
void splitSpan(float start, float end, float first, float last, float* out) {
    const float span = end - start;
    const float borders = first + last;
    // With a span of 20 and borders of 15 and 25, the scale is 0.5 and the borders become 7.5 and
    // 12.5, which leaves the centre no width. A negative span gives scale 0, so both borders
    // vanish. The test for borders above zero keeps the division away from 0.
    if (borders > span && borders > 0.0f) {
        const float scale = std::max(span, 0.0f) / borders;
        first *= scale;
        last *= scale;
    }
    out[0] = start;
    out[1] = start + first;
    out[2] = end - last;
    out[3] = end;
}

}  // namespace sprite_cpp

// What draw passes to the renderer by address. The commands are queued by pointer and the quad
// command reads `quad` later, so they have to outlive the call to draw. It is made at the first
// draw that needs it, so a sprite drawn by a batch node does without one.
struct Sprite::DrawState {
    DrawProgramBinding binding;
    QuadCommand quadCommand;
    TrianglesCommand trianglesCommand;
    V3F_C4B_T2F_Quad quad;
};

Sprite::Sprite() = default;

Sprite::~Sprite() {
    if (_spriteFrame != nullptr) {
        _spriteFrame->release();
    }
    if (_texture != nullptr) {
        _texture->release();
    }
}

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    return detail::autoreleaseIf(sprite, sprite->init());
}

Sprite* Sprite::create(std::string_view file) {
    auto* sprite = new Sprite();
    return detail::autoreleaseIf(sprite, sprite->initWithFile(file));
}

Sprite* Sprite::create(std::string_view file, const Rect& rect) {
    auto* sprite = new Sprite();
    return detail::autoreleaseIf(sprite, sprite->initWithFile(file, rect));
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* sprite = new Sprite();
    return detail::autoreleaseIf(sprite, sprite->initWithTexture(texture));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    auto* sprite = new Sprite();
    return detail::autoreleaseIf(sprite, sprite->initWithTexture(texture, rect, rotated));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame) {
    auto* sprite = new Sprite();
    return detail::autoreleaseIf(sprite, sprite->initWithSpriteFrame(spriteFrame));
}

Sprite* Sprite::createFromFrameName(std::string_view name) {
    auto* sprite = new Sprite();
    return detail::autoreleaseIf(sprite, sprite->initWithSpriteFrameName(name));
}

std::string Sprite::description() const {
    return fmt::format("<Sprite | Tag = {}>", _tag);
}

bool Sprite::init() {
    Node::init();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // The colours start out white, which leaves the texture's own colours unchanged when they are
    // multiplied.
    _quad = SpriteQuad{};
    const Color4B white = Color4B::WHITE;
    _quad.tl.color = _quad.bl.color = _quad.tr.color = _quad.br.color = white;
    _renderMode = RenderMode::QUAD;
    _centerRectNormalized = Rect(0.0f, 0.0f, 1.0f, 1.0f);
    _stretchEnabled = true;
    _flippedX = _flippedY = false;
    _unflippedOffsetPositionFromCenter = Vec2::ZERO;
    // Vertex colours are not premultiplied; a texture may change this.
    _blendFunc = BlendFunc{backend::BlendFactor::SRC_ALPHA, backend::BlendFactor::ONE_MINUS_SRC_ALPHA};
    // With no untrimmed size the content size is zero too, and draw skips the quad until a
    // rectangle with an area is set.
    setTextureRect(Rect::ZERO, false, Size::ZERO);
    return true;
}

bool Sprite::initWithFile(std::string_view file) {
    if (file.empty()) {
        return false;
    }
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache != nullptr ? cache->addImage(file) : nullptr;
    return initWithTexture(texture);
}

bool Sprite::initWithFile(std::string_view file, const Rect& rect) {
    if (file.empty()) {
        return false;
    }
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache != nullptr ? cache->addImage(file) : nullptr;
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (texture == nullptr) {
        return false;
    }
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (texture == nullptr) {
        return false;
    }
    // init comes first because it resets the blend function and the rectangle; run later, it would
    // undo what setTexture and setTextureRect choose.
    init();
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame) {
    if (spriteFrame == nullptr) {
        return false;
    }
    init();
    setSpriteFrame(spriteFrame);
    return true;
}

bool Sprite::initWithSpriteFrameName(std::string_view name) {
    // A name the cache does not know is expected to come back as null, which initWithSpriteFrame
    // turns into false.
    return !name.empty() && initWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

void Sprite::setTexture(Texture2D* texture) {
    // Setting the same texture again changes nothing, so a blend function chosen since then is
    // kept.
    if (texture == _texture) {
        return;
    }
    if (texture != nullptr) {
        texture->retain();
    }
    if (_texture != nullptr) {
        _texture->release();
    }
    _texture = texture;
    // A premultiplied texture already has its colour scaled by alpha, so the source factor is ONE.
    // The vertex colour must then be scaled by the opacity as well, which _opacityModifyRGB
    // switches on for writeColors.
    const bool premultiplied = texture != nullptr && texture->hasPremultipliedAlpha();
    _blendFunc = premultiplied ? BlendFunc{backend::BlendFactor::ONE, backend::BlendFactor::ONE_MINUS_SRC_ALPHA}
                               : BlendFunc{backend::BlendFactor::SRC_ALPHA, backend::BlendFactor::ONE_MINUS_SRC_ALPHA};
    _opacityModifyRGB = premultiplied;
    // Coordinates are fractions of the texture's pixel size, so the same rectangle gives other
    // values on another texture. The colours follow because the premultiply flag may have changed.
    setTextureCoords(_rect, _rectRotated);
    updateColor();
}

void Sprite::setTexture(std::string_view file) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache != nullptr && !file.empty() ? cache->addImage(file) : nullptr;
    // If the picture cannot be loaded, the present texture and rectangle stay.
    if (texture == nullptr) {
        return;
    }
    setTexture(texture);
    setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
}

void Sprite::setSpriteFrame(SpriteFrame* spriteFrame) {
    if (spriteFrame == nullptr) {
        return;
    }
    // The new frame is retained before the old one is released. Setting the same frame again skips
    // this exchange but still applies its offset, texture and rectangle below.
    if (spriteFrame != _spriteFrame) {
        spriteFrame->retain();
        if (_spriteFrame != nullptr) {
            _spriteFrame->release();
        }
        _spriteFrame = spriteFrame;
    }
    // The offset must be stored before setTextureRect, whose call to updatePoly reads it.
    _unflippedOffsetPositionFromCenter = spriteFrame->getOffset();
    setTexture(spriteFrame->getTexture());
    setTextureRect(spriteFrame->getRect(), spriteFrame->isRotated(), spriteFrame->getOriginalSize());
    if (spriteFrame->hasAnchorPoint()) {
        setAnchorPoint(spriteFrame->getAnchorPoint());
    }
}

void Sprite::setSpriteFrameByName(std::string_view name) {
    if (name.empty()) {
        return;
    }
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

SpriteFrame* Sprite::getSpriteFrame() const {
    if (_spriteFrame != nullptr) {
        return _spriteFrame;
    }
    if (_texture == nullptr) {
        return nullptr;
    }
    // Without a frame of its own, the sprite describes its present texture, rectangle and trim as
    // one.
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffsetPositionFromCenter,
                                          _originalContentSize);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rectRotated = rotated;
    _rect = rect;
    // Stored before updatePoly runs, which measures the stretch against this size. As the content
    // size is set to the same value, the picture starts out unstretched.
    _originalContentSize = untrimmedSize;
    setTextureCoords(rect, rotated);
    // Sets the content size and rebuilds the geometry.
    Node::setContentSize(untrimmedSize);
    updatePoly();
}

void Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    // _originalContentSize is left alone, so the ratio of content to untrimmed size gives the
    // stretch.
    updatePoly();
}

void Sprite::setTextureCoords(const Rect& rectInPoints, bool rotated) {
    _texLeft = 0.0f;
    _texRight = 1.0f;
    _texTop = 0.0f;
    _texBottom = 1.0f;
    // Without a texture there is nothing to sample; the coordinates stay at the unit square.
    if (_texture != nullptr && _texture->getPixelsWide() > 0 && _texture->getPixelsHigh() > 0) {
        // The rectangle is in points and the texture is measured in pixels, so the content scale
        // factor converts between them. At scale 2, a rectangle at x 10 with width 30 in a texture
        // 200 pixels wide gives 20 / 200 = 0.1 for the left and 80 / 200 = 0.4 for the right.
        const float scale = Director::getInstance()->getContentScaleFactor();
        const float wide = static_cast<float>(_texture->getPixelsWide());
        const float high = static_cast<float>(_texture->getPixelsHigh());
        const float x = rectInPoints.origin.x * scale;
        const float y = rectInPoints.origin.y * scale;
        // A rotated picture lies in the texture with its width and height swapped.
        const float w = (rotated ? rectInPoints.size.height : rectInPoints.size.width) * scale;
        // A rotated 30 by 10 picture takes up 10 by 30 in the texture.
        const float h = (rotated ? rectInPoints.size.width : rectInPoints.size.height) * scale;
        _texLeft = x / wide;
        _texRight = (x + w) / wide;
        _texTop = y / high;
        _texBottom = (y + h) / high;
    }
    // Corners of the picture as shown (flips mirror the picture, not the quad).
    const float left = _flippedX ? 1.0f : 0.0f;
    const float right = 1.0f - left;
    const float top = _flippedY ? 1.0f : 0.0f;
    const float bottom = 1.0f - top;
    // s and t run over the picture as shown, from its top left corner; texCoordAt deals with the
    // rotation, so flips work the same for rotated pictures.
    _quad.tl.texCoords = texCoordAt(left, top);
    _quad.bl.texCoords = texCoordAt(left, bottom);
    _quad.tr.texCoords = texCoordAt(right, top);
    _quad.br.texCoords = texCoordAt(right, bottom);
    _dirty = true;
}

// Maps a point of the upright picture (s from the left, t from the top, both 0 to 1) into the
// texture region. For a rotated picture (0, 0) lands on the region's top right corner and (1, 0)
// on its bottom right. The quad and the slice grid both go through here.
Vec2 Sprite::texCoordAt(float s, float t) const {
    if (_rectRotated) {
        // Turned clockwise in the texture: the picture's left edge runs along the top.
        return Vec2(_texRight - t * (_texRight - _texLeft), _texTop + s * (_texBottom - _texTop));
    }
    return Vec2(_texLeft + s * (_texRight - _texLeft), _texTop + t * (_texBottom - _texTop));
}

// Places the vertices for the present rectangle, content size, flips and mode. Quad modes write
// the four corners, SLICE9 rebuilds the whole grid, and POLYGON keeps the vertices it was given.
void Sprite::updatePoly() {
    const Size& content = _contentSize;
    const Size& untrimmed = _originalContentSize;
    // The picture's place in its untrimmed size; a flip mirrors the trim offset too.
    const float offsetX = _flippedX ? -_unflippedOffsetPositionFromCenter.x : _unflippedOffsetPositionFromCenter.x;
    const float offsetY = _flippedY ? -_unflippedOffsetPositionFromCenter.y : _unflippedOffsetPositionFromCenter.y;
    // The offset is measured from centre to centre. A picture 60 wide in an untrimmed width of 100
    // with offset 5 spans 5 + 20 = 25 to 85; flipped, it spans -5 + 20 = 15 to 75.
    float x1 = offsetX + (untrimmed.width - _rect.size.width) / 2.0f;
    float y1 = offsetY + (untrimmed.height - _rect.size.height) / 2.0f;
    float x2 = x1 + _rect.size.width;
    float y2 = y1 + _rect.size.height;
    // Stretching scales the trim margins along with the picture: at content width 200 the span 25
    // to 85 becomes 50 to 170. An untrimmed size of zero uses factor 1 to avoid dividing by it.
    // Without stretching the same span moves by (200 - 100) / 2 to 75 to 135.
    if (_stretchEnabled) {
        const float sx = untrimmed.width > 0.0f ? content.width / untrimmed.width : 1.0f;
        const float sy = untrimmed.height > 0.0f ? content.height / untrimmed.height : 1.0f;
        x1 *= sx;
        x2 *= sx;
        y1 *= sy;
        y2 *= sy;
    } else {
        // The picture keeps its size, centred in the content.
        const float dx = (content.width - untrimmed.width) / 2.0f;
        const float dy = (content.height - untrimmed.height) / 2.0f;
        x1 += dx;
        x2 += dx;
        y1 += dy;
        y2 += dy;
    }
    if (_renderMode == RenderMode::QUAD || _renderMode == RenderMode::QUAD_BATCHNODE) {
        _quad.bl.position = Vec3(x1, y1, 0.0f);
        _quad.br.position = Vec3(x2, y1, 0.0f);
        _quad.tl.position = Vec3(x1, y2, 0.0f);
        _quad.tr.position = Vec3(x2, y2, 0.0f);
        _dirty = true;
        return;
    }
    if (_renderMode != RenderMode::SLICE9) {
        return;
    }
    // The corners keep their size in points; the trim margins stay outside the grid.
    _quad.bl.position = Vec3(x1, y1, 0.0f);
    _quad.tr.position = Vec3(x2, y2, 0.0f);
    // The margins are taken from the unstretched layout, since the grid keeps them at their
    // natural size. With the span 25 to 85 of 100, the right margin is 15, so at content width 200
    // the grid runs from 25 to 185.
    const float naturalX1 = offsetX + (untrimmed.width - _rect.size.width) / 2.0f;
    const float naturalY1 = offsetY + (untrimmed.height - _rect.size.height) / 2.0f;
    const float marginRight = untrimmed.width - naturalX1 - _rect.size.width;
    const float marginTop = untrimmed.height - naturalY1 - _rect.size.height;
    const Rect& c = _centerRectNormalized;
    // Left and right borders of the picture, mirrored with it.
    float leftBorder = c.origin.x * _rect.size.width;
    float rightBorder = (1.0f - c.origin.x - c.size.width) * _rect.size.width;
    float topBorder = c.origin.y * _rect.size.height;
    float bottomBorder = (1.0f - c.origin.y - c.size.height) * _rect.size.height;
    // The borders trade places with the picture: borders of 10 on the left and 20 on the right
    // become 20 and 10 when flipped.
    if (_flippedX) {
        std::swap(leftBorder, rightBorder);
    }
    if (_flippedY) {
        std::swap(topBorder, bottomBorder);
    }
    float xs[sprite_cpp::kGridSide];
    float ys[sprite_cpp::kGridSide];
    sprite_cpp::splitSpan(naturalX1, content.width - marginRight, leftBorder, rightBorder, xs);
    // Node y runs upwards, so the bottom border comes first here.
    sprite_cpp::splitSpan(naturalY1, content.height - marginTop, bottomBorder, topBorder, ys);
    // Texture parameters of the grid lines: s from the picture's left, t from its top.
    float ss[sprite_cpp::kGridSide] = {0.0f, c.origin.x, c.origin.x + c.size.width, 1.0f};
    // Row 0 is the bottom row of the grid, so t starts at 1, the bottom of the picture, and falls
    // to 0 at the top.
    float ts[sprite_cpp::kGridSide] = {1.0f, c.origin.y + c.size.height, c.origin.y, 0.0f};
    if (_flippedX) {
        // Mirrored: the grid's first column shows the picture's right edge.
        const float mirrored[sprite_cpp::kGridSide] = {1.0f, c.origin.x + c.size.width, c.origin.x, 0.0f};
        std::copy(mirrored, mirrored + sprite_cpp::kGridSide, ss);
    }
    if (_flippedY) {
        const float mirrored[sprite_cpp::kGridSide] = {0.0f, c.origin.y, c.origin.y + c.size.height, 1.0f};
        std::copy(mirrored, mirrored + sprite_cpp::kGridSide, ts);
    }
    _polyInfo.vertices.resize(sprite_cpp::kGridSide * sprite_cpp::kGridSide);
    // Resizing may have added vertices without a colour, so the grid takes the tint that
    // writeColors last stored in the quad.
    const Color4B color = _quad.bl.color;
    for (int row = 0; row < sprite_cpp::kGridSide; ++row) {
        for (int column = 0; column < sprite_cpp::kGridSide; ++column) {
            V3F_C4B_T2F& vertex = _polyInfo.vertices[static_cast<size_t>(row * sprite_cpp::kGridSide + column)];
            vertex.vertices = Vec3(xs[column], ys[row], 0.0f);
            vertex.colors[0] = color.r;
            vertex.colors[1] = color.g;
            vertex.colors[2] = color.b;
            vertex.colors[3] = color.a;
            vertex.texCoords = texCoordAt(ss[column], ts[row]);
        }
    }
    _polyInfo.indices.clear();
    for (int row = 0; row + 1 < sprite_cpp::kGridSide; ++row) {
        for (int column = 0; column + 1 < sprite_cpp::kGridSide; ++column) {
            // The index of the cell's bottom left vertex. Row 1, column 2 gives 6, and its
            // triangles are 6, 7, 11 and 6, 11, 10. Nine cells make 54 indices.
            const auto base = static_cast<uint16_t>(row * sprite_cpp::kGridSide + column);
            for (uint16_t corner : sprite_cpp::kCellTriangles) {
                _polyInfo.indices.push_back(static_cast<uint16_t>(base + corner));
            }
        }
    }
    _polyInfo.rect = _rect;
    _dirty = true;
}

void Sprite::setFlippedX(bool flipped) {
    // The mirroring of a polygon below is its own inverse, so a repeated call with the same value
    // must stop here or it would flip the mesh back.
    if (_flippedX == flipped) {
        return;
    }
    _flippedX = flipped;
    if (_renderMode == RenderMode::POLYGON) {
        for (V3F_C4B_T2F& vertex : _polyInfo.vertices) {
            // Mirrors the mesh about the middle of the content: at width 100, x 30 becomes 70. The
            // texture coordinates stay with their vertices, so the picture turns with the shape.
            vertex.vertices.x = _contentSize.width - vertex.vertices.x;
        }
        _dirty = true;
        return;
    }
    // The quad and the grid are mirrored through their texture coordinates; updatePoly then
    // mirrors the trim offset and the slice borders.
    setTextureCoords(_rect, _rectRotated);
    updatePoly();
}

void Sprite::setFlippedY(bool flipped) {
    if (_flippedY == flipped) {
        return;
    }
    _flippedY = flipped;
    if (_renderMode == RenderMode::POLYGON) {
        for (V3F_C4B_T2F& vertex : _polyInfo.vertices) {
            vertex.vertices.y = _contentSize.height - vertex.vertices.y;
        }
        _dirty = true;
        return;
    }
    setTextureCoords(_rect, _rectRotated);
    updatePoly();
}

void Sprite::setPolygonInfo(const PolygonInfo& info) {
    // Invalid polygon data leaves the sprite in its present mode.
    if (!info.isValid()) {
        return;
    }
    _polyInfo = info;
    _renderMode = RenderMode::POLYGON;
    // The sprite's own colour and opacity replace the vertex colours that came with the polygon.
    writeColors();
}

void Sprite::setCenterRect(const Rect& rectInPoints) {
    if (_renderMode != RenderMode::QUAD && _renderMode != RenderMode::SLICE9) {
        return;
    }
    const float width = _rect.size.width;
    const float height = _rect.size.height;
    // The rectangle's size is the divisor below, so an empty picture cannot take a centre.
    if (width <= 0.0f || height <= 0.0f) {
        return;
    }
    // For a picture of 60 by 40, a centre at (15, 10) of size 30 by 20 becomes (0.25, 0.25, 0.5,
    // 0.5).
    setCenterRectNormalized(Rect(rectInPoints.origin.x / width, rectInPoints.origin.y / height,
                                 rectInPoints.size.width / width, rectInPoints.size.height / height));
}

void Sprite::setCenterRectNormalized(const Rect& rect) {
    // Polygon and batched sprites have no slice grid, so the call does nothing for them.
    if (_renderMode != RenderMode::QUAD && _renderMode != RenderMode::SLICE9) {
        return;
    }
    // Stretching off keeps the picture whole.
    const Rect wanted = _stretchEnabled ? rect : Rect(0.0f, 0.0f, 1.0f, 1.0f);
    // Clamped into the picture, so the grid never reads outside it.
    const float x = std::clamp(wanted.origin.x, 0.0f, 1.0f);
    const float y = std::clamp(wanted.origin.y, 0.0f, 1.0f);
    // The size is limited to what remains after the origin: an origin of 0.7 with width 0.5 is cut
    // to 0.3.
    const float w = std::clamp(wanted.size.width, 0.0f, 1.0f - x);
    const float h = std::clamp(wanted.size.height, 0.0f, 1.0f - y);
    _centerRectNormalized = Rect(x, y, w, h);
    // A centre that covers the whole picture has no borders, so the sprite goes back to the plain
    // quad and drops the grid.
    const bool plain = _centerRectNormalized.equals(Rect(0.0f, 0.0f, 1.0f, 1.0f));
    _renderMode = plain ? RenderMode::QUAD : RenderMode::SLICE9;
    if (plain) {
        _polyInfo = PolygonInfo{};
    }
    // The mode must be set before this call, as it selects the geometry. The colours come
    // afterwards so that they reach the vertices just built.
    updatePoly();
    writeColors();
}

void Sprite::setStretchEnabled(bool enabled) {
    if (_stretchEnabled == enabled) {
        return;
    }
    // The flag is stored first, since setCenterRectNormalized and updatePoly both read it.
    _stretchEnabled = enabled;
    if (!enabled) {
        setCenterRectNormalized(Rect(0.0f, 0.0f, 1.0f, 1.0f));
    }
    updatePoly();
}

void Sprite::setOpacityModifyRGB(bool value) {
    if (_opacityModifyRGB != value) {
        _opacityModifyRGB = value;
        updateColor();
    }
}

// Writes the displayed colour and opacity to the quad and to any mesh vertices. When
// _opacityModifyRGB is on, each channel is scaled by the opacity: red 200 at opacity 128 becomes
// 200 * 128 / 255 = 100. The division comes last, so the integer arithmetic does not round the
// factor down to 0.
void Sprite::writeColors() {
    Color4B color(_displayedColor, _displayedOpacity);
    if (_opacityModifyRGB) {
        color.r = static_cast<uint8_t>(color.r * _displayedOpacity / 255);
        color.g = static_cast<uint8_t>(color.g * _displayedOpacity / 255);
        color.b = static_cast<uint8_t>(color.b * _displayedOpacity / 255);
    }
    _quad.tl.color = color;
    _quad.bl.color = color;
    _quad.tr.color = color;
    _quad.br.color = color;
    for (V3F_C4B_T2F& vertex : _polyInfo.vertices) {
        vertex.colors[0] = color.r;
        vertex.colors[1] = color.g;
        vertex.colors[2] = color.b;
        vertex.colors[3] = color.a;
    }
    _dirty = true;
}

void Sprite::updateColor() {
    writeColors();
    // A batched sprite's colours live in the atlas, which draw does not touch, so its quad there
    // is rewritten at once.
    if (_renderMode == RenderMode::QUAD_BATCHNODE && _batchNode != nullptr) {
        if (_atlasIndex >= 0 && _textureAtlas != nullptr) {
            updateTransform();
        } else {
            _dirty = true;
        }
    }
}

bool Sprite::setBuiltinProgram(uint32_t programType) {
    if (!Node::setBuiltinProgram(programType)) {
        return false;
    }
    // This needs the base call to have succeeded, as it uses the program state straight away.
    _programState->validateSharedVertexLayout(static_cast<uint32_t>(backend::VertexLayoutType::Sprite));
    return true;
}

// Moves the sprite into a batch or, with null, back to drawing itself. Either way updatePoly runs
// after the mode has changed, because a sliced or polygon sprite may have left its quad's corners
// out of date.
void Sprite::setBatchNode(SpriteBatchNode* batchNode) {
    _batchNode = batchNode;
    if (batchNode == nullptr) {
        _renderMode = RenderMode::QUAD;
        _textureAtlas = nullptr;
        // An index of -1 means that the sprite has no place in an atlas; updateTransform and
        // updateColor test for it.
        _atlasIndex = -1;
        updatePoly();
        return;
    }
    _renderMode = RenderMode::QUAD_BATCHNODE;
    _textureAtlas = batchNode->getTextureAtlas();
    _polyInfo = PolygonInfo{};
    updatePoly();
}

void Sprite::updateTransform() {
    if (_renderMode == RenderMode::QUAD_BATCHNODE && _textureAtlas != nullptr && _atlasIndex >= 0 &&
        static_cast<size_t>(_atlasIndex) < _textureAtlas->getTotalQuads()) {
        // The quad in the batch node's space; a hidden sprite leaves an empty quad.
        V3F_C4B_T2F_Quad quad{};
        if (_visible) {
            // The batch node draws all its quads in its own space, so the corners are carried
            // there on the CPU, through any parents between the sprite and the batch.
            const Mat4 transform = getNodeToParentTransform(_batchNode);
            const SpriteVertex* from[] = {&_quad.tl, &_quad.bl, &_quad.tr, &_quad.br};
            V3F_C4B_T2F* to[] = {&quad.tl, &quad.bl, &quad.tr, &quad.br};
            for (size_t i = 0; i < 4; ++i) {
                *to[i] = sprite_cpp::toRendererVertex(*from[i]);
                transform.transformPoint(&to[i]->vertices);
            }
        }
        // A hidden sprite still writes its all-zero quad, which covers no area, so the old picture
        // disappears while the slot and the indices of other sprites stay as they are.
        _textureAtlas->updateQuad(quad, static_cast<size_t>(_atlasIndex));
        _dirty = false;
    }
    // Runs whether or not a quad was written.
    Node::updateTransform();
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (_renderMode == RenderMode::QUAD_BATCHNODE) {
        // The batch node draws the quad.
        return;
    }
    Texture2D* texture = _texture;
    // The cache's white texture stands in, so a sprite with a rectangle but no texture can still
    // draw.
    if (texture == nullptr) {
        TextureCache* cache = Director::getInstance()->getTextureCache();
        texture = cache != nullptr ? cache->getWhiteTexture() : nullptr;
    }
    if (renderer == nullptr || texture == nullptr) {
        return;
    }
    const bool mesh = _renderMode == RenderMode::POLYGON || _renderMode == RenderMode::SLICE9;
    // A mesh counts as empty when it has no indices, a quad when its rectangle has no area.
    if (mesh ? _polyInfo.indices.empty() : (_rect.size.width <= 0.0f || _rect.size.height <= 0.0f)) {
        return;
    }
    // The program is made at the first draw, unless one was set before. If that fails, this frame
    // is skipped and the next draw tries again.
    if (_programState == nullptr) {
        setBuiltinProgram(backend::POSITION_TEXTURE_COLOR);
        if (_programState == nullptr) {
            return;
        }
    }
    if (_drawState == nullptr) {
        _drawState = std::make_unique<DrawState>();
        // The new state's quad holds no vertices yet, so the copy below has to run even if nothing
        // has changed since.
        _dirty = true;
    }
    backend::ProgramState* state = _programState;
    _drawState->binding.apply(state, texture->getBackendTexture());

    if (mesh) {
        TrianglesCommand& command = _drawState->trianglesCommand;
        command.getPipelineDescriptor().programState = state;
        // The mesh goes to the renderer straight from _polyInfo, without the copy the quad needs,
        // and _dirty stays as it is.
        command.init(_globalZOrder, texture, _blendFunc, _polyInfo.triangles(), transform, flags);
        renderer->addCommand(&command);
        return;
    }
    V3F_C4B_T2F_Quad& drawn = _drawState->quad;
    // The vertices are in node space and `transform` is passed separately, so moving the sprite
    // does not require a new copy.
    if (_dirty) {
        drawn.tl = sprite_cpp::toRendererVertex(_quad.tl);
        drawn.bl = sprite_cpp::toRendererVertex(_quad.bl);
        drawn.tr = sprite_cpp::toRendererVertex(_quad.tr);
        drawn.br = sprite_cpp::toRendererVertex(_quad.br);
        _dirty = false;
    }
    QuadCommand& command = _drawState->quadCommand;
    command.getPipelineDescriptor().programState = state;
    command.init(_globalZOrder, texture, _blendFunc, &drawn, 1, transform, flags);
    renderer->addCommand(&command);
}

}  // namespace ax
