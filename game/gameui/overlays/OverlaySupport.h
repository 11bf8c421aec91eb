// What the map overlays share: pools of reusable sprites (shown and spare, last in first out),
// the placing of a hex's art at its height, and the height shader's uniforms, which combine an
// overlay frame with the height mask of a hex that has a lower neighbour.
#pragma once

#include "gameui/common/Forward.h"

#include "base/Vec2.h"
#include "renderer/backend/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gameui {

// Sprites that are hidden and kept for the next use instead of being destroyed.
class SpritePool {
public:
    // The last spare sprite, given `frame` and made visible, or a new one from the frame added to
    // `parent`; null when no sprite can be made. `reused` tells which.
    ax::Sprite* take(ax::SpriteFrame* frame, ax::Node& parent, const art::Frames& frames, bool& reused);
    // Every shown sprite is hidden and becomes spare.
    void hideAll();
    // Keeps a sprite taken from this pool in the shown list.
    void show(ax::Sprite* sprite) { m_shown.push_back(sprite); }
    const std::vector<ax::Sprite*>& shown() const { return m_shown; }
    const std::vector<ax::Sprite*>& spare() const { return m_spare; }

private:
    std::vector<ax::Sprite*> m_shown; // held by their parent
    std::vector<ax::Sprite*> m_spare;
};

// The overlay programs put out straight (not premultiplied) alpha: their sprites blend so.
void useMaskBlending(ax::Sprite& sprite);

// "<prefix><nn>.png" with a two-digit number.
std::string numberedFrameName(const char* prefix, int number);

// Where the overlay programs keep their uniforms, looked up once per program.
struct OverlayUniforms {
    ax::backend::UniformLocation tex1;
    ax::backend::UniformLocation textureScale;
    ax::backend::UniformLocation offset;
    ax::backend::UniformLocation heightScale;
    ax::backend::UniformLocation minimumY;
    ax::backend::UniformLocation heightOpacity;
    ax::backend::UniformLocation flatOpacity;
};

// The height shader's uniforms for `frame` (an overlay frame of `frameTexture`) over the height
// mask `heightFrame` of `heightTexture`, with opacity `opacity` when it is 0 or more.
struct HeightShading {
    ax::Texture2D* heightTexture = nullptr;
    float hillHeight = 0.0f;
    float rowSpacing = 0.0f;
    float heightFactor = 0.0f;
    const OverlayUniforms* uniforms = nullptr;

    void apply(ax::backend::ProgramState& state, ax::SpriteFrame& frame, ax::SpriteFrame& heightFrame,
        float opacity) const;
};

// The shader manager's two overlay programs (retained; null when the driver cannot make them) and
// one program state of the flat program that the owner's flat sprites share.
class OverlayPrograms {
public:
    explicit OverlayPrograms(vdl::utils::ShaderManager& shaders);
    ~OverlayPrograms();
    OverlayPrograms(const OverlayPrograms&) = delete;
    OverlayPrograms& operator=(const OverlayPrograms&) = delete;

    ax::backend::Program* height() const { return m_height; }
    ax::backend::ProgramState* flatState() const { return m_flatState; }
    // A new state of the height program, owned by the caller; null without the program.
    ax::backend::ProgramState* newHeightState() const;
    const OverlayUniforms& uniforms() const { return m_uniforms; }

private:
    ax::backend::Program* m_height = nullptr;
    ax::backend::Program* m_flat = nullptr;
    ax::backend::ProgramState* m_flatState = nullptr;
    OverlayUniforms m_uniforms;
};

// Writes one float at a known location (nothing for a location the program lacks).
void setFloatAt(ax::backend::ProgramState& state, const ax::backend::UniformLocation& location, float value);

// The height texture "core-ingame-alpha-height.png" from the texture cache, retained by the
// caller's release; null when it cannot be loaded.
ax::Texture2D* retainHeightTexture();
inline constexpr const char* kHeightTextureName = "core-ingame-alpha-height.png";

// Writes a float uniform by name when the program has it.
void setFloatUniform(ax::backend::ProgramState& state, const char* name, float value);

} // namespace gameui
