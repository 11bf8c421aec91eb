#include "2d/Sprite.h"

#include <fmt/format.h>

#include "2d/SpriteFrame.h"
#include "base/Autoreleased.h"
#include "base/Director.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/TrianglesCommand.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/ProgramState.h"
#include "renderer/backend/Texture.h"
#include "renderer/backend/VertexLayout.h"

namespace ax {

struct Sprite::DrawState {
    DrawState()
        : programState(new backend::ProgramState(backend::Program::getBuiltinProgram(backend::POSITION_TEXTURE_COLOR))) {
        command.getPipelineDescriptor().programState = programState;
    }
    ~DrawState() { programState->release(); }
    DrawState(const DrawState&) = delete;
    DrawState& operator=(const DrawState&) = delete;

    backend::ProgramState* programState;
    QuadCommand command;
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

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* sprite = new Sprite();
    return detail::autoreleaseIf(sprite, texture != nullptr && sprite->initWithTexture(texture));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame) {
    auto* sprite = new Sprite();
    const bool initialised = spriteFrame != nullptr && sprite->init();
    if (initialised) {
        sprite->setSpriteFrame(spriteFrame);
    }
    return detail::autoreleaseIf(sprite, initialised);
}

std::string Sprite::description() const {
    return fmt::format("<Sprite | Tag = {}>", _tag);
}

bool Sprite::init() {
    Node::init();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _quad = SpriteQuad{};
    const Color4B white = Color4B::WHITE;
    _quad.tl.color = _quad.bl.color = _quad.tr.color = _quad.br.color = white;
    // Vertex colours are not premultiplied; a texture may change this.
    _blendFunc = BlendFunc{backend::BlendFactor::SRC_ALPHA, backend::BlendFactor::ONE_MINUS_SRC_ALPHA};
    setTextureRect(Rect::ZERO, false, Size::ZERO);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    init();
    setTexture(texture);
    setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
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
    _blendFunc = texture != nullptr && !texture->hasPremultipliedAlpha()
                     ? BlendFunc{backend::BlendFactor::SRC_ALPHA, backend::BlendFactor::ONE_MINUS_SRC_ALPHA}
                     : BlendFunc{backend::BlendFactor::ONE, backend::BlendFactor::ONE_MINUS_SRC_ALPHA};
    setTextureCoords(_rect, _rectRotated);
}

void Sprite::setSpriteFrame(SpriteFrame* spriteFrame) {
    if (spriteFrame == nullptr) {
        return;
    }
    if (spriteFrame != _spriteFrame) {
        spriteFrame->retain();
        if (_spriteFrame != nullptr) {
            _spriteFrame->release();
        }
        _spriteFrame = spriteFrame;
    }
    _unflippedOffsetPositionFromCenter = spriteFrame->getOffset();
    setTexture(spriteFrame->getTexture());
    setTextureRect(spriteFrame->getRect(), spriteFrame->isRotated(), spriteFrame->getOriginalSize());
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    _rect = rect;
    setTextureCoords(rect, rotated);

    // The rectangle sits centred in the untrimmed size, moved by the frame's offset.
    const float x1 = _unflippedOffsetPositionFromCenter.x + (untrimmedSize.width - rect.size.width) / 2.0f;
    const float y1 = _unflippedOffsetPositionFromCenter.y + (untrimmedSize.height - rect.size.height) / 2.0f;
    const float x2 = x1 + rect.size.width;
    const float y2 = y1 + rect.size.height;
    _quad.bl.position = Vec3(x1, y1, 0.0f);
    _quad.br.position = Vec3(x2, y1, 0.0f);
    _quad.tl.position = Vec3(x1, y2, 0.0f);
    _quad.tr.position = Vec3(x2, y2, 0.0f);
    _dirty = true;
}

void Sprite::setTextureCoords(const Rect& rectInPoints, bool rotated) {
    float left = 0.0f;
    float right = 1.0f;
    float top = 0.0f;
    float bottom = 1.0f;
    // Without a texture there is nothing to sample; the coordinates stay at the unit square.
    if (_texture != nullptr && _texture->getPixelsWide() > 0 && _texture->getPixelsHigh() > 0) {
        const float scale = Director::getInstance()->getContentScaleFactor();
        const float wide = static_cast<float>(_texture->getPixelsWide());
        const float high = static_cast<float>(_texture->getPixelsHigh());
        const float x = rectInPoints.origin.x * scale;
        const float y = rectInPoints.origin.y * scale;
        // A rotated picture lies in the texture with its width and height swapped.
        const float w = (rotated ? rectInPoints.size.height : rectInPoints.size.width) * scale;
        const float h = (rotated ? rectInPoints.size.width : rectInPoints.size.height) * scale;
        left = x / wide;
        right = (x + w) / wide;
        top = y / high;
        bottom = (y + h) / high;
    }
    if (rotated) {
        // Turned clockwise in the texture: the picture's left edge runs along the top.
        _quad.bl.texCoords = Vec2(left, top);
        _quad.br.texCoords = Vec2(left, bottom);
        _quad.tl.texCoords = Vec2(right, top);
        _quad.tr.texCoords = Vec2(right, bottom);
    } else {
        _quad.bl.texCoords = Vec2(left, bottom);
        _quad.br.texCoords = Vec2(right, bottom);
        _quad.tl.texCoords = Vec2(left, top);
        _quad.tr.texCoords = Vec2(right, top);
    }
    _dirty = true;
}

void Sprite::updateColor() {
    const Color4B color(_displayedColor, _displayedOpacity);
    _quad.tl.color = color;
    _quad.bl.color = color;
    _quad.tr.color = color;
    _quad.br.color = color;
    // The quad is kept by this sprite alone (no batch node draws it).
    _dirty = true;
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Texture2D* texture = _texture;
    if (texture == nullptr) {
        TextureCache* cache = Director::getInstance()->getTextureCache();
        texture = cache != nullptr ? cache->getWhiteTexture() : nullptr;
    }
    if (renderer == nullptr || texture == nullptr || _rect.size.width <= 0.0f || _rect.size.height <= 0.0f) {
        return;
    }
    if (_drawState == nullptr) {
        _drawState = std::make_unique<DrawState>();
    }
    backend::ProgramState* state = _drawState->programState;
    state->validateSharedVertexLayout(static_cast<uint32_t>(backend::VertexLayoutType::Sprite));
    // The renderer moves the vertices by the model-view on the CPU, so the program gets the
    // projection alone.
    const Mat4& projection = Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    state->setUniform(state->getUniformLocation(backend::Uniform::MVP_MATRIX), projection.m, sizeof(projection.m));
    state->setTexture(texture->getBackendTexture());

    const SpriteVertex* from[] = {&_quad.tl, &_quad.bl, &_quad.tr, &_quad.br};
    V3F_C4B_T2F_Quad& drawn = _drawState->quad;
    V3F_C4B_T2F* to[] = {&drawn.tl, &drawn.bl, &drawn.tr, &drawn.br};
    for (size_t i = 0; i < 4; ++i) {
        to[i]->vertices = from[i]->position;
        to[i]->colors[0] = from[i]->color.r;
        to[i]->colors[1] = from[i]->color.g;
        to[i]->colors[2] = from[i]->color.b;
        to[i]->colors[3] = from[i]->color.a;
        to[i]->texCoords = from[i]->texCoords;
    }
    _drawState->command.init(_globalZOrder, texture, _blendFunc, &drawn, 1, transform, flags);
    renderer->addCommand(&_drawState->command);
}

}  // namespace ax
