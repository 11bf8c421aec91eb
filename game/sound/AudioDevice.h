// The audio device and its one context, shared by the sound manager and the music player: the first
// of them to ask opens it, the last to let go closes it. Main thread only.
#pragma once

#include <memory>

namespace sound {

class AudioDevice {
public:
    // The open device (opening it, and making its context current, when none is); null when the
    // device cannot be opened.
    static std::shared_ptr<AudioDevice> acquire();
    // Keeps OpenAL Soft's and ALSA's own messages off standard error: ALSA's go to the log at debug
    // level, OpenAL Soft logs nothing unless ALSOFT_LOGLEVEL is already set. Call it before any
    // other thread starts (it sets an environment variable) and before the device first opens: the
    // program does so first thing.
    static void quietLibraries();

    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

private:
    AudioDevice(void* device, void* context) : m_device(device), m_context(context) {}

    void* m_device;  // ALCdevice
    void* m_context; // ALCcontext
};

} // namespace sound
