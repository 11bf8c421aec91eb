// The replay system's part of a saved game, as the state reader and writer see it: values that
// mean nothing to them, written under "replay" and restored unchanged. Declared here so state
// stays below the systems; systems::ReplaySystem implements it.
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace vdl::utils {
class JsonWriter;
}
namespace components {
class Blueprint;
class DraftEntity;
}

namespace state {

class ReplayState {
public:
    // Writes the members of the "replay" object.
    virtual void writeState(vdl::utils::JsonWriter& writer) const = 0;

    // ---- Restoring (the replay reader of a state document) ----
    // Every remembered value back to none.
    virtual void reset() = 0;
    // The remembered entity: its identifier, the drafted components (taken out of `draft`) and its blueprint.
    virtual void restoreRememberedEntity(uint32_t id, components::DraftEntity& draft,
        const components::Blueprint* blueprint) = 0;
    virtual void restoreLr(uint32_t value) = 0;
    virtual void restoreLra(uint32_t value) = 0;
    virtual void restoreLrai(uint32_t value) = 0;
    virtual void restoreLrd(uint32_t value) = 0;
    virtual void restoreLrwg(int32_t value) = 0;
    virtual void restoreLoaEntity(uint32_t id) = 0;
    virtual void restoreLoaHexes(std::set<int32_t> hexes) = 0;
    // Sets the die from its saved text.
    virtual void restoreDiceState(const std::string& text) = 0;

protected:
    ~ReplayState() = default;
};

} // namespace state
