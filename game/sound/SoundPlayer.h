// What the systems ask of the sound effects: play a named sound. The sound manager plays it; a run
// without sound takes the silent one.
#pragma once

#include <string>

namespace sound {

class SoundPlayer {
public:
    virtual void playSound(const std::string& name) = 0;

protected:
    ~SoundPlayer() = default;
};

class SilentSoundPlayer final : public SoundPlayer {
public:
    void playSound(const std::string&) override {}
};

} // namespace sound
