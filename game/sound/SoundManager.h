// The game's sound effects: named sounds played on one effect source, with the listener placed
// where the map camera looks. Without an audio device every call does nothing. Main thread only.
//
// A sound "name" is the file "sounds/<name>.wav", ".ogg" or ".mp3" (the first that exists), found
// through the search paths; a name with an extension is taken as it is. Each file is decoded once
// and kept; a file that cannot be read is logged once and stays silent.
#pragma once

#include "core/Forward.h"
#include "scripting/Forward.h"
#include "sound/SoundPlayer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace sound {

class AudioDevice;

class SoundManager final : public SoundPlayer {
public:
    // Opens the audio device; when it cannot, logs "Cannot open audio device." (at info level when
    // the launch asked for no or quiet audio, else as a warning). Registers the script command
    // "playSound" (name).
    SoundManager(core::Config& config, scripting::CommandManager& commands);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Plays the sound `name` on the effect source, cutting off the sound it was playing. Nothing
    // while the "sound-enabled" setting is off.
    void playSound(const std::string& name) override;
    // Where the listener stands, in the sound sources' space.
    void setListenerPosition(float x, float y, float z);

    // Whether an audio device is open.
    bool hasDevice() const { return m_device != nullptr; }
    // Whether the effect source is playing.
    bool isPlaying() const;

private:
    // The buffer of `name` (0 when it cannot be read), loading it on first use.
    uint32_t bufferFor(const std::string& name);

    core::Config& m_config;
    scripting::CommandManager& m_commands;
    std::shared_ptr<AudioDevice> m_device;
    uint32_t m_source = 0;
    std::map<std::string, uint32_t, std::less<>> m_buffers; // 0: could not be read
};

} // namespace sound
