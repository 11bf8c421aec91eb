#include "sound/AudioDevice.h"

#include "utils/Log.h"

#include "audio/OpenAlFunctions.h"

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace sound {

namespace audiodevice {

#define VDL_ALSA_FUNCTIONS(X) X(snd_lib_error_set_handler) X(snd_strerror)
// ALSA, opened with OpenAL (whose ALSA output opens the same library) to quiet its reports.
AX_SHARED_LIBRARY(AlsaFunctions, "libasound.so.2", VDL_ALSA_FUNCTIONS);

// ALSA's own report of a configuration it could not use (no card, no "default" device).
void alsaError(const char* file, int line, const char* function, int error, const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    logger_log(LOGGER_DEBUG, "ALSA %s:%d (%s): %s%s%s", file, line, function, text, error != 0 ? ": " : "",
        error != 0 ? AlsaFunctions::get()->snd_strerror(error) : "");
}

} // namespace audiodevice

void AudioDevice::quietLibraries()
{
    // OpenAL Soft reads its level once, at its first call; 0 logs nothing. Not overwritten, so a
    // level the user sets still shows the library's messages.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // ALSA's reports are sent to the log once a device is first opened (acquire), which loads ALSA.
}

std::shared_ptr<AudioDevice> AudioDevice::acquire()
{
    // Not owning: the device closes when its last user lets go, and the next request opens it anew.
    static std::weak_ptr<AudioDevice> shared;
    if (std::shared_ptr<AudioDevice> open = shared.lock())
        return open;
    if (ax::OpenAlFunctions::get() == nullptr) {
        logger_log(LOGGER_INFO, "No OpenAL: %s", ax::OpenAlFunctions::library().error().c_str());
        return nullptr;
    }
    // Before OpenAL's ALSA output reports anything.
    if (const audiodevice::AlsaFunctions* alsa = audiodevice::AlsaFunctions::get())
        alsa->snd_lib_error_set_handler(&audiodevice::alsaError);
    ALCdevice* device = ax::openAl().alcOpenDevice(nullptr);
    if (device == nullptr)
        return nullptr;
    ALCcontext* context = ax::openAl().alcCreateContext(device, nullptr);
    if (context == nullptr || ax::openAl().alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context != nullptr)
            ax::openAl().alcDestroyContext(context);
        ax::openAl().alcCloseDevice(device);
        return nullptr;
    }
    std::shared_ptr<AudioDevice> created(new AudioDevice(device, context));
    shared = created;
    return created;
}

AudioDevice::~AudioDevice()
{
    auto* context = static_cast<ALCcontext*>(m_context);
    if (ax::openAl().alcGetCurrentContext() == context)
        ax::openAl().alcMakeContextCurrent(nullptr);
    ax::openAl().alcDestroyContext(context);
    ax::openAl().alcCloseDevice(static_cast<ALCdevice*>(m_device));
}

} // namespace sound
