// The sprite-frame front end through which game views make their sprites: frames by name from the
// sprite-frame cache, every sprite scaled by the art scale. The composition root builds two, one
// for the interface and one for the map. Main thread only.
#pragma once

#include <string_view>

namespace ax {
class Node;
class Sprite;
class SpriteFrame;
class SpriteFrameCache;
}

namespace art {

class Frames {
public:
    // `contentScale` is the director's content scale factor (texture pixels per point as frames
    // are read), `generalScale` the interface scale of the display (the mod's fonts follow it),
    // `artDensity` the texture pixels per point of the art set in use (2 high definition, 1
    // standard). The art scale, contentScale / artDensity, shows every frame at its set's size in
    // points whichever set is loaded and whatever the display's scale, so the map's tiles and
    // sprites always fit the hex spacing.
    Frames(ax::SpriteFrameCache& cache, float contentScale, float generalScale, float artDensity = 1.0f);
    Frames(const Frames&) = delete;
    Frames& operator=(const Frames&) = delete;

    // ---- Scales ----
    // The art scale every sprite made here carries.
    float getScale() const { return m_artScale; }
    float getGeneralScale() const { return m_generalScale; }
    float getContentScale() const { return m_contentScale; }
    // Sets the node's x and y scale to the art scale.
    void applyScale(ax::Node& node) const;
    // Multiplies the node's x and y scale by the art scale.
    void scaleNodeSize(ax::Node& node) const;

    // ---- Frames and sprites (autoreleased) ----
    // The frame `name`, or null.
    ax::SpriteFrame* findFrame(std::string_view name) const;
    // A sprite of the frame `name`; null, after the warning "Missing frame: %s", when there is none.
    ax::Sprite* createSprite(std::string_view name) const;
    // The same without the warning.
    ax::Sprite* createSpriteQuiet(std::string_view name) const;
    // The same, throwing std::runtime_error("Missing texture <name>") when there is none.
    ax::Sprite* createSpriteOrThrow(std::string_view name) const;
    // A sprite of `frame`; null for a null frame.
    ax::Sprite* createSpriteFromFrame(ax::SpriteFrame* frame) const;
    // A sprite without a picture.
    ax::Sprite* createEmptySprite() const;

private:
    ax::SpriteFrameCache& m_cache;
    float m_contentScale;
    float m_generalScale;
    float m_artScale;
};

} // namespace art
