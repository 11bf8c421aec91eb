// libsndfile reads through virtual input over the file's bytes, so sounds come from wherever the
// search paths find them, the same way images do.
#include "sound/SoundFile.h"

#include "platform/FileUtils.h"

#include "audio/OpenAlFunctions.h"
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sound {

namespace soundfile {

#define VDL_SNDFILE_FUNCTIONS(X) X(sf_open_virtual) X(sf_close) X(sf_command) X(sf_readf_short) X(sf_strerror)
// libsndfile, opened when the first sound is read.
AX_SHARED_LIBRARY(SndfileFunctions, "libsndfile.so.1", VDL_SNDFILE_FUNCTIONS);

// The cursor behind the callbacks below. It only points at the bytes, so their owner must outlive
// the open sound file.
struct MemoryInput {
    const uint8_t* bytes;
    sf_count_t size;
    sf_count_t position = 0;
};

sf_count_t length(void* user) { return static_cast<MemoryInput*>(user)->size; }

// Moves the cursor to an absolute target within 0 to size, the end itself included. With size 100
// and position 90, a step of 20 from SEEK_CUR gives 110, so it returns -1 and the position stays
// 90.
sf_count_t seek(sf_count_t offset, int whence, void* user)
{
    auto* input = static_cast<MemoryInput*>(user);
    sf_count_t base = whence == SEEK_CUR ? input->position : whence == SEEK_END ? input->size : 0;
    const sf_count_t target = base + offset;
    if (target < 0 || target > input->size)
        return -1;
    input->position = target;
    return target;
}

// Copies what is left when less remains than asked: with size 100 and position 90, a request for
// 64 bytes copies 10, and the next one returns 0, which means end of file.
sf_count_t read(void* destination, sf_count_t count, void* user)
{
    auto* input = static_cast<MemoryInput*>(user);
    const sf_count_t n = std::max<sf_count_t>(0, std::min(count, input->size - input->position));
    if (n > 0)
        std::memcpy(destination, input->bytes + input->position, static_cast<size_t>(n));
    input->position += n;
    return n;
}

// Files are opened for reading only, so this merely fills the slot in the callback table.
sf_count_t write(const void*, sf_count_t, void*) { return 0; }

sf_count_t tell(void* user) { return static_cast<MemoryInput*>(user)->position; }

// libsndfile reads a file cut short as far as it goes; its log tells, as "data : <declared>
// (should be <present>)", when the samples chunk is shorter than its header says.
bool samplesCutShort(SNDFILE* file)
{
    // Zeroed so that the search below meets a terminated string even if the command writes
    // nothing. A log line "data : 4000 (should be 2500)" yields both numbers and counts as cut
    // short; one without the bracket yields a single number and does not.
    char log[4096] = {};
    SndfileFunctions::get()->sf_command(file, SFC_GET_LOG_INFO, log, sizeof log);
    const char* line = std::strstr(log, "data : ");
    long long declared = 0;
    long long present = 0;
    return line != nullptr && std::sscanf(line, "data : %lld (should be %lld)", &declared, &present) == 2 &&
        present < declared;
}

} // namespace soundfile

bool readSoundFile(const std::string& path, PcmSound& out, std::string& error)
{
    auto* files = ax::FileUtils::getInstance();
    if (!files->isFileExist(path)) {
        error = "no such file";
        return false;
    }
    const ax::Data data = files->getDataFromFile(path);
    if (data.getSize() <= 0) {
        error = "empty file";
        return false;
    }
    const soundfile::SndfileFunctions* sndfile = soundfile::SndfileFunctions::get();
    if (sndfile == nullptr) {
        error = "no libsndfile (" + soundfile::SndfileFunctions::library().error() + ")";
        return false;
    }
    SF_VIRTUAL_IO io{soundfile::length, soundfile::seek, soundfile::read, soundfile::write, soundfile::tell};
    // Both the input and the data it points into are locals that live until after sf_close, as the
    // callbacks use them throughout.
    soundfile::MemoryInput input{data.getBytes(), static_cast<sf_count_t>(data.getSize())};
    SF_INFO info{};
    SNDFILE* file = sndfile->sf_open_virtual(&io, SFM_READ, &info, &input);
    if (file == nullptr) {
        // No handle exists after a failed open; sf_strerror with null gives the reason for that
        // failure.
        error = sndfile->sf_strerror(nullptr);
        return false;
    }
    bool ok = false;
    if (info.channels < 1 || info.channels > 2) {
        error = "more than two channels";
    } else if (info.frames <= 0 || info.samplerate <= 0) {
        error = "no samples";
    } else {
        out.channels = info.channels;
        out.sampleRate = info.samplerate;
        // A frame holds one sample per channel, so 1000 stereo frames need 2000 samples. The read
        // below counts in frames, not samples.
        out.samples.assign(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels), 0);
        const sf_count_t got = sndfile->sf_readf_short(file, out.samples.data(), info.frames);
        if (got != info.frames || soundfile::samplesCutShort(file))
            error = "truncated file";
        else
            ok = true;
    }
    sndfile->sf_close(file);
    // A truncated file has already filled the output by now, so it is reset: on this path the
    // caller gets an empty sound, not a partial one.
    if (!ok)
        out = PcmSound{};
    return ok;
}

uint32_t makeBuffer(const PcmSound& sound)
{
    if (ax::OpenAlFunctions::get() == nullptr)
        return 0;
    // Drops older errors so that each check below speaks for the call just before it.
    ax::openAl().alGetError();
    ALuint buffer = 0;
    ax::openAl().alGenBuffers(1, &buffer);
    if (ax::openAl().alGetError() != AL_NO_ERROR)
        return 0;
    // The size is in bytes: 2000 samples of 16 bits make 4000.
    ax::openAl().alBufferData(buffer, sound.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, sound.samples.data(),
        static_cast<ALsizei>(sound.samples.size() * sizeof(int16_t)), sound.sampleRate);
    if (ax::openAl().alGetError() != AL_NO_ERROR) {
        // The buffer name already exists when the upload fails, so it is freed before reporting 0.
        ax::openAl().alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

} // namespace sound
