#include "platform/linux/library/SharedLibrary.h"

#include <dlfcn.h>

namespace ax {

bool SharedLibrary::open() {
  std::call_once(_once, [this] {
    // Bound at once: a missing function shows here, not as a crash at its first call.
    _handle = dlopen(_soname, RTLD_NOW | RTLD_LOCAL);
    if (_handle == nullptr) {
      const char* why = dlerror();
      _error = why != nullptr ? why : std::string(_soname) + ": cannot be opened";
    }
  });
  return _handle != nullptr;
}

void* SharedLibrary::symbol(const char* name) {
  if (_handle == nullptr) {
    return nullptr;
  }
  void* address = dlsym(_handle, name);
  if (address == nullptr && _error.empty()) {
    _error = std::string(_soname) + " has no function " + name;
  }
  return address;
}

}  // namespace ax
