// Turns the text of a world file into a World.
#pragma once

#include <memory>
#include <string>

namespace staticmodel {

class Mod;
class StaticItemSpecManager;
class World;

class WorldBuilder {
public:
    WorldBuilder(const Mod& mod, StaticItemSpecManager& staticItemSpecs);

    // Parses `text` (the whole file; parsed in place, so its content is destroyed) and returns the
    // new World, or null after logging why. `name` is the file name as the state document wrote
    // it, used in messages and kept as the World's name.
    std::unique_ptr<World> build(std::string& text, const std::string& name) const;

private:
    const Mod& m_mod;
    StaticItemSpecManager& m_staticItemSpecs;
};

} // namespace staticmodel
