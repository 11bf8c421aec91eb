#include "sound/AudioDevice.h"

#include "utils/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace sound {

namespace audiodevice {

// ALSA's own report of a configuration it could not use (no card, no "default" device).
void alsaError(const char* file, int line, const char* function, int error, const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    logger_log(LOGGER_DEBUG, "ALSA %s:%d (%s): %s%s%s", file, line, function, text, error != 0 ? ": " : "",
        error != 0 ? snd_strerror(error) : "");
}

} // namespace audiodevice

void AudioDevice::quietLibraries()
{
    // OpenAL Soft reads its level once, at its first call; 0 logs nothing. Not overwritten, so a
    // level the user sets still shows the library's messages.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    snd_lib_error_set_handler(&audiodevice::alsaError);
}

std::shared_ptr<AudioDevice> AudioDevice::acquire()
{
    // Not owning: the device closes when its last user lets go, and the next request opens it anew.
    static std::weak_ptr<AudioDevice> shared;
    if (std::shared_ptr<AudioDevice> open = shared.lock())
        return open;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr)
        return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context != nullptr)
            alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    std::shared_ptr<AudioDevice> created(new AudioDevice(device, context));
    shared = created;
    return created;
}

AudioDevice::~AudioDevice()
{
    auto* context = static_cast<ALCcontext*>(m_context);
    if (alcGetCurrentContext() == context)
        alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(static_cast<ALCdevice*>(m_device));
}

} // namespace sound
