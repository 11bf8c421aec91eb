// The player's own folder, where army files are kept, as the army code sees it: the player
// content (in the network library) owns the folder and implements this; the army tests hand in a
// plain folder instead, without the content's synchronisation.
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
