// Reading a sound file (WAV, Ogg Vorbis, MP3, anything libsndfile reads) into 16-bit PCM for an
// OpenAL buffer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sound {

struct PcmSound {
    std::vector<int16_t> samples; // interleaved
    int channels = 0;             // 1 or 2
    int sampleRate = 0;
};

// Reads the resource `path` (found through the search paths). False, with `error` set, when the
// file is missing, is not a sound libsndfile reads, has more than two channels, holds no samples
// or is shorter than its header says.
bool readSoundFile(const std::string& path, PcmSound& out, std::string& error);

// Loads `sound` into a new OpenAL buffer of the current context; 0 when OpenAL refuses it.
uint32_t makeBuffer(const PcmSound& sound);

} // namespace sound
