// What the state reader asks once a state is loaded: the permanent children each ChildLinks
// holder is missing, static pieces set on the ground and weapon groups fixed. Declared here so
// the reader stays below the rules that place entities; state::Spawner (game/logic) implements it.
#pragma once

#include "state/SpawnType.h"
#include "staticmodel/Forward.h"

namespace state {

class LoadCompletion {
public:
    // Completes the state just loaded on `world`; `type` says which kind of state it was.
    virtual void postLoad(SpawnType type, const staticmodel::World& world) = 0;

protected:
    ~LoadCompletion() = default;
};

} // namespace state
