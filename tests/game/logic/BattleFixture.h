// A small battle for the rule and query tests: a World built from a text with the sample mod, an
// entity store attached to it with its position index, and helpers that put units on hexes.
#pragma once

#include "components/AllegianceComponent.h"
#include "components/PositionComponent.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/World.h"

#include <map>
#include <memory>
#include <string>

namespace vdl::test {

// The hex list of a `cols` x `rows` world: empty objects (Open, height 0) except the hexes given
// by index, whose JSON object text is taken as it is (for example {"t":2} for Water).
inline std::string hexList(int cols, int rows, const std::map<int, std::string>& special = {})
{
    std::string list;
    for (int i = 0; i < cols * rows; ++i) {
        const auto it = special.find(i);
        list += (i ? "," : "") + (it != special.end() ? it->second : std::string("{}"));
    }
    return list;
}

struct Battle {
    // A world of `cols` x `rows` hexes; `special` as for hexList.
    explicit Battle(int cols, int rows, const std::map<int, std::string>& special = {}, const std::string& extra = "")
        : world(worlds.build(worldText(cols, rows, hexList(cols, rows, special), extra)))
    {
        entities.setPositionInfo(positions);
        if (world)
            entities.attachWorld(*world);
    }

    // Adds a default-made component of type C to the entity (creating its record) and returns it.
    template <typename C>
    C& add(state::EntityID id)
    {
        entities.addComponent(std::make_unique<C>(), id);
        return *entities.getComponent<C>(id);
    }
    // An entity at the centre of `hex`, `lift` above its ground.
    state::EntityID placeAt(state::EntityID id, int hex, float lift = 0.0f)
    {
        const staticmodel::Hex* cell = world->hexAt(hex);
        add<components::PositionComponent>(id).position =
            ax::Vec3{cell->centre().x, cell->centre().y, cell->z() + lift};
        return id;
    }
    // An entity of `side` at the centre of `hex`.
    state::EntityID unitAt(state::EntityID id, int hex, uint32_t side)
    {
        placeAt(id, hex);
        add<components::AllegianceComponent>(id).side = side;
        return id;
    }

    WorldFixture worlds;
    std::unique_ptr<staticmodel::World> world;
    state::EntityManager entities;
    logic::PositionInfo positions{entities};
};

} // namespace vdl::test
