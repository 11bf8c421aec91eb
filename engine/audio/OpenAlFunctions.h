// The functions of OpenAL the engine's and the game's sound use, from the Debian package's
// library opened on first use: a run that never opens an audio device never loads OpenAL.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/linux/library/SharedLibrary.h"

#define AX_OPENAL_FUNCTIONS(X)                                                                                \
  X(alcOpenDevice) X(alcCloseDevice) X(alcCreateContext) X(alcDestroyContext) X(alcGetCurrentContext)          \
  X(alcMakeContextCurrent) X(alGetError) X(alGenBuffers) X(alDeleteBuffers) X(alIsBuffer) X(alBufferData)      \
  X(alGenSources) X(alDeleteSources) X(alSourcei) X(alGetSourcei) X(alSourcePlay) X(alSourceStop)              \
  X(alSourceQueueBuffers) X(alSourceUnqueueBuffers) X(alListener3f)

namespace ax {

AX_SHARED_LIBRARY(OpenAlFunctions, "libopenal.so.1", AX_OPENAL_FUNCTIONS);

// OpenAL's functions, once OpenAlFunctions::get() has opened them (a buffer, a source or a device
// exists only then).
inline const OpenAlFunctions& openAl() { return *OpenAlFunctions::get(); }

}  // namespace ax
