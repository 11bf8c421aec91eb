// What the sound tests share: OpenAL Soft set, for the whole test program, to its wave-file writer
// (so nothing reaches a real device and the mix can be read back), sound files written with
// libsndfile, and the services the players are built with.
#pragma once

#include "core/Config.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "support/ResourceRoot.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace soundtest {

// The folder of OpenAL Soft's configuration and of the mix it writes. OpenAL Soft reads its
// configuration once a process, on the first device opened, so every test shares it; the global
// environment below sets it before any test runs.
vdl::test::TempFolder& audioFolder();
// Where the wave writer writes the mix: inside "out/", which must exist for a device to open.
inline std::string mixPath() { return audioFolder().file("out/mix.wav"); }
inline void allowDevice(bool allow)
{
    std::error_code ignored;
    if (allow)
        std::filesystem::create_directories(audioFolder().file("out"), ignored);
    else
        std::filesystem::remove_all(audioFolder().file("out"), ignored);
}

// A sine tone of `seconds` written as a 16-bit mono file of `format` (SF_FORMAT_WAV, ...).
inline void writeTone(const std::string& path, double seconds, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<short> samples(static_cast<size_t>(seconds * info.samplerate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<short>(12000.0 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / info.samplerate));
    sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);
}

// The largest absolute sample of a sound file, as a fraction of full scale; -1 when unreadable.
inline double peakOf(const std::string& path)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return -1.0;
    std::vector<float> frames(4096 * static_cast<size_t>(info.channels));
    double peak = 0.0;
    sf_count_t got = 0;
    while ((got = sf_readf_float(file, frames.data(), 4096)) > 0) {
        for (sf_count_t i = 0; i < got * info.channels; ++i)
            peak = std::max(peak, static_cast<double>(std::fabs(frames[static_cast<size_t>(i)])));
    }
    sf_close(file);
    return peak;
}

// Settings in a folder of their own and a command manager, as the composition root gives them.
struct Services {
    vdl::test::TempFolder settingsFolder;
    core::Config config{settingsFolder.path()};
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory factory{queries};
    scripting::CommandManager commands{factory};
};

} // namespace soundtest
