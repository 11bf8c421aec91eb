// The die's part of a saved game's "replay" object ("ds"), as the state reader and writer see it:
// text that means nothing to them, restored unchanged. Declared here so state stays below the
// die and the players; systems::ReplaySystem implements it.
#pragma once

#include <optional>
#include <string>

namespace state {

class ReplayState {
public:
    // The die's text when the saved game keeps it (network and seeded games); none otherwise.
    virtual std::optional<std::string> savedDiceState() const = 0;
    // Sets the die from its saved text.
    virtual void restoreDiceState(const std::string& text) = 0;

protected:
    ~ReplayState() = default;
};

} // namespace state
