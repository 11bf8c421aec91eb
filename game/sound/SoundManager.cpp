/*
 * Plays named effects through a single OpenAL source, so a new sound replaces the one playing. A
 * request, from code or from the script command, passes the setting check, fetches its buffer from
 * a cache keyed by name, and is then attached to the source and started. The cache fills on first
 * use and is emptied only on destruction, when the source goes before the buffers it may hold.
 */
#include "sound/SoundManager.h"

#include "core/Config.h"
#include "core/LaunchParameters.h"
#include "platform/FileUtils.h"
#include "scripting/CommandManager.h"
#include "sound/AudioDevice.h"
#include "sound/SoundFile.h"
#include "utils/Log.h"

#include "audio/OpenAlFunctions.h"

#include <array>

namespace sound {

namespace soundmanager {

constexpr std::array<const char*, 3> kExtensions{".wav", ".ogg", ".mp3"};

// The file the sound `name` is read from: the first that exists, else the first candidate.
std::string soundPath(const std::string& name)
{
    const std::string base = "sounds/" + name;
    // A dot anywhere in the name turns the extension search off: "hit" tries "sounds/hit.wav",
    // then ".ogg", then ".mp3", while "hit.ogg" is used directly.
    if (name.find('.') != std::string::npos)
        return base;
    auto* files = ax::FileUtils::getInstance();
    for (const char* extension : kExtensions) {
        if (files->isFileExist(base + extension))
            return base + extension;
    }
    // Nothing exists here; returning a path anyway lets the failed read be logged with a file
    // name.
    return base + kExtensions[0];
}

} // namespace soundmanager

SoundManager::SoundManager(core::Config& config, scripting::CommandManager& commands)
    : m_config(config), m_commands(commands), m_device(AudioDevice::acquire())
{
    if (!m_device) {
        const bool asked = core::launchParameters().noAudio || core::launchParameters().quietAudio;
        logger_log(asked ? LOGGER_INFO : LOGGER_WARNING, "Cannot open audio device.");
    } else {
        ax::openAl().alGetError();
        ALuint source = 0;
        ax::openAl().alGenSources(1, &source);
        if (ax::openAl().alGetError() == AL_NO_ERROR) {
            // Effects play at the listener, wherever the camera moves it.
            ax::openAl().alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            m_source = source;
        }
        else
            logger_log(LOGGER_WARNING, "SoundManager: no effect source, sounds are silent");
    }
    // Registered even without a device, so scripts can still call it; with no source it returns at
    // once.
    m_commands.registerCommand("playSound", [this](const std::string& name) { playSound(name); },
        "playSound(name)", this);
}

SoundManager::~SoundManager()
{
    // The command captures this, so it is withdrawn before the sounds are freed.
    m_commands.unregisterOwner(this);
    if (!m_device)
        return;
    // The source goes first because OpenAL will not delete a buffer still attached to one. The
    // device is a member, so it stays open until this body has finished.
    if (m_source != 0) {
        ax::openAl().alSourceStop(m_source);
        ax::openAl().alDeleteSources(1, &m_source);
    }
    for (const auto& [name, buffer] : m_buffers) {
        if (buffer != 0)
            ax::openAl().alDeleteBuffers(1, &buffer);
    }
}

uint32_t SoundManager::bufferFor(const std::string& name)
{
    if (const auto found = m_buffers.find(name); found != m_buffers.end())
        return found->second;
    const std::string path = soundmanager::soundPath(name);
    PcmSound pcm;
    std::string error;
    uint32_t buffer = 0;
    if (!readSoundFile(path, pcm, error))
        logger_log(LOGGER_WARNING, "SoundManager: cannot read sound '%s' (%s): %s", name.c_str(), path.c_str(), error.c_str());
    else if ((buffer = makeBuffer(pcm)) == 0)
        logger_log(LOGGER_WARNING, "SoundManager: OpenAL refused sound '%s'", name.c_str());
    // A failure is stored as 0 too, so later requests for that name neither read the file nor log
    // again.
    m_buffers.emplace(name, buffer);
    return buffer;
}

void SoundManager::playSound(const std::string& name)
{
    if (m_source == 0 || !m_config.getBool("sound-enabled"))
        return;
    const uint32_t buffer = bufferFor(name);
    if (buffer == 0)
        return;
    // OpenAL rejects a new AL_BUFFER on a playing source, so the stop has to come first.
    ax::openAl().alSourceStop(m_source);
    ax::openAl().alSourcei(m_source, AL_BUFFER, static_cast<ALint>(buffer));
    ax::openAl().alSourcePlay(m_source);
}

void SoundManager::setListenerPosition(float x, float y, float z)
{
    if (m_device)
        ax::openAl().alListener3f(AL_POSITION, x, y, z);
}

bool SoundManager::isPlaying() const
{
    if (m_source == 0)
        return false;
    ALint state = AL_STOPPED;
    ax::openAl().alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

} // namespace sound
