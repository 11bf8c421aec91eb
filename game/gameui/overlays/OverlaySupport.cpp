/*
 * Gives the map overlays recycled sprites, two shader programs and the uniform values that go with
 * them. A sprite from take is in neither list until the caller passes it to show; hideAll then
 * makes the shown ones spare for later takes. OverlayPrograms looks up the uniform locations once,
 * and HeightShading::apply works from a pointer to such a set. Flat sprites share one state, so a
 * uniform written to it affects them all, whereas newHeightState makes a separate state per call.
 */
#include "gameui/overlays/OverlaySupport.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "art/Frames.h"
#include "base/Director.h"
#include "renderer/BlendFunc.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramState.h"
#include "renderer/backend/Texture.h"
#include "utils/ShaderManager.h"

#include <cmath>
#include <cstdio>

namespace gameui {

ax::Sprite* SpritePool::take(ax::SpriteFrame* frame, ax::Node& parent, const art::Frames& frames, bool& reused)
{
    reused = false;
    if (frame == nullptr)
        return nullptr;
    // A spare sprite is still a child of the node it was first added to, so `parent` plays no part
    // here and one pool should serve one parent. Position, colour and program state stay from the
    // last use; `reused` lets the caller deal with that.
    if (!m_spare.empty()) {
        ax::Sprite* sprite = m_spare.back();
        m_spare.pop_back();
        sprite->setSpriteFrame(frame);
        sprite->setVisible(true);
        reused = true;
        return sprite;
    }
    ax::Sprite* sprite = frames.createSpriteFromFrame(frame);
    if (sprite != nullptr) {
        useMaskBlending(*sprite);
        parent.addChild(sprite);
    }
    return sprite;
}

void useMaskBlending(ax::Sprite& sprite)
{
    // The blend stage multiplies the colour by alpha: white at alpha 0.25 over black gives 0.25.
    sprite.setBlendFunc(ax::BlendFunc{ax::backend::BlendFactor::SRC_ALPHA, ax::backend::BlendFactor::ONE_MINUS_SRC_ALPHA});
}

void SpritePool::hideAll()
{
    for (ax::Sprite* sprite : m_shown) {
        sprite->setVisible(false);
        m_spare.push_back(sprite);
    }
    m_shown.clear();
}

OverlayPrograms::OverlayPrograms(vdl::utils::ShaderManager& shaders)
    : m_height(shaders.getProgram(vdl::utils::ShaderManager::HEIGHT_MASK))
    , m_flat(shaders.getProgram(vdl::utils::ShaderManager::MASK))
{
    if (m_height != nullptr) {
        m_height->retain();
        m_uniforms.tex1 = m_height->getUniformLocation("u_tex1");
        m_uniforms.textureScale = m_height->getUniformLocation("u_heightTextureScale");
        m_uniforms.offset = m_height->getUniformLocation("u_heightOffset");
        m_uniforms.heightScale = m_height->getUniformLocation("u_heightScale");
        m_uniforms.minimumY = m_height->getUniformLocation("u_minimumY");
        m_uniforms.heightOpacity = m_height->getUniformLocation("u_opacity");
    }
    if (m_flat != nullptr) {
        m_flat->retain();
        m_flatState = new ax::backend::ProgramState(m_flat);
        m_uniforms.flatOpacity = m_flat->getUniformLocation("u_opacity");
    }
}

OverlayPrograms::~OverlayPrograms()
{
    if (m_flatState != nullptr)
        m_flatState->release();
    if (m_flat != nullptr)
        m_flat->release();
    if (m_height != nullptr)
        m_height->release();
}

ax::backend::ProgramState* OverlayPrograms::newHeightState() const
{
    return m_height != nullptr ? new ax::backend::ProgramState(m_height) : nullptr;
}

ax::Texture2D* retainHeightTexture()
{
    ax::TextureCache* textures = ax::Director::getInstance()->getTextureCache();
    // addImage returns the cached texture when the image is already loaded; the added reference
    // keeps it alive if the cache lets go of it.
    ax::Texture2D* texture = textures != nullptr ? textures->addImage(kHeightTextureName) : nullptr;
    if (texture != nullptr)
        texture->retain();
    return texture;
}

std::string numberedFrameName(const char* prefix, int number)
{
    char digits[16];
    // Two digits are a minimum: 7 gives "07", while 123 stays "123". Sixteen bytes hold any 32-bit
    // int with its sign and terminator.
    std::snprintf(digits, sizeof digits, "%02d", number);
    return std::string(prefix) + digits + ".png";
}

void setFloatUniform(ax::backend::ProgramState& state, const char* name, float value)
{
    const auto location = state.getUniformLocation(name);
    if (location)
        state.setUniform(location, &value, sizeof value);
}

void setFloatAt(ax::backend::ProgramState& state, const ax::backend::UniformLocation& location, float value)
{
    if (location)
        state.setUniform(location, &value, sizeof value);
}

namespace overlay_support {
void setVec2At(ax::backend::ProgramState& state, const ax::backend::UniformLocation& location, ax::Vec2 value)
{
    if (location) {
        const float data[2] = {value.x, value.y};
        state.setUniform(location, data, sizeof data);
    }
}
} // namespace overlay_support

void HeightShading::apply(ax::backend::ProgramState& state, ax::SpriteFrame& frame, ax::SpriteFrame& heightFrame,
    float opacity) const
{
    using overlay_support::setVec2At;
    const ax::Texture2D* frameTexture = frame.getTexture();
    if (heightTexture == nullptr || frameTexture == nullptr || uniforms == nullptr)
        return;
    const OverlayUniforms& u = *uniforms;
    const ax::Vec2 heightSize{static_cast<float>(heightTexture->getPixelsWide()),
        static_cast<float>(heightTexture->getPixelsHigh())};
    const ax::Vec2 frameSize{static_cast<float>(frameTexture->getPixelsWide()),
        static_cast<float>(frameTexture->getPixelsHigh())};
    // These sizes are divisors below, and leaving here means that no uniform has been written yet.
    if (heightSize.x <= 0.0f || heightSize.y <= 0.0f || frameSize.x <= 0.0f || frameSize.y <= 0.0f)
        return;
    // Slot 1, because slot 0 is for the sprite's own texture.
    if (u.tex1)
        state.setTexture(u.tex1, 1, heightTexture->getBackendTexture());
    setVec2At(state, u.textureScale, {frameSize.x / heightSize.x, frameSize.y / heightSize.y});
    const ax::Rect& h = heightFrame.getRectInPixels();
    const ax::Rect& f = frame.getRectInPixels();
    // Half the size difference centres the overlay frame on the mask: with a mask 120 wide at x =
    // 100 and a frame 80 wide, the matching part of the mask starts at 120.
    setVec2At(state, u.offset,
        {(h.origin.x + (h.size.width - f.size.width) * 0.5f) / heightSize.x - f.origin.x / frameSize.x,
            (h.origin.y + (h.size.height - f.size.height) * 0.5f) / heightSize.y - f.origin.y / frameSize.y});
    // The hill's rise as a share of the frame texture's height: 1 * 100 * 0.5 over 1000 pixels
    // gives 0.05.
    setFloatAt(state, u.heightScale, hillHeight * rowSpacing * heightFactor / frameSize.y);
    setFloatAt(state, u.minimumY, (h.origin.y + 1.0f) / heightSize.y);
    // A negative opacity leaves the value already in the state.
    if (opacity >= 0.0f)
        setFloatAt(state, u.heightOpacity, opacity);
}

} // namespace gameui
