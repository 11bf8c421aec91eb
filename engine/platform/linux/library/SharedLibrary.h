// The desktop's libraries that only some runs use (the window, sound, the secret store, the
// network) are opened on first use instead of by the loader at every start: each, with the
// libraries it needs in turn, costs the process milliseconds of mapping and binding before main,
// and a headless battle or `--version` uses none of them. They stay the Debian packages' shared
// libraries, opened by their runtime names (sonames).
//
// A library's functions are listed once (a list macro naming each function) and resolved
// together, each into a pointer of the function's own declared type:
//
//   #define MY_SDL_FUNCTIONS(X) X(SDL_Init) X(SDL_Quit)
//   AX_SHARED_LIBRARY(SdlFunctions, "libSDL2-2.0.so.0", MY_SDL_FUNCTIONS)
//   ...
//   if (const SdlFunctions* sdl = SdlFunctions::get()) sdl->SDL_Init(0);
//   else report(SdlFunctions::library().error());
#pragma once

#include <cstddef>
#include <mutex>
#include <string>

namespace ax {

class SharedLibrary {
 public:
  explicit SharedLibrary(const char* soname) : _soname(soname) {}
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Opens the library, once for all callers and threads; false when it cannot be opened (error()
  // says why). It stays open for the rest of the process.
  bool open();
  // The function `name` of the opened library into `slot`; false (and error() names it) when the
  // library has no such function.
  template <class Function>
  bool resolve(const char* name, Function& slot) {
    void* address = symbol(name);
    slot = reinterpret_cast<Function>(address);
    return address != nullptr;
  }
  // Why the library or one of its functions could not be had; empty while nothing failed.
  const std::string& error() const { return _error; }
  const char* soname() const { return _soname; }

 private:
  void* symbol(const char* name);

  const char* _soname;
  std::once_flag _once;
  void* _handle = nullptr;
  std::string _error;
};

}  // namespace ax

#define AX_SHARED_LIBRARY_MEMBER(function) decltype(&::function) function = nullptr;
#define AX_SHARED_LIBRARY_RESOLVE(function) &&library().resolve(#function, table.function)

// `struct Name`: a pointer for each function of FUNCTIONS; Name::get() opens `soname` and resolves
// them all on its first call, and gives the table, or null when the library or one of the
// functions is missing (Name::library().error() says which). Thread-safe.
#define AX_SHARED_LIBRARY(Name, soname, FUNCTIONS)             \
  struct Name {                                                \
    FUNCTIONS(AX_SHARED_LIBRARY_MEMBER)                        \
    static ::ax::SharedLibrary& library() {                    \
      static ::ax::SharedLibrary shared(soname);               \
      return shared;                                           \
    }                                                          \
    static const Name* get() {                                 \
      static Name table;                                       \
      static const bool loaded = library().open() FUNCTIONS(AX_SHARED_LIBRARY_RESOLVE); \
      return loaded ? &table : nullptr;                        \
    }                                                          \
  }
