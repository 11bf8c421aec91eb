// The game's music: a playlist played round and round on a music source. A playlist "name" is
// "music/<name>.mp3" (one track), or else "music/<name>.json", a JSON array of track file names
// under "music/" played one after another; both are found through the search paths. The
// "music-enabled" setting starts and stops it. Without an audio device nothing plays. Main thread
// only.
#pragma once

#include "core/Forward.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sound {

class AudioDevice;

class MusicPlayer {
public:
    explicit MusicPlayer(core::Config& config);
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Whether the playlist `name` exists ("music/<name>.mp3", else "music/<name>.json").
    bool hasMusic(const std::string& name) const;
    // Whether music is playing now.
    bool isPlaying() const;
    // Remembers the playlist and, when music is enabled, plays it from its start, replacing what
    // played. A playlist that cannot be read is logged and nothing plays.
    void play(const std::string& name);
    // The playlist last asked for.
    const std::string& playlist() const { return m_playlist; }

private:
    void start();
    void stop();
    // The tracks of the playlist `name`, as resource paths; empty (logged) when it has none.
    std::vector<std::string> tracksOf(const std::string& name) const;

    core::Config& m_config;
    std::shared_ptr<AudioDevice> m_device;
    uint32_t m_source = 0;
    std::vector<uint32_t> m_buffers; // the queued tracks of the playlist playing
    std::string m_playlist;
};

} // namespace sound
