// What the loading screen asks of the resource manager above it: load one art resource by name,
// now, on the main thread. The session's resource manager implements it.
#pragma once

#include <string>

namespace menuui {

class ResourceLoader {
public:
    virtual ~ResourceLoader() = default;
    // Loads one resource; a resource that fails logs its own warning.
    virtual void load(const std::string& name) = 0;
};

} // namespace menuui
