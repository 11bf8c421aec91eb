// The sounds the entity makes (the Sound component).
#pragma once

#include "components/KeyedComponent.h"
#include "utils/StringPool.h"

#include <string>
#include <string_view>
#include <vector>

namespace components {

class SoundComponent final : public keyed::KeyedComponent<SoundComponent, ComponentType::Sound> {
public:
    using SoundList = std::vector<vdl::utils::StringPool::Handle>;

    // Written: the four lists when not empty, "vm" and "mt" when set, "msed" when its magnitude
    // exceeds 1.1920929e-7. Compares the lists (names by identity, in order), both flags and the
    // delay within 1.1920929e-7.
    static const keyed::Table<SoundComponent>& keys();
    // The list a list key fills, or null when `key` names none.
    static SoundList SoundComponent::*listOf(std::string_view key);

    SoundList moveSounds;             // "move": played while the entity moves
    SoundList lturnSounds;            // "lturn"
    SoundList destroyedSounds;        // "dest": played when the entity is destroyed
    SoundList hitSounds;              // "t-hit": played when the entity is hit
    bool variableMoveSound = false;   // "vm": pitch and gain of the movement sound follow the speed
    bool mt = false;                  // "mt": read by the sound system at each step
    float moveSoundEndDelay = 0.0f;   // "msed": milliseconds before the movement sound stops
};

} // namespace components
