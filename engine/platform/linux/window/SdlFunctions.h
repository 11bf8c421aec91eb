// The functions of SDL2 the window uses, from its Debian package's library opened on first use:
// a run without a window never loads SDL and the window system's libraries it brings.
#pragma once

#include <SDL.h>

#include "platform/linux/library/SharedLibrary.h"

#define AX_SDL_FUNCTIONS(X)                                                                                  \
  X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_GL_CreateContext) X(SDL_GL_DeleteContext)                    \
  X(SDL_GL_GetDrawableSize) X(SDL_GL_MakeCurrent) X(SDL_GL_SetAttribute) X(SDL_GL_SetSwapInterval)            \
  X(SDL_GL_SwapWindow) X(SDL_GetClipboardText) X(SDL_GetError) X(SDL_GetWindowSize) X(SDL_HasClipboardText)   \
  X(SDL_InitSubSystem) X(SDL_Quit) X(SDL_QuitSubSystem) X(SDL_SetClipboardText) X(SDL_SetHint)                \
  X(SDL_StartTextInput) X(SDL_StopTextInput) X(SDL_WasInit) X(SDL_free) X(SDL_PollEvent)                     \
  X(SDL_SetWindowTitle) X(SDL_GetWindowTitle)

namespace ax {

AX_SHARED_LIBRARY(SdlFunctions, "libSDL2-2.0.so.0", AX_SDL_FUNCTIONS);

// SDL's functions, once SdlFunctions::get() has opened them (an open window has).
inline const SdlFunctions& sdl() { return *SdlFunctions::get(); }

}  // namespace ax
