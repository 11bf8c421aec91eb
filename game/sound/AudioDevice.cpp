#include "sound/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

namespace sound {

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
