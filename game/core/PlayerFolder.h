// The player's own folder, where army files are kept, as the army code sees it: the player
// content (in the network library) owns the folder and implements this, so the army code reads it
// without linking the network code that in turn reads army choices.
#pragma once

#include <string>

namespace core {

class PlayerFolder {
public:
    // The folder below which "armies/" lies, ending with '/'.
    virtual std::string getLocalFolder() const = 0;

protected:
    ~PlayerFolder() = default;
};

} // namespace core
