// A battle on one of the five combat test mods (tests/data/combat-<family>/: its mod.json tables,
// weapons and tiny map). The map is 6 x 5 hexes: hex 16 is a hill, hex 20 light woods, hex 8 has
// a palisade on its side towards hex 9, hex 26 a ditch, hex 3 a farm wall towards hex 4.
//
// Each test runs in its own process, so the fixture points the resource folder at its mod before
// anything reads a resource.
#pragma once

#include "components/AllegianceComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/TurnCounterComponent.h"
#include "staticmodel/CloseModifier.h"
#include "gamerules/Die.h"
#include "combat/CombatContext.h"
#include "staticmodel/MoraleModifierTable.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "components/BlueprintManager.h"
#include "logic/PositionInfo.h"
#include "logic/QueryServices.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "components/EntityFactory.h"
#include "state/EntityManager.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/World.h"
#include "utils/Files.h"
#include "support/ResourceRoot.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace vdl::test {

inline std::string combatModFolder(const std::string& family)
{
    const char* data = std::getenv("VANDREL_TEST_DATA");
    return std::string(data ? data : "tests/data/") + "combat-" + family + "/";
}

inline std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Points the resource folder at the mod; made first in the battle.
struct CombatResources {
    explicit CombatResources(const std::string& family)
        : folder(combatModFolder(family)), root(folder)
    {
    }
    std::string folder;
    vdl::test::ResourceRoot root;
};

struct CombatBattle {
    explicit CombatBattle(const std::string& family)
        : resources(family), modFixture("data/mod.json"),
          mapText(readWholeFile(resources.folder + "data/maps/tiny.json")),
          world(staticmodel::WorldBuilder(modFixture.mod, staticItems).build(mapText, "tiny.json")),
          morale(readMorale(resources.folder + "data/mod.json")),
          positions(entities, modFixture.mod),
          rules(entities, positions, blueprints, modFixture.mod, events, nullptr)
    {
        if (world) {
            entities.attachWorld(*world);
            rules.scenarioLoaded(*world);
        }
        context.world = world.get();
        context.entityInfo = &entityInfo;
        context.morale = &morale;
        events.addGlobalListener([this](const scripting::EventData& event) { fired.push_back(event); });
    }

    const staticmodel::Mod& mod() const { return modFixture.mod; }

    template <typename C>
    C& add(state::EntityID id)
    {
        entities.addComponent(std::make_unique<C>(), id);
        return *entities.getComponent<C>(id);
    }
    template <typename C>
    C* get(state::EntityID id) const
    {
        return entities.getComponent<C>(id);
    }

    // A unit of `side` at the centre of `hex`, facing `facing` (a map vector), with `hitPoints`.
    state::EntityID unit(state::EntityID id, int hex, uint32_t side, uint32_t hitPoints, ax::Vec2 facing = {1.0f, 0.0f})
    {
        const staticmodel::Hex* cell = world->hexAt(hex);
        add<components::PositionComponent>(id).position = ax::Vec3{cell->centre().x, cell->centre().y, 0.0f};
        add<components::AllegianceComponent>(id).side = side;
        add<components::FacingComponent>(id).direction = facing;
        auto& points = add<components::HitPointsComponent>(id);
        points.c = hitPoints;
        points.f = hitPoints;
        positions.markDirty();
        return id;
    }
    // Gives the unit a RangedWeapon with one mount of the named weapon; returns the mount.
    components::RangedWeaponLink& rangedWeapon(state::EntityID id, const char* weapon, int32_t skill = 0)
    {
        auto& mounts = add<components::RangedWeaponComponent>(id);
        mounts.ballisticSkill = skill;
        components::RangedWeaponLink link;
        link.weapon = weapons.get(weapon);
        mounts.links.push_back(link);
        return mounts.links.back();
    }
    // The type names of a close-combat modifier list, in order.
    static std::vector<std::string> modifierNames(const std::vector<const staticmodel::CloseModifier*>& modifiers)
    {
        std::vector<std::string> out;
        for (const auto* modifier : modifiers)
            out.emplace_back(modifier->typeName());
        return out;
    }
    void moveTo(state::EntityID id, int hex)
    {
        const staticmodel::Hex* cell = world->hexAt(hex);
        get<components::PositionComponent>(id)->position = ax::Vec3{cell->centre().x, cell->centre().y, 0.0f};
        positions.markDirty();
    }
    void quality(state::EntityID id, components::TroopQuality q, bool leader = false)
    {
        auto& quality = add<components::QualityComponent>(id);
        quality.q = q;
        quality.l = leader;
    }
    // The turn counter with its "dls" switch (hits as rolled when set).
    void turnCounter(bool hitsAsRolled)
    {
        add<components::TurnCounterComponent>(9000).startFlag = hitsAsRolled;
    }
    uint32_t hitPoints(state::EntityID id) const { return get<components::HitPointsComponent>(id)->c; }
    void setHitPoints(state::EntityID id, uint32_t value) { get<components::HitPointsComponent>(id)->c = value; }

    // The fired events of one type, in order.
    std::vector<scripting::EventData> firedOf(scripting::EventTypeId type) const
    {
        std::vector<scripting::EventData> out;
        for (const auto& event : fired) {
            if (event.id() == type)
                out.push_back(event);
        }
        return out;
    }

    static staticmodel::MoraleModifierTable readMorale(const std::string& modPath)
    {
        rapidjson::Document document;
        document.Parse(readWholeFile(modPath).c_str());
        const auto member = document.IsObject() ? document.FindMember("napoleonicmoralemodifiers") : document.MemberEnd();
        return staticmodel::readMoraleModifiers(
            document.IsObject() && member != document.MemberEnd() ? &member->value : nullptr);
    }

    CombatResources resources;
    ModFixture modFixture;
    staticmodel::StaticItemSpecManager staticItems;
    std::string mapText;
    std::unique_ptr<staticmodel::World> world;
    staticmodel::MoraleModifierTable morale;
    staticmodel::WeaponSpecManager weapons;
    state::EntityFactory entityFactory;
    components::BlueprintManager blueprints{entityFactory};
    scripting::EventManager events;
    state::EntityManager entities;
    logic::PositionInfo positions;
    // The query services as the game builds them.
    logic::QueryServices rules;
    logic::CombatInfo& combat = rules.combat;
    logic::EntityInfo& entityInfo = rules.entityInfo;
    logic::MoveInfo& moves = rules.moves;
    logic::VisionInfo& vision = rules.vision;
    combat::CombatContext context{modFixture.mod, entities, positions, combat};
    gamerules::Die die;
    combat::ResolutionServices services{events, die};
    std::vector<scripting::EventData> fired;
};

} // namespace vdl::test
