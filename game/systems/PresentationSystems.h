// The nine presentation systems. Each takes its place in the system order and answers what the
// rules ask of it; those that draw do so only once the map presentation hands them a layer, so a
// headless battle runs the same steps and draws nothing.
//
// Index: ScriptUISystem, DrawSystem, StatsDrawSystem, SymbolDrawSystem, StaticDrawSystem,
// EmitterSystem, SoundSystem, FloatingItemSystem, PlanViewSystem.
#pragma once

#include "base/Color3B.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "behaviours/SystemServices.h"
#include "components/Forward.h"
#include "logic/EntityInfo.h"
#include "orders/OrderCostDisplay.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"
#include "systems/System.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace art {
class FrameAnimation;
class FrameAnimationManager;
class Frames;
class HexOutlineOverlay;
class ParticleSystemManager;
class SpriteEmitterParticles;
}
namespace ax {
class DrawNode;
class Label;
class Node;
class Sprite;
}
namespace orders {
class PossibleOrders;
}
namespace sound {
class SoundPlayer;
}
namespace ax {
class SpriteFrame;
}
namespace staticview {
class WorldRepresentation;
}

namespace systems {

class BehaviourTreeSystem;
class MoveSystem;
class OffMapEntitySystem;

// The sprites of units in one layer, one per entity: the standing frame nearest the unit's facing
// (frames go round anticlockwise from the map's +x direction), placed by the tile set's spacing,
// nearer units in front. The drawing systems each keep one.
class UnitSprites {
public:
    UnitSprites() = default;
    ~UnitSprites() { clear(); }
    UnitSprites(const UnitSprites&) = delete;
    UnitSprites& operator=(const UnitSprites&) = delete;

    void attach(ax::Node& layer, const art::Frames& frames, const staticmodel::Mod& mod);
    bool attached() const { return m_layer != nullptr; }
    // The sprite of `entity` (made on first use) placed at `position` (map units) and showing the
    // frame of `standing` nearest `direction` (none: unturned).
    ax::Sprite* place(uint32_t entity, const ax::Vec3& position, const ax::Vec2* direction,
        const art::FrameAnimation* standing, bool visible);
    ax::Sprite* spriteOf(uint32_t entity) const;
    void remove(uint32_t entity);
    void clear();

private:
    ax::Node* m_layer = nullptr;
    const art::Frames* m_frames = nullptr;
    const staticmodel::Mod* m_mod = nullptr;
    std::map<uint32_t, ax::Sprite*> m_sprites; // retained
};

// Script-driven interface items (8th in the order).
class ScriptUISystem final : public System {};

// Draws units from their models (10th). Rules ask it how long an action's animation runs, and the
// query services how many standing frames and which action frames a model has: all from the art
// index, never from what is drawn, so a battle runs the same whether it is drawn or not.
class DrawSystem final : public System, public behaviours::AnimationTimes, public logic::ModelAnimations {
public:
    explicit DrawSystem(const state::EntityManager& entities) : m_entities(entities) {}

    // Draws the models into `layer` from the next step on: one sprite per entity with a model and
    // a position, showing the standing frame nearest its facing (frames go round anticlockwise
    // from the map's +x direction), placed by the tile set's spacing, nearer units in front, faded
    // by its remnant's opacity and hidden while it rides inside another. A run that draws nothing
    // never calls it; the steps are otherwise the same.
    void setDrawing(ax::Node& layer, const art::Frames& frames, const staticmodel::Mod& mod) { m_sprites.attach(layer, frames, mod); }
    // While drawing, units play their action animations from what `events` tells: a shot (Fire)
    // plays the firer's shoot frames, a close combat both parties' melee frames, a door its door
    // frames, each once for the unit's facing; a unit that moved since the last step walks. Only
    // what is drawn changes.
    void playActions(scripting::EventManager& events);
    // Units that still wait to arrive (as `arrivals` tells) are not drawn until they arrive.
    void setArrivals(const OffMapEntitySystem& arrivals) { m_arrivals = &arrivals; }
    ~DrawSystem() override;
    // The sprite of `entity`; null when it has none.
    ax::Sprite* spriteOf(uint32_t entity) const { return m_sprites.spriteOf(entity); }
    // The action kind `entity` is playing (0 standing, 1 walking, 3 shooting, ...).
    int playingAction(uint32_t entity) const;

    // While drawing: takes every ModelDraw component's changed flag and places the sprites.
    void update(bool moreStepsThisFrame, float dt) override;
    void entityRemoved(uint32_t entity) override
    {
        m_sprites.remove(entity);
        m_playing.erase(entity);
    }
    // The store was emptied (a saved game loads over the battle): no sprite of its units may stay.
    void clear() override
    {
        m_sprites.clear();
        m_playing.clear();
    }
    void scenarioClosed() override { clear(); }
    // The sheet of every model the loaded entities show (named after the model).
    void addRequiredResources(std::set<std::string>& names) override;

    // Given once by the composition root after both are built.
    void setBehaviourTreeAndMove(BehaviourTreeSystem& behaviourTrees, MoveSystem& moves)
    {
        m_behaviourTrees = &behaviourTrees;
        m_moves = &moves;
    }
    // The longest duration, in seconds, of the animation of action kind `kind` over the models of
    // the entity and of its linked figures; 0 when no model has frames for that action.
    float longestActionDuration(uint32_t entity, int kind) const;

    // ---- behaviours::AnimationTimes (every length from the models' frame animations) ----
    float firingAnimation(uint32_t entity, Action action, float& releaseTime) const override;
    float meleeAttackTime(uint32_t entity) const override;
    float longestAnimation(uint32_t entity, Action action) const override
    {
        return longestActionDuration(entity, static_cast<int>(action));
    }
    // Negative without a model of its own.
    float doorAnimation(uint32_t entity) const override;
    int32_t standingFrames(uint32_t entity) const override;

    // ---- logic::ModelAnimations ----
    int32_t standingFrameCount(const art::ModelResources& model) const override;
    bool actionFrames(const art::ModelResources& model, int32_t kind, int32_t& frames, float& time) const override;
    // Kind 3: the model's "shoot-attack-time", kind 4: its "melee-attack-time"; else 0.
    int32_t actionCount(const art::ModelResources& model, int32_t kind) const override;

private:
    const state::EntityManager& m_entities;
    const OffMapEntitySystem* m_arrivals = nullptr;
    BehaviourTreeSystem* m_behaviourTrees = nullptr;
    MoveSystem* m_moves = nullptr;
    // An action animation under way: its kind and the seconds it has played.
    struct Playing {
        int kind = 0;
        float seconds = 0.0f;
        ax::Vec3 lastPosition;
    };
    void startAction(uint32_t entity, int kind);
    // The frame `entity` shows now, advancing its action by `seconds`; null: its standing frame.
    ax::SpriteFrame* actionFrame(uint32_t entity, const components::ModelDrawComponent& draw, const ax::Vec3& position,
        const ax::Vec2* direction, float seconds);

    UnitSprites m_sprites;
    std::vector<uint32_t> m_ids; // the step's drawn entities, ascending
    scripting::EventManager* m_events = nullptr;
    std::shared_ptr<DrawSystem*> m_self; // what the close-combat listener reaches; null once gone
    std::map<uint32_t, Playing> m_playing;
};

// Strength and status figures over units (11th): while drawing, a strength bar under each unit with
// hit points and a position, as long as the share of hit points left (of the larger of current and
// full), green above half, yellow above a quarter, red below. Drawn again only when a unit's
// position or hit points changed, or the zoom did.
class StatsDrawSystem final : public System {
public:
    StatsDrawSystem() = default;
    explicit StatsDrawSystem(const state::EntityManager& entities) : m_entities(&entities) {}
    ~StatsDrawSystem() override;
    StatsDrawSystem(const StatsDrawSystem&) = delete;
    StatsDrawSystem& operator=(const StatsDrawSystem&) = delete;

    void setDrawing(ax::Node& layer, const art::Frames& frames, const staticmodel::Mod& mod);
    // Units that still wait to arrive (as `arrivals` tells) get no bar until they arrive.
    void setArrivals(const OffMapEntitySystem& arrivals) { m_arrivals = &arrivals; }
    // Lays every figure out again at once (after the map's zoom changed).
    void zoomChanged();
    // The bars drawn, one per unit shown.
    size_t barCount() const { return m_shown.size(); }

    void update(bool moreStepsThisFrame, float dt) override { draw(false); }
    void clear() override { scenarioClosed(); }
    void scenarioClosed() override;

private:
    struct Shown {
        uint32_t entity;
        ax::Vec2 position;
        uint32_t current;
        uint32_t full;
        bool operator==(const Shown&) const = default;
    };
    void draw(bool always);

    const state::EntityManager* m_entities = nullptr;
    const OffMapEntitySystem* m_arrivals = nullptr;
    const art::Frames* m_frames = nullptr;
    const staticmodel::Mod* m_mod = nullptr;
    ax::DrawNode* m_node = nullptr; // retained, in the layer
    std::vector<Shown> m_shown;
    std::vector<Shown> m_next;
};

// Map symbols of units in the symbol view (12th): while drawing, one sprite per entity with a
// symbol and a position, showing the symbol's standing frame ("<symbol>/stand/") nearest its
// facing, placed and ordered as the drawing system places models, tinted with the colour of its
// side's alliance (the mod's "alliances"; white for none) and, for a remnant's copy of a destroyed
// unit's symbol, faded by the remnant's opacity.
class SymbolDrawSystem final : public System {
public:
    SymbolDrawSystem() = default;
    explicit SymbolDrawSystem(const state::EntityManager& entities) : m_entities(&entities) {}

    void setDrawing(ax::Node& layer, const art::Frames& frames, const staticmodel::Mod& mod,
        art::FrameAnimationManager& animations)
    {
        m_sprites.attach(layer, frames, mod);
        m_animations = &animations;
        m_mod = &mod;
    }
    ax::Sprite* spriteOf(uint32_t entity) const { return m_sprites.spriteOf(entity); }
    // Units that still wait to arrive (as `arrivals` tells) show no symbol until they arrive.
    void setArrivals(const OffMapEntitySystem& arrivals) { m_arrivals = &arrivals; }
    // Lays every symbol out again at once (after the map's zoom changed).
    void zoomChanged() { place(); }

    // While drawing: takes every SymbolDraw component's changed flag and places the sprites.
    void update(bool moreStepsThisFrame, float dt) override { place(); }
    void entityRemoved(uint32_t entity) override { m_sprites.remove(entity); }
    void clear() override { m_sprites.clear(); }
    void scenarioClosed() override { m_sprites.clear(); }
    // The sheet of every symbol the loaded entities show (named after the symbol).
    void addRequiredResources(std::set<std::string>& names) override;

private:
    void place();

    // The colour of the alliance of `entity`'s side; white without one.
    ax::Color3B sideColour(uint32_t entity) const;

    const state::EntityManager* m_entities = nullptr;
    const OffMapEntitySystem* m_arrivals = nullptr;
    art::FrameAnimationManager* m_animations = nullptr;
    const staticmodel::Mod* m_mod = nullptr;
    UnitSprites m_sprites;
    std::vector<uint32_t> m_ids;
};

// Static items, markers and flags (13th). Holds the world representation built for the loaded
// world (not owned) from `SystemManager::scenarioLoaded` on.
class StaticDrawSystem final : public System {
public:
    void setWorldRepresentation(staticview::WorldRepresentation* representation) { m_representation = representation; }
    staticview::WorldRepresentation* worldRepresentation() const { return m_representation; }
    void scenarioClosed() override { m_representation = nullptr; }

private:
    staticview::WorldRepresentation* m_representation = nullptr;
};

// Particle emitters of units and remnants (15th): while drawing, each entity's Emitters entries run
// by their activation, at its position plus the entry's offset: Constant ones always, Moving ones
// while it moved since the last step; Hit ones play once when it is hit, Destruction ones when it
// is about to be destroyed, and a projectile's when it comes down where it was aimed (it leaves
// the game brought to rest: a shell bursts where it lands); a shot plays its weapon's muzzle flash
// at the firer. Nothing of this reaches the rules.
class EmitterSystem final : public System {
public:
    EmitterSystem() = default;
    EmitterSystem(const state::EntityManager& entities, scripting::EventManager& events,
        staticmodel::WeaponSpecManager& weapons)
        : m_entities(&entities), m_events(&events), m_weapons(&weapons)
    {
    }
    ~EmitterSystem() override;
    EmitterSystem(const EmitterSystem&) = delete;
    EmitterSystem& operator=(const EmitterSystem&) = delete;

    // Draws from the next step on: one-shot emitters through `particles`, running ones through
    // `running`.
    void setDrawing(art::SpriteEmitterParticles& particles, art::ParticleSystemManager& running);

    void update(bool moreStepsThisFrame, float dt) override;
    void entityWillBeRemoved(uint32_t entity, int reason) override;
    void entityRemoved(uint32_t entity) override;
    void clear() override { scenarioClosed(); }
    void scenarioClosed() override;

private:
    // Plays once every entry of `entity` run by `activation`.
    void playOnce(uint32_t entity, int activation);
    void onFire(uint32_t firer, const std::string& weapon);

    const state::EntityManager* m_entities = nullptr;
    scripting::EventManager* m_events = nullptr;
    staticmodel::WeaponSpecManager* m_weapons = nullptr;
    art::SpriteEmitterParticles* m_particles = nullptr;
    art::ParticleSystemManager* m_running = nullptr;
    std::map<uint32_t, ax::Vec3> m_lastPositions;
    std::set<uint64_t> m_keep; // the running emitters' keys of the step
};

// Unit and effect sounds (16th): a weapon's shot, the hit on a unit, a unit destroyed, from the
// unit's Sound component and the weapon's sound lists. Of several sounds in a list each event
// takes the next in turn; nothing here touches the game's random source.
class SoundSystem final : public System {
public:
    SoundSystem(const state::EntityManager& entities, sound::SoundPlayer& sounds, scripting::EventManager& events,
        staticmodel::WeaponSpecManager& weapons);
    ~SoundSystem() override;
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

private:
    void onFire(uint32_t firer, const std::string& weapon);
    void onHit(uint32_t target, const std::string& weapon);
    void onDestroyed(uint32_t entity);
    // Plays the next sound of `list` (interned names); false when the list is empty.
    template <typename List>
    bool playNext(const List& list);

    const state::EntityManager& m_entities;
    sound::SoundPlayer& m_sounds;
    scripting::EventManager& m_events;
    staticmodel::WeaponSpecManager& m_weapons;
    uint32_t m_turn = 0;
};

// Floating texts over the map (18th): each rises over its unit for a while and goes. The texts are
// kept here; while drawing, one label per text shows it in the map's layer, rising and fading with
// its age, and every shot in flight (a Projectile with a Position) shows as a ball, raised by its
// height over the ground. Nothing of this reaches the rules.
class FloatingItemSystem final : public System, public orders::OrderCostDisplay {
public:
    struct FloatingText {
        uint32_t entity;
        std::string text;
        float age; // a step's time for each frame since it appeared
        ax::Label* label = nullptr; // while drawing; retained
    };
    // How long a text floats, in steps' time counted once a frame (90 frames, 1.5 s at 60 Hz).
    static constexpr float kLifetime = 15.0f;

    explicit FloatingItemSystem(const staticmodel::Mod& mod) : m_mod(mod) {}
    ~FloatingItemSystem() override;
    FloatingItemSystem(const FloatingItemSystem&) = delete;
    FloatingItemSystem& operator=(const FloatingItemSystem&) = delete;

    // Draws the texts into `layer` over the units' positions in `entities` from now on.
    void setDrawing(ax::Node& layer, const state::EntityManager& entities);

    // When the mod uses action points: "-<cost>AP" over the order's unit. Nothing else changes.
    void orderDispatched(const orders::Order& order) override;
    const std::vector<FloatingText>& texts() const { return m_texts; }
    // The shots drawn at the last step.
    size_t shotCount() const { return m_shotCount; }

    void update(bool moreStepsThisFrame, float dt) override;
    void clear() override;
    void scenarioClosed() override { clear(); }
    void entityRemoved(uint32_t entity) override;

private:
    template <typename Gone>
    void removeTexts(Gone gone);
    // Places, lifts and fades the label of `text` over its unit; hidden when the unit has no position.
    void place(FloatingText& text) const;
    // Texts shown at once never cover one another: the newest keeps its place, each older one
    // rises above those it would cover.
    void separateTexts() const;
    void drawShots();

    const staticmodel::Mod& m_mod;
    ax::Node* m_layer = nullptr;
    ax::DrawNode* m_shots = nullptr; // retained, in the layer
    const state::EntityManager* m_entities = nullptr;
    std::vector<FloatingText> m_texts;
    size_t m_shotCount = 0;
};

// The plan view of planned orders (22nd): the selected unit's hex outlined by the map's hex
// highlight and the selection ring set under it.
class PlanViewSystem final : public System {
public:
    PlanViewSystem() = default;
    explicit PlanViewSystem(const state::EntityManager& entities) : m_entities(&entities) {}

    // The outline and the ring the plan view shows the selected unit with, lent by the in-game UI,
    // which takes them back before they go (null: none).
    void setHexHighlight(art::HexOutlineOverlay* highlight, ax::Node* selectionRing);
    // The possible orders of the selected unit, which its plan is made from (null: none).
    void setPossibleOrders(const orders::PossibleOrders* possibleOrders) { m_possibleOrders = possibleOrders; }
    const orders::PossibleOrders* possibleOrders() const { return m_possibleOrders; }
    // The unit whose planned orders show (none: 0xFFFFFFFF), and whether it has a plan.
    void select(bool hasPlan, uint32_t entity);
    uint32_t selected() const { return m_selected; }
    bool hasPlan() const { return m_hasPlan; }
    // A tap on the map (hex units); true when the plan view takes it. It takes none: the plan
    // view shows the plan and has no handles to drag.
    bool mapTouched(ax::Vec2 /*point*/) { return false; }
    // The ring follows the selected unit.
    void update(bool moreStepsThisFrame, float dt) override { show(); }
    void entityRemoved(uint32_t entity) override;
    void clear() override { select(false, 0xFFFFFFFFu); }
    void scenarioClosed() override;

private:
    void show();

    const state::EntityManager* m_entities = nullptr;
    art::HexOutlineOverlay* m_highlight = nullptr;
    ax::Node* m_ring = nullptr;
    const orders::PossibleOrders* m_possibleOrders = nullptr;
    uint32_t m_selected = 0xFFFFFFFFu;
    bool m_hasPlan = false;
    int32_t m_shownHex = -1;
};

} // namespace systems
