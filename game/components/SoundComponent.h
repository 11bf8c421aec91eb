// The sounds the entity makes (the Sound component).
#pragma once

#include "components/Component.h"
#include "utils/StringPool.h"

#include <vector>

namespace components {

class SoundComponent final : public Component {
public:
    using SoundList = std::vector<vdl::utils::StringPool::Handle>;

    static constexpr ComponentType kType = ComponentType::Sound;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Compares the four lists (names by identity, in order), both flags and `moveSoundEndDelay`
    // within 1.1920929e-7.
    bool equals(const Component& other) const override;

    SoundList moveSounds;             // "move": played while the entity moves
    SoundList lturnSounds;            // "lturn"
    SoundList destroyedSounds;        // "dest": played when the entity is destroyed
    SoundList hitSounds;              // "t-hit": played when the entity is hit
    bool variableMoveSound = false;   // "vm": movement sound follows the speed
    bool mt = false;                  // "mt": read by the sound system at each step
    float moveSoundEndDelay = 0.0f;   // "msed": milliseconds before the movement sound stops
};

} // namespace components
