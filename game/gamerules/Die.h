// The game's single random generator. Its whole state is one unsigned number, so a game can be
// saved, hashed and replayed on another device from the decimal text of that number.
#pragma once

#include "utils/Geometry.h"

#include <string>

namespace gamerules {

class Die {
public:
    // The generator itself, for the random-state functions.
    vdl::utils::RandomState& generator() { return m_generator; }
    const vdl::utils::RandomState& generator() const { return m_generator; }
    // The state as decimal text (what saves and the state hash hold).
    std::string stateText() const { return vdl::utils::randomStateText(m_generator); }
    // Restores the state from such text; unchanged when the text is not a number.
    void setStateFromText(const std::string& text) { vdl::utils::setRandomStateFromText(m_generator, text); }

private:
    vdl::utils::RandomState m_generator;
};

} // namespace gamerules
