// Makes the display node of a bone's display slot (a skin, a nested armature or a particle
// system) and keeps the shown display in step with its bone every frame.
#pragma once

#include <string_view>

#include "studio/Forward.h"

namespace studio {

class BoneDisplayFactory {
public:
    // The slot's node, by the type of its display data; nothing for an unknown type.
    static void createDisplay(Bone* bone, DecorativeDisplay* slot);
    // A skin of the image named by the slot's data (an empty skin for no name).
    static void createSpriteDisplay(Bone* bone, DecorativeDisplay* slot);
    // The skin's anchor from the image's texture data, and a collider detector for its contours.
    static void initSpriteDisplay(Bone* bone, DecorativeDisplay* slot, std::string_view displayName, Skin* skin);
    // Moves the shown display with its bone; `dirty` when the bone or its armature moved.
    static void updateDisplay(Bone* bone, float dt, bool dirty);
    // Places the particle system at the bone's position and scale, and advances it.
    static void updateParticleDisplay(Bone* bone, ax::Node* node, float dt);
};

}  // namespace studio
