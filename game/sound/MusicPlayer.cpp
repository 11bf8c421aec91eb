/*
 * Keeps one looping OpenAL source and queues a whole playlist on it, each track decoded to a
 * buffer of its own. A request stores the playlist name and the setting's listener starts or stops
 * it, so both routes end in the same start and stop steps. Starting first tears down whatever was
 * queued, then resolves the name to paths, reads them, queues the buffers and plays. Source 0
 * stands for no sound output, and the code that touches the source checks for it.
 */
#include "sound/MusicPlayer.h"

#include "core/Config.h"
#include "platform/FileUtils.h"
#include "sound/AudioDevice.h"
#include "sound/SoundFile.h"
#include "utils/Files.h"
#include "utils/Log.h"

#include "audio/OpenAlFunctions.h"
#include <rapidjson/document.h>

namespace sound {

MusicPlayer::MusicPlayer(core::Config& config) : m_config(config), m_device(AudioDevice::acquire())
{
    // The sound manager reports a missing device; music just stays silent.
    if (m_device) {
        // Clears any error left by earlier calls, so the check after alGenSources tells only about
        // that call.
        ax::openAl().alGetError();
        ALuint source = 0;
        ax::openAl().alGenSources(1, &source);
        if (ax::openAl().alGetError() == AL_NO_ERROR) {
            ax::openAl().alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            // Looping on a source with queued buffers repeats the whole queue, so the playlist
            // starts over after its last track.
            ax::openAl().alSourcei(source, AL_LOOPING, AL_TRUE);
            m_source = source;
        }
    }
    // Switching the setting back on reloads the stored playlist from its first track; before any
    // play request the name is empty and start does nothing.
    m_config.addListener("music-enabled", this, [this](std::string_view) {
        if (m_config.getBool("music-enabled"))
            start();
        else
            stop();
    });
}

MusicPlayer::~MusicPlayer()
{
    // The listener captures this, so it goes before anything it could use is torn down.
    m_config.removeListener("music-enabled", this);
    stop();
    if (m_source != 0)
        ax::openAl().alDeleteSources(1, &m_source);
}

bool MusicPlayer::hasMusic(const std::string& name) const
{
    auto* files = ax::FileUtils::getInstance();
    return files->isFileExist("music/" + name + ".mp3") || files->isFileExist("music/" + name + ".json");
}

bool MusicPlayer::isPlaying() const
{
    if (m_source == 0)
        return false;
    ALint state = AL_STOPPED;
    ax::openAl().alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void MusicPlayer::play(const std::string& name)
{
    m_playlist = name;
    if (m_config.getBool("music-enabled"))
        start();
}

std::vector<std::string> MusicPlayer::tracksOf(const std::string& name) const
{
    auto* files = ax::FileUtils::getInstance();
    const std::string single = "music/" + name + ".mp3";
    if (files->isFileExist(single))
        return {single};
    const std::string listPath = "music/" + name + ".json";
    std::vector<std::string> tracks;
    if (!files->isFileExist(listPath)) {
        logger_log(LOGGER_WARNING, "MusicPlayer: no playlist '%s'", name.c_str());
        return tracks;
    }
    rapidjson::Document list;
    // A file that does not load has been named with its reason already.
    if (!vdl::utils::loadJsonResource(list, listPath, "MusicPlayer"))
        return tracks;
    if (!list.IsArray()) {
        logger_log(LOGGER_WARNING, "MusicPlayer: playlist '%s' is not a JSON array of file names", listPath.c_str());
        return tracks;
    }
    // Entries that are not strings are skipped; an entry "a.mp3" becomes "music/a.mp3".
    for (const auto& track : list.GetArray()) {
        if (track.IsString())
            tracks.push_back("music/" + std::string(track.GetString(), track.GetStringLength()));
    }
    return tracks;
}

void MusicPlayer::start()
{
    stop();
    if (m_source == 0 || m_playlist.empty())
        return;
    for (const std::string& path : tracksOf(m_playlist)) {
        PcmSound pcm;
        std::string error;
        // An unreadable track is left out and the others still play, in list order.
        if (!readSoundFile(path, pcm, error)) {
            logger_log(LOGGER_WARNING, "MusicPlayer: cannot read track '%s': %s", path.c_str(), error.c_str());
            continue;
        }
        if (const uint32_t buffer = makeBuffer(pcm); buffer != 0)
            m_buffers.push_back(buffer);
    }
    if (m_buffers.empty())
        return;
    // OpenAL queues only buffers of one format.
    ax::openAl().alGetError();
    ax::openAl().alSourceQueueBuffers(m_source, static_cast<ALsizei>(m_buffers.size()), m_buffers.data());
    if (ax::openAl().alGetError() != AL_NO_ERROR) {
        logger_log(LOGGER_WARNING, "MusicPlayer: the tracks of '%s' differ in format; nothing plays", m_playlist.c_str());
        stop();
        return;
    }
    ax::openAl().alSourcePlay(m_source);
}

void MusicPlayer::stop()
{
    if (m_source != 0) {
        // OpenAL refuses to delete a buffer attached to a source, and to change the buffer of a
        // playing one, hence the order: stop, detach the queue, delete.
        ax::openAl().alSourceStop(m_source);
        ax::openAl().alSourcei(m_source, AL_BUFFER, 0);
    }
    if (!m_buffers.empty())
        ax::openAl().alDeleteBuffers(static_cast<ALsizei>(m_buffers.size()), m_buffers.data());
    m_buffers.clear();
}

} // namespace sound
