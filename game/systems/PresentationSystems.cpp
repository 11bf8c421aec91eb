/*
 * Turns entity state into what the player sees and hears: unit and symbol sprites, action
 * animations, floating cost texts, shots in flight, hit-point bars, selection marks, particles and
 * sounds. Game events start actions, emitters and sounds, while the update and draw methods read
 * components and refresh the scene nodes. The drawing classes stay idle until they are given a
 * layer or other target. Nodes they create are retained here and released here, apart from the
 * layer's own reference. Handlers capture their system, so the destructors cut those links.
 */
#include "systems/PresentationSystems.h"

#include "systems/OffMapEntitySystem.h"

#include "2d/DrawNode.h"
#include "2d/Label.h"
#include "art/FrameAnimation.h"
#include "art/HexOutlineOverlay.h"
#include "art/SpriteEmitterParticles.h"
#include "components/EmittersComponent.h"
#include "components/HitPointsComponent.h"
#include "art/FrameAnimationManager.h"
#include "art/ModelResources.h"
#include "2d/Sprite.h"
#include "art/Frames.h"
#include "art/MapLayout.h"
#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/SideComponent.h"
#include "components/FacingComponent.h"
#include "components/PositionComponent.h"
#include "components/ProjectileComponent.h"
#include "components/RemnantComponent.h"
#include "systems/RemnantSystem.h"
#include "components/ModelDrawComponent.h"
#include "components/MoveComponent.h"
#include "components/SoundComponent.h"
#include "components/SymbolDrawComponent.h"
#include "orders/Order.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "sound/SoundPlayer.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/WeaponSpecManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ModelSpec.h"

#include <algorithm>
#include <cmath>

namespace systems {

namespace drawsystem {

// The animation of one model's action kind; null without a model or frames.
const art::FrameAnimation* actionAnimation(const components::ModelDrawComponent& draw, int kind)
{
    return draw.model != nullptr ? draw.model->getActionFrames(kind) : nullptr;
}

// The duration of one model's animation of an action kind; 0 without frames.
float modelActionDuration(const components::ModelDrawComponent& draw, int kind)
{
    const art::FrameAnimation* animation = actionAnimation(draw, kind);
    return animation != nullptr ? animation->getDuration() : 0.0f;
}

// The moment the blow of a shoot or melee animation lands: its duration x the model's attack frame
// / (frames + 1); 0 without frames or attack frame.
float releaseTime(const components::ModelDrawComponent& draw, int kind)
{
    const art::FrameAnimation* animation = actionAnimation(draw, kind);
    if (animation == nullptr)
        return 0.0f;
    const staticmodel::ModelSpec& spec = draw.model->spec();
    // Kind 3 reads the shoot attack frame; any other kind reads the melee one.
    const float attackFrame = kind == 3 ? spec.shootAttackTime : spec.meleeAttackTime;
    // An animation of 0.5 seconds with 14 frames and attack frame 6 gives 0.5 x 6 / 15 = 0.2
    // seconds.
    return animation->getDuration() * attackFrame / static_cast<float>(animation->getFrameCount() + 1);
}

// The sheet an art name's frames lie in: its first folder.
std::string sheetOf(const std::string& name)
{
    // "a/b/c" gives "a". Without a slash find returns npos, and substr then keeps the whole name.
    return name.substr(0, name.find('/'));
}

} // namespace drawsystem

// Sprites made for an earlier layer are dropped before the pointers change. Layer, frames and mod
// are kept by address, so they must outlive their use here.
void UnitSprites::attach(ax::Node& layer, const art::Frames& frames, const staticmodel::Mod& mod)
{
    clear();
    m_layer = &layer;
    m_frames = &frames;
    m_mod = &mod;
}

ax::Sprite* UnitSprites::spriteOf(uint32_t entity) const
{
    const auto found = m_sprites.find(entity);
    return found != m_sprites.end() ? found->second : nullptr;
}

// The map holds a reference of its own, taken in place, so the sprite survives removeFromParent
// and is given up by release. An entity without a sprite is ignored.
void UnitSprites::remove(uint32_t entity)
{
    if (const auto found = m_sprites.find(entity); found != m_sprites.end()) {
        found->second->removeFromParent();
        found->second->release();
        m_sprites.erase(found);
    }
}

void UnitSprites::clear()
{
    for (const auto& [entity, sprite] : m_sprites) {
        sprite->removeFromParent();
        sprite->release();
    }
    m_sprites.clear();
}

// Makes the sprite on the first call for an entity and reuses it afterwards. It needs attach to
// have run, since frames, layer and mod are used unchecked. Without standing frames the sprite
// keeps the frame it has.
ax::Sprite* UnitSprites::place(uint32_t entity, const ax::Vec3& position, const ax::Vec2* direction,
    const art::FrameAnimation* standing, bool visible)
{
    // A reference to the map slot: a new entity gets a null pointer there, and the assignment
    // below fills the slot itself.
    ax::Sprite*& sprite = m_sprites[entity];
    if (sprite == nullptr) {
        sprite = m_frames->createEmptySprite();
        sprite->retain();
        m_layer->addChild(sprite);
    }
    if (standing != nullptr && standing->getFrameCount() > 0) {
        constexpr float kTwoPi = 6.2831853f;
        // An entity without a direction is drawn as if it faced along positive x.
        const float angle = direction != nullptr ? std::atan2(direction->y, direction->x) : 0.0f;
        const auto count = static_cast<int64_t>(standing->getFrameCount());
        // The full turn is split into as many sectors as there are frames. With 8 frames,
        // direction (0, 1) is a quarter turn and gives 2; direction (0, -1) gives -2, which wraps
        // to 6 below.
        int64_t index = static_cast<int64_t>(std::lround(angle / kTwoPi * static_cast<float>(count))) % count;
        if (index < 0)
            index += count;
        // The standing animation is used as a table of facings, not played: the index is turned
        // into the time at which that frame would show.
        if (ax::SpriteFrame* frame = standing->frameAtTime(static_cast<float>(index) * art::FrameAnimation::kFrameDuration))
            sprite->setSpriteFrame(frame);
    }
    const ax::Vec2 at = art::layerPosition(*m_mod, {position.x, position.y});
    sprite->setPosition(at);
    // A sprite lower on the screen is drawn over those behind it: y = 40 gets order -40, above the
    // -100 of y = 100.
    sprite->setLocalZOrder(-static_cast<int32_t>(std::lround(at.y)));
    sprite->setVisible(visible);
    return sprite;
}

DrawSystem::~DrawSystem()
{
    // The global listener stays registered and holds its own share of this cell. Emptying the cell
    // is what stops it from calling a dead system.
    if (m_self)
        *m_self = nullptr;
    // The pointer is set by playActions; without that call there is nothing to unsubscribe.
    if (m_events != nullptr) {
        using scripting::EventTypeId;
        for (EventTypeId event : {EventTypeId::Fire, EventTypeId::DoorOpenClose})
            m_events->unsubscribe(event, this);
    }
}

// Connects events to startAction: Fire starts the shoot action of the firer, CloseCombat the melee
// action of two entities, DoorOpenClose the door action. The event manager is remembered for the
// destructor.
void DrawSystem::playActions(scripting::EventManager& events)
{
    using scripting::EventTypeId;
    m_events = &events;
    constexpr int kShoot = static_cast<int>(Action::Shoot);
    constexpr int kMelee = static_cast<int>(Action::Melee);
    constexpr int kDoor = static_cast<int>(Action::Door);
    events.subscribe(EventTypeId::Fire, this,
        [this](uint32_t firer, uint32_t, uint32_t, const std::string&) { startAction(firer, kShoot); });
    // Close combat has no typed subscription: a listener of every event picks it out, and comes
    // back here only while this system lives.
    m_self = std::make_shared<DrawSystem*>(this);
    events.addGlobalListener([self = m_self](const scripting::EventData& event) {
        // The cell is tested before anything else is touched. Arguments 1 and 2 of the event are
        // the two entities that both play the melee action.
        if (*self != nullptr && event.id() == EventTypeId::CloseCombat) {
            (*self)->startAction(event.unsignedAt(1), kMelee);
            (*self)->startAction(event.unsignedAt(2), kMelee);
        }
    });
    events.subscribe(EventTypeId::DoorOpenClose, this, [this](uint32_t entity) { startAction(entity, kDoor); });
}

// Replaces whatever the entity was playing and starts from time zero, so a second shot restarts
// the animation. Without attached sprites update returns early and would not advance the action,
// so none is recorded.
void DrawSystem::startAction(uint32_t entity, int kind)
{
    if (!m_sprites.attached())
        return;
    Playing& playing = m_playing[entity];
    playing.kind = kind;
    playing.seconds = 0.0f;
}

// 0 stands for no action, both for an entity not seen yet and for one that is standing; a walking
// unit reports 1.
int DrawSystem::playingAction(uint32_t entity) const
{
    const auto found = m_playing.find(entity);
    return found != m_playing.end() ? found->second.kind : 0;
}

// Advances the entity's action clock by one step and picks the frame to show. Null means that the
// standing frame set by place stays. The model is used unchecked, so the caller has to skip
// entities without one.
ax::SpriteFrame* DrawSystem::actionFrame(uint32_t entity, const components::ModelDrawComponent& draw,
    const ax::Vec3& position, const ax::Vec2* direction, float seconds)
{
    constexpr int kWalk = 1;
    auto found = m_playing.find(entity);
    if (found == m_playing.end()) {
        // The first sight only records the position. There is nothing to compare it with yet, so a
        // new unit does not begin by walking.
        found = m_playing.emplace(entity, Playing{0, 0.0f, position}).first;
        return nullptr;
    }
    Playing& playing = found->second;
    // Has to be worked out before lastPosition is overwritten. The comparison is exact, so the
    // smallest shift counts as movement.
    const bool moved = playing.lastPosition != position;
    playing.lastPosition = position;
    // An action plays to its end; otherwise a unit that moves walks, round and round.
    if (playing.kind == 0 || (playing.kind == kWalk && !moved)) {
        // Reached when the unit stood or has just stopped walking; the clock restarts either way.
        // A shoot, melee or door action goes to the other branch and runs on even while the unit
        // moves.
        playing.kind = moved ? kWalk : 0;
        playing.seconds = 0.0f;
    } else {
        playing.seconds += seconds;
    }
    if (playing.kind == 0)
        return nullptr;
    constexpr float kTwoPi = 6.2831853f;
    const float angle = direction != nullptr ? std::atan2(direction->y, direction->x) : 0.0f;
    // Rounds to the nearest facing. Were kFacings 8, direction (0, -1) would give -2, which the
    // next step wraps to 6.
    int facing = static_cast<int>(std::lround(angle / kTwoPi * art::ModelResources::kFacings)) % art::ModelResources::kFacings;
    if (facing < 0)
        facing += art::ModelResources::kFacings;
    const art::FrameAnimation* animation = draw.model->getActionFrames(playing.kind, facing);
    // A model without frames for this kind falls back to standing. This also keeps a zero duration
    // away from the fmod below.
    if (animation == nullptr || animation->getDuration() <= 0.0f) {
        playing.kind = 0;
        return nullptr;
    }
    float at = playing.seconds;
    // Walking loops: 0.7 seconds into an animation of 0.5 seconds shows the frame at 0.2. Other
    // kinds are not wrapped and end at their duration.
    if (playing.kind == kWalk)
        at = std::fmod(at, animation->getDuration());
    if (at >= animation->getDuration()) {
        playing.kind = 0; // the action ended: standing again
        return nullptr;
    }
    return animation->frameAtTime(at);
}

// Runs on each step, not just the last of a frame, so that the action clocks receive the whole of
// the game time. For each model, place sets the standing frame and then an action frame may
// replace it; the reverse order would hide the action.
void DrawSystem::update(bool /*moreStepsThisFrame*/, float dt)
{
    if (!m_sprites.attached())
        return;
    m_ids.clear();
    for (const auto& [id, component] : m_entities.componentsOfType(components::ComponentType::ModelDraw)) {
        // Cleared for each model component, including those skipped below for lack of a model or
        // position.
        static_cast<components::ModelDrawComponent&>(*component).changed = false;
        m_ids.push_back(id);
    }
    // In id order, so that sprites made in one step go into the layer the same way every run.
    std::sort(m_ids.begin(), m_ids.end());
    for (uint32_t id : m_ids) {
        const auto* draw = m_entities.getComponent<components::ModelDrawComponent>(id);
        const auto* position = m_entities.getComponent<components::PositionComponent>(id);
        if (draw->model == nullptr || position == nullptr)
            continue;
        const auto* facing = m_entities.getComponent<components::FacingComponent>(id);
        const ax::Vec2* direction = facing ? &facing->direction : nullptr;
        // A unit still to arrive gets its sprite now, but invisible, and is shown by the first
        // update after its arrival.
        const bool waiting = m_arrivals != nullptr && m_arrivals->awaitsArrival(id);
        ax::Sprite* sprite = m_sprites.place(id, position->position, direction, draw->model->getStandingFrames(),
            !draw->hidden && !waiting);
        // Game time runs ten units to the second; frames thirty to the second.
        if (ax::SpriteFrame* frame = actionFrame(id, *draw, position->position, direction, dt * 0.1f))
            sprite->setSpriteFrame(frame);
        if (const auto* remnant = m_entities.getComponent<components::RemnantComponent>(id)) {
            // The clamp comes before the cast, because a float outside the range of uint8_t has no
            // defined conversion.
            const float opacity = RemnantSystem::remnantVisual(remnant, draw, RemnantSystem::kVisualOpacity);
            sprite->setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f));
        }
    }
}

// Collects the art sheets that the present models need. Many units may share one sheet, and the
// set keeps each name once.
void DrawSystem::addRequiredResources(std::set<std::string>& names)
{
    for (const auto& [id, component] : m_entities.componentsOfType(components::ComponentType::ModelDraw)) {
        const auto& draw = static_cast<const components::ModelDrawComponent&>(*component);
        if (draw.model != nullptr && !draw.model->spec().name.empty())
            names.insert(drawsystem::sheetOf(draw.model->spec().name));
    }
}

// The counterpart for symbols: the sheet comes from the symbol's own name, and entities without a
// symbol add nothing.
void SymbolDrawSystem::addRequiredResources(std::set<std::string>& names)
{
    if (m_entities == nullptr)
        return;
    for (const auto& [id, component] : m_entities->componentsOfType(components::ComponentType::SymbolDraw)) {
        const auto& symbol = static_cast<const components::SymbolDrawComponent&>(*component);
        if (!symbol.symbol.empty())
            names.insert(drawsystem::sheetOf(symbol.symbol));
    }
}

// Gives each entity with a symbol and a position a sprite, then tints and fades it. No time passes
// here: symbols have a facing but play no actions.
void SymbolDrawSystem::place()
{
    if (!m_sprites.attached() || m_entities == nullptr)
        return;
    m_ids.clear();
    for (const auto& [id, component] : m_entities->componentsOfType(components::ComponentType::SymbolDraw)) {
        static_cast<components::SymbolDrawComponent&>(*component).changed = false;
        m_ids.push_back(id);
    }
    std::sort(m_ids.begin(), m_ids.end());
    for (uint32_t id : m_ids) {
        const auto* symbol = m_entities->getComponent<components::SymbolDrawComponent>(id);
        const auto* position = m_entities->getComponent<components::PositionComponent>(id);
        if (position == nullptr)
            continue;
        const auto* facing = m_entities->getComponent<components::FacingComponent>(id);
        // With no animation manager or an empty symbol this stays null. The sprite is still
        // placed, coloured and faded, but its frame is left alone.
        const art::FrameAnimation* standing =
            m_animations != nullptr && !symbol->symbol.empty() ? m_animations->get(symbol->symbol + "/stand/") : nullptr;
        const bool waiting = m_arrivals != nullptr && m_arrivals->awaitsArrival(id);
        ax::Sprite* sprite =
            m_sprites.place(id, position->position, facing ? &facing->direction : nullptr, standing, !waiting);
        // The colour multiplies the artwork, so the white fallback of sideColour leaves it
        // unchanged.
        sprite->setColor(sideColour(id));
        // A destroyed unit's copy fades as its remnant does: it is no longer a unit on the map.
        const auto* remnant = m_entities->getComponent<components::RemnantComponent>(id);
        const float opacity =
            remnant != nullptr ? RemnantSystem::remnantVisual(remnant, nullptr, RemnantSystem::kVisualOpacity) : 1.0f;
        // Written on each call, also for units at full opacity, so the sprite does not keep a
        // value from an earlier state.
        sprite->setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f));
    }
}

// Follows entity to allegiance to side to alliance. A missing link on that path, or a missing mod,
// ends in white.
ax::Color3B SymbolDrawSystem::sideColour(uint32_t entity) const
{
    const auto* allegiance = m_entities->getComponent<components::AllegianceComponent>(entity);
    const auto* side = allegiance != nullptr && allegiance->side != components::kNoSide
        ? m_entities->getComponent<components::SideComponent>(allegiance->side)
        : nullptr;
    return side != nullptr && m_mod != nullptr ? m_mod->getAllianceColour(side->alliance) : ax::Color3B(255, 255, 255);
}

// Takes the maximum over the entity's own model and those of its direct children. With 0.4 seconds
// of its own and children of 0.6 and 0.5 the result is 0.6; with no frames at all it is 0.
float DrawSystem::longestActionDuration(uint32_t entity, int kind) const
{
    float longest = 0.0f;
    if (const auto* draw = m_entities.getComponent<components::ModelDrawComponent>(entity))
        longest = drawsystem::modelActionDuration(*draw, kind);
    if (const auto* links = m_entities.getComponent<components::ChildLinksComponent>(entity)) {
        for (const components::ChildLink& link : links->links) {
            if (const auto* draw = m_entities.getComponent<components::ModelDrawComponent>(link.entity))
                longest = std::max(longest, drawsystem::modelActionDuration(*draw, kind));
        }
    }
    return longest;
}

// Returns the duration and sets release to the moment of the blow. An entity with a model
// component of its own answers for itself, even when that model has no frames; the children are
// asked only when it has none.
float DrawSystem::firingAnimation(uint32_t entity, Action action, float& release) const
{
    release = 0.0f;
    const int kind = static_cast<int>(action);
    if (const auto* draw = m_entities.getComponent<components::ModelDrawComponent>(entity)) {
        release = drawsystem::releaseTime(*draw, kind);
        return drawsystem::modelActionDuration(*draw, kind);
    }
    float longest = 0.0f;
    if (const auto* links = m_entities.getComponent<components::ChildLinksComponent>(entity)) {
        for (const components::ChildLink& link : links->links) {
            if (const auto* draw = m_entities.getComponent<components::ModelDrawComponent>(link.entity)) {
                // The two maxima are taken apart and may come from different children: durations
                // 0.6 and 0.5 with releases 0.2 and 0.3 give 0.6 and 0.3.
                longest = std::max(longest, drawsystem::modelActionDuration(*draw, kind));
                release = std::max(release, drawsystem::releaseTime(*draw, kind));
            }
        }
    }
    return longest;
}

// The time from the start of the melee animation to its blow, for this entity alone; children are
// not looked at. Without a model or melee frames it is 0.
float DrawSystem::meleeAttackTime(uint32_t entity) const
{
    const auto* draw = m_entities.getComponent<components::ModelDrawComponent>(entity);
    const art::FrameAnimation* animation = draw != nullptr ? drawsystem::actionAnimation(*draw, static_cast<int>(Action::Melee)) : nullptr;
    if (animation == nullptr)
        return 0.0f;
    // The model is known to exist here, because actionAnimation returns null without one.
    const float attackFrame = draw->model->spec().meleeAttackTime;
    const float duration = animation->getDuration();
    // Attack frame 5 of 10 in an animation of 0.5 seconds gives 0.25. An attack frame of 0 puts
    // the blow at the end, so the whole duration is returned.
    return attackFrame > 0.0f ? attackFrame / static_cast<float>(animation->getFrameCount()) * duration : duration;
}

// Tells two cases apart: -1 for an entity without a model component, 0 for one whose model is
// missing or has no door frames.
float DrawSystem::doorAnimation(uint32_t entity) const
{
    const auto* draw = m_entities.getComponent<components::ModelDrawComponent>(entity);
    return draw != nullptr ? drawsystem::modelActionDuration(*draw, static_cast<int>(Action::Door)) : -1.0f;
}

// The result is 0 for a missing component, a missing model and a model without standing frames
// alike.
int32_t DrawSystem::standingFrames(uint32_t entity) const
{
    const auto* draw = m_entities.getComponent<components::ModelDrawComponent>(entity);
    return draw != nullptr && draw->model != nullptr ? standingFrameCount(*draw->model) : 0;
}

int32_t DrawSystem::standingFrameCount(const art::ModelResources& model) const
{
    const art::FrameAnimation* standing = model.getStandingFrames();
    return standing != nullptr ? static_cast<int32_t>(standing->getFrameCount()) : 0;
}

// The outputs are written only on success; after false they still hold what the caller put there.
bool DrawSystem::actionFrames(const art::ModelResources& model, int32_t kind, int32_t& frames, float& time) const
{
    const art::FrameAnimation* animation = model.getActionFrames(kind);
    if (animation == nullptr)
        return false;
    frames = static_cast<int32_t>(animation->getFrameCount());
    time = animation->getDuration();
    return true;
}

// Kind 3 gives the model's shoot attack frame and kind 4 its melee attack frame, cut to a whole
// number; other kinds give 0.
int32_t DrawSystem::actionCount(const art::ModelResources& model, int32_t kind) const
{
    if (kind == 3)
        return static_cast<int32_t>(model.spec().shootAttackTime);
    if (kind == 4)
        return static_cast<int32_t>(model.spec().meleeAttackTime);
    return 0;
}

FloatingItemSystem::~FloatingItemSystem()
{
    // Has to come before the release of the shot node, because clear still draws on that node.
    clear();
    if (m_shots != nullptr) {
        m_shots->removeFromParent();
        m_shots->release();
    }
}

// May be called again for a new layer: the texts and the shot node of the old one are dropped
// first. Clearing comes before the release, since it uses the old node.
void FloatingItemSystem::setDrawing(ax::Node& layer, const state::EntityManager& entities)
{
    clear();
    if (m_shots != nullptr) {
        m_shots->removeFromParent();
        m_shots->release();
    }
    m_layer = &layer;
    m_entities = &entities;
    m_shots = ax::DrawNode::create();
    // A created node is autoreleased; this reference keeps it alive whatever becomes of the layer,
    // until the matching release.
    m_shots->retain();
    layer.addChild(m_shots);
}

namespace floatingitems {

// A light ball with a dark rim: an octagon, so that a shot reads at any zoom.
void drawBall(ax::DrawNode& node, ax::Vec2 at, float radius)
{
    ax::Vec2 points[8];
    for (int i = 0; i < 8; ++i) {
        // An eighth of a full turn per corner, so the eight corners close the circle.
        const float angle = 0.7853982f * static_cast<float>(i);
        points[i] = at + ax::Vec2(std::cos(angle), std::sin(angle)) * radius;
    }
    node.drawPolygon(points, 8, ax::Color4F(0.95f, 0.85f, 0.6f, 1.0f), radius * 0.35f, ax::Color4F(0.1f, 0.1f, 0.1f, 0.9f));
}

} // namespace floatingitems

// Redraws the projectiles from nothing on each call, so one that has gone needs no clean-up.
// Checking the node is enough, because setDrawing sets the entity manager along with it. The count
// covers only projectiles that have a position.
void FloatingItemSystem::drawShots()
{
    if (m_shots == nullptr)
        return;
    m_shots->clear();
    m_shotCount = 0;
    const ax::Vec2 spacing = m_mod.getPointsPerMapUnit();
    // Six hundredths of a row, but at least 2 points: a row of 50 points gives 3, while a row of
    // 20 would give 1.2 and is raised to 2.
    const float radius = std::max(2.0f, spacing.y * 0.06f);
    for (uint32_t id : m_entities->holdersInIdOrder(components::ComponentType::Projectile)) {
        const auto* position = m_entities->getComponent<components::PositionComponent>(id);
        if (position == nullptr)
            continue;
        // Height shows as a lift up the screen: a shot on its arc rises and falls between the units.
        const ax::Vec2 at = art::layerPosition(m_mod, ax::Vec2(position->position.x, position->position.y)) +
                            ax::Vec2(0.0f, position->position.z * spacing.y);
        floatingitems::drawBall(*m_shots, at, radius);
        ++m_shotCount;
    }
}

// Shows the cost of an order over its unit, such as "-3AP" for a cost of 3, in mods that use
// action points. Without a layer, or when neither font loads, the text is still recorded and ages,
// just without a label.
void FloatingItemSystem::orderDispatched(const orders::Order& order)
{
    if (!m_mod.usesActionPoints())
        return;
    FloatingText text{order.getEntity(), "-" + std::to_string(order.getActionPointCost()) + "AP", 0.0f};
    if (m_layer != nullptr) {
        // In the mod's hit-points font, else in its general one when that font is missing.
        const float size = static_cast<float>(m_mod.getHitPointsFontSize());
        text.label = ax::Label::createWithTTF(text.text, m_mod.getHitPointsFont(), size);
        if (text.label == nullptr)
            text.label = ax::Label::createWithTTF(text.text, m_mod.getGeneralUIFont(), size);
        if (text.label != nullptr) {
            // The record owns this reference. The label is a raw pointer, so erasing the record
            // frees nothing by itself; removeTexts gives the reference back.
            text.label->retain();
            text.label->setTextColor(ax::Color4B(255, 230, 90, 255));
            text.label->enableOutline(ax::Color4B(0, 0, 0, 255), 2);
            m_layer->addChild(text.label);
            // Placed at once, so that the label does not wait at the layer's origin until the next
            // update.
            place(text);
        }
    }
    m_texts.push_back(std::move(text));
}

void FloatingItemSystem::update(bool moreStepsThisFrame, float dt)
{
    // Drawn once a frame, and aged by frames: a text stays as long to read whatever the game speed.
    if (moreStepsThisFrame)
        return;
    for (FloatingText& text : m_texts)
        text.age += dt;
    // Expired texts go before the rest are placed, so they neither get moved nor push others
    // aside.
    removeTexts([](const FloatingText& text) { return text.age >= kLifetime; });
    for (FloatingText& text : m_texts)
        place(text);
    // Needs place to have run just before: it puts each label back at its base position, so lifts
    // from earlier frames do not add up.
    separateTexts();
    drawShots();
}

// Goes from the newest text to the oldest. The newest keeps its place, and older ones are lifted
// until they overlap none of those already settled.
void FloatingItemSystem::separateTexts() const
{
    std::vector<ax::Rect> placed;
    for (auto it = m_texts.rbegin(); it != m_texts.rend(); ++it) {
        ax::Label* label = it->label;
        if (label == nullptr || !label->isVisible())
            continue;
        ax::Rect box = label->getBoundingBox();
        // Each lift moves the box up past one placed box, so this ends.
        for (bool lifted = true; lifted;) {
            lifted = false;
            for (const ax::Rect& other : placed) {
                // Strict comparisons: boxes that only touch do not overlap, so a box lifted
                // exactly to another's top edge is left there.
                if (box.getMinX() < other.getMaxX() && other.getMinX() < box.getMaxX() &&
                    box.getMinY() < other.getMaxY() && other.getMinY() < box.getMaxY()) {
                    // A settled box from y = 10 to 20 and this one from 15 to 25 give a lift of 5,
                    // and this one then spans 20 to 30. It may now hit a box tested earlier, hence
                    // another pass.
                    const float lift = other.getMaxY() - box.getMinY();
                    box.origin.y += lift;
                    label->setPositionY(label->getPositionY() + lift);
                    lifted = true;
                }
            }
        }
        // Stored after the lifts, so that older texts are tested against where this one really
        // ended up.
        placed.push_back(box);
    }
}

// A text goes with its unit at once instead of waiting for its age; an entity may have several.
void FloatingItemSystem::entityRemoved(uint32_t entity)
{
    removeTexts([entity](const FloatingText& text) { return text.entity == entity; });
}

// The one place where texts are erased: expiry, removed entities and clear all come through here,
// so each retained label is released once. The test given must not depend on labels already
// released.
template <typename Gone>
void FloatingItemSystem::removeTexts(Gone gone)
{
    std::erase_if(m_texts, [&gone](const FloatingText& text) {
        if (!gone(text))
            return false;
        if (text.label != nullptr) {
            text.label->removeFromParent();
            text.label->release();
        }
        return true;
    });
}

// Empties the shot node but keeps it, so drawing can go on in the same layer afterwards.
void FloatingItemSystem::clear()
{
    removeTexts([](const FloatingText&) { return true; });
    if (m_shots != nullptr)
        m_shots->clear();
    m_shotCount = 0;
}

void FloatingItemSystem::place(FloatingText& text) const
{
    if (text.label == nullptr)
        return;
    const auto* position = m_entities != nullptr ? m_entities->getComponent<components::PositionComponent>(text.entity) : nullptr;
    // A text whose unit has no position is hidden, not removed. It goes on ageing, and
    // separateTexts passes over it.
    text.label->setVisible(position != nullptr);
    if (position == nullptr)
        return;
    // Rises half a row over its lifetime from just above the unit, and fades out in its last third.
    const float share = std::clamp(text.age / kLifetime, 0.0f, 1.0f);
    const ax::Vec2 spacing = m_mod.getPointsPerMapUnit();
    const ax::Vec2 at = art::layerPosition(m_mod, ax::Vec2(position->position.x, position->position.y));
    // Halfway through its life a text stands 0.3 + 0.25 = 0.55 rows above the unit, still fully
    // opaque. At nine tenths the opacity factor is 3 x 0.1 = 0.3, about 76 of 255.
    text.label->setPosition(at + ax::Vec2(0.0f, spacing.y * (0.3f + 0.5f * share)));
    text.label->setOpacity(static_cast<uint8_t>(255.0f * std::clamp(3.0f * (1.0f - share), 0.0f, 1.0f)));
}

StatsDrawSystem::~StatsDrawSystem()
{
    if (m_node != nullptr) {
        m_node->removeFromParent();
        m_node->release();
    }
}

// Replaces the node of an earlier layer, if there was one. Forgetting what was shown makes the
// next draw fill the new, empty node even when no unit has changed.
void StatsDrawSystem::setDrawing(ax::Node& layer, const art::Frames& frames, const staticmodel::Mod& mod)
{
    if (m_node != nullptr) {
        m_node->removeFromParent();
        m_node->release();
    }
    m_frames = &frames;
    m_mod = &mod;
    m_node = ax::DrawNode::create(frames.getScale());
    m_node->retain();
    layer.addChild(m_node);
    m_shown.clear();
}

void StatsDrawSystem::zoomChanged()
{
    // Bar sizes and places depend on the points per map unit, which the comparison in draw does
    // not cover, so the redraw is forced.
    draw(true);
}

void StatsDrawSystem::scenarioClosed()
{
    m_shown.clear();
    if (m_node != nullptr)
        m_node->clear();
}

// Lists the bars that should be visible, compares the list with the one last drawn, and rebuilds
// the node only on a difference or when told to. Hidden models, units still to arrive and entities
// without a position get no bar.
void StatsDrawSystem::draw(bool always)
{
    if (m_node == nullptr || m_entities == nullptr)
        return;
    m_next.clear();
    for (const auto& [id, component] : m_entities->componentsOfType(components::ComponentType::HitPoints)) {
        const auto& points = static_cast<const components::HitPointsComponent&>(*component);
        const auto* position = m_entities->getComponent<components::PositionComponent>(id);
        // Skipping entities with nothing in either value also keeps the divisor of the share below
        // above zero.
        if (position == nullptr || std::max(points.c, points.f) == 0)
            continue;
        if (const auto* model = m_entities->getComponent<components::ModelDrawComponent>(id); model && model->hidden)
            continue;
        if (m_arrivals != nullptr && m_arrivals->awaitsArrival(id))
            continue;
        m_next.push_back(Shown{id, ax::Vec2(position->position.x, position->position.y), points.c, points.f});
    }
    // In id order, so that the same units draw the same triangles every run.
    std::sort(m_next.begin(), m_next.end(), [](const Shown& a, const Shown& b) { return a.entity < b.entity; });
    if (!always && m_next == m_shown)
        return;
    // The old list's storage goes to m_next and is used again by the next call.
    m_shown.swap(m_next);
    m_node->clear();
    const ax::Vec2 spacing = m_mod->getPointsPerMapUnit();
    const float width = spacing.x * 0.6f;
    const float height = std::max(2.0f, spacing.y * 0.08f);
    for (const Shown& unit : m_shown) {
        // Dividing by the larger value keeps the bar within its frame: 12 of 10 gives 1. A unit at
        // 5 of 10 has exactly 0.5 and is already drawn in the second colour.
        const float share = static_cast<float>(unit.current) / static_cast<float>(std::max(unit.current, unit.full));
        // The lower left corner: half a bar to the left centres it on the unit, and 0.45 rows down
        // puts it near the foot of the hex.
        const ax::Vec2 at = art::layerPosition(*m_mod, unit.position) + ax::Vec2(-width * 0.5f, -spacing.y * 0.45f);
        const ax::Color4F colour = share > 0.5f ? ax::Color4F(0.2f, 0.8f, 0.2f, 1.0f)
            : share > 0.25f                     ? ax::Color4F(0.9f, 0.8f, 0.1f, 1.0f)
                                                : ax::Color4F(0.9f, 0.15f, 0.1f, 1.0f);
        // The dark backing spans the full width and must be drawn first, so that the coloured part
        // lies on top of it.
        m_node->drawSolidRect(at, at + ax::Vec2(width, height), ax::Color4F(0.0f, 0.0f, 0.0f, 0.6f));
        m_node->drawSolidRect(at, at + ax::Vec2(width * share, height), colour);
    }
}

// Clears the marks on the old overlay and ring before letting go of them, so both must still be
// alive at this call. Either new pointer may be null.
void PlanViewSystem::setHexHighlight(art::HexOutlineOverlay* highlight, ax::Node* selectionRing)
{
    if (m_highlight != nullptr)
        m_highlight->clear();
    if (m_ring != nullptr)
        m_ring->setVisible(false);
    m_highlight = highlight;
    m_ring = selectionRing;
    // The new overlay shows nothing yet. Resetting the cached hex makes show draw there even if
    // the selection has not changed.
    m_shownHex = -1;
    show();
}

void PlanViewSystem::select(bool hasPlan, uint32_t entity)
{
    m_hasPlan = hasPlan;
    m_selected = entity;
    show();
}

void PlanViewSystem::entityRemoved(uint32_t entity)
{
    // 0xFFFFFFFF is the id for no selection. Removing an entity other than the selected one
    // changes nothing.
    if (entity == m_selected)
        select(false, 0xFFFFFFFFu);
}

void PlanViewSystem::scenarioClosed()
{
    select(false, 0xFFFFFFFFu);
    m_possibleOrders = nullptr;
}

// Brings the hex outline and the ring in line with the selected entity. The position is read at
// the time of the call, so it has to be called again after the unit moves. No selection, or an
// entity without a position, hides both marks.
void PlanViewSystem::show()
{
    const components::PositionComponent* position = m_entities != nullptr && m_selected != 0xFFFFFFFFu
        ? m_entities->getComponent<components::PositionComponent>(m_selected)
        : nullptr;
    const ax::Vec2 at = position != nullptr ? ax::Vec2(position->position.x, position->position.y) : ax::Vec2();
    if (m_highlight != nullptr) {
        const int32_t hex = position != nullptr ? m_highlight->hexAt(at) : -1;
        // The outline is rebuilt only when the hex changes; a unit moving within its hex costs
        // nothing here.
        if (hex != m_shownHex) {
            if (hex >= 0)
                m_highlight->show({hex});
            else
                m_highlight->clear();
            m_shownHex = hex;
        }
    }
    if (m_ring != nullptr) {
        // The ring needs the overlay too, because the overlay converts the map position into a
        // point of the layer.
        m_ring->setVisible(position != nullptr && m_highlight != nullptr);
        if (position != nullptr && m_highlight != nullptr)
            m_ring->setPosition(m_highlight->layerPoint(at));
    }
}

EmitterSystem::~EmitterSystem()
{
    // The same two pointers that setDrawing needs before it subscribes.
    if (m_particles != nullptr && m_events != nullptr) {
        using scripting::EventTypeId;
        for (EventTypeId event : {EventTypeId::Fire, EventTypeId::Hit, EventTypeId::EntityWillBeDestroyed})
            m_events->unsubscribe(event, this);
    }
}

void EmitterSystem::setDrawing(art::SpriteEmitterParticles& particles, art::ParticleSystemManager& running)
{
    using scripting::EventTypeId;
    // Read before the pointer is overwritten. On a later call the handlers are already registered
    // and simply use the new targets; subscribing again would make each event play twice.
    const bool subscribed = m_particles != nullptr;
    m_particles = &particles;
    m_running = &running;
    if (subscribed || m_events == nullptr)
        return;
    m_events->subscribe(EventTypeId::Fire, this,
        [this](uint32_t firer, uint32_t, uint32_t, const std::string& weapon) { onFire(firer, weapon); });
    m_events->subscribe(EventTypeId::Hit, this,
        [this](uint32_t, uint32_t target, const std::string&, int32_t, uint32_t, uint32_t, float, float, float, uint32_t,
            int32_t) { playOnce(target, static_cast<int>(components::EmitterActivation::Hit)); });
    m_events->subscribe(EventTypeId::EntityWillBeDestroyed, this, [this](uint32_t entity, uint32_t) {
        playOnce(entity, static_cast<int>(components::EmitterActivation::Destruction));
    });
}

// Emits each of the entity's emitters that has the given activation and a name, at the entity's
// position plus the emitter's own offset. An entity may have several for one activation, and all
// of them play.
void EmitterSystem::playOnce(uint32_t entity, int activation)
{
    const auto* emitters = m_entities->getComponent<components::EmittersComponent>(entity);
    const auto* position = m_entities->getComponent<components::PositionComponent>(entity);
    if (emitters == nullptr || position == nullptr)
        return;
    for (const components::EmitterEntry& entry : emitters->emitters) {
        if (static_cast<int>(entry.activation) == activation && entry.emitterName != nullptr)
            m_particles->emit(vdl::utils::StringPool::c_str(entry.emitterName), position->position + entry.position,
                entry.scale);
    }
}

void EmitterSystem::onFire(uint32_t firer, const std::string& weapon)
{
    const auto* position = m_entities->getComponent<components::PositionComponent>(firer);
    // The weapon is looked up only with a name and a position at hand; close-combat weapons have
    // no entry of this kind and give no flash.
    const staticmodel::RangedWeaponSpec* spec = weapon.empty() || position == nullptr ? nullptr
                                                                                      : m_weapons->getForDisplay(weapon);
    if (spec != nullptr && spec->muzzleFlashName != nullptr)
        m_particles->emit(vdl::utils::StringPool::c_str(spec->muzzleFlashName), position->position,
            spec->muzzleFlashEmitterScale);
}

// Renews the lasting emitters of each entity: constant ones in every step, moving ones only in a
// step in which the position changed. Whatever was not renewed is missing from the set handed on
// at the end.
void EmitterSystem::update(bool /*moreStepsThisFrame*/, float dt)
{
    if (m_particles == nullptr || m_entities == nullptr)
        return;
    m_keep.clear();
    for (const auto& [id, component] : m_entities->componentsOfType(components::ComponentType::Emitters)) {
        const auto& emitters = static_cast<const components::EmittersComponent&>(*component);
        const auto* position = m_entities->getComponent<components::PositionComponent>(id);
        if (position == nullptr)
            continue;
        auto last = m_lastPositions.find(id);
        // An entity seen for the first time has no earlier position and does not count as moved.
        // The stored position is replaced only after this test.
        const bool moved = last != m_lastPositions.end() && last->second != position->position;
        m_lastPositions[id] = position->position;
        for (size_t i = 0; i < emitters.emitters.size(); ++i) {
            const components::EmitterEntry& entry = emitters.emitters[i];
            const bool runs = entry.activation == components::EmitterActivation::Constant ||
                (entry.activation == components::EmitterActivation::Moving && moved);
            if (!runs || entry.emitterName == nullptr)
                continue;
            // Entity id in the upper half, emitter index in the lower: entity 5 with index 2 gives
            // 0x500000002. The id is widened first, since a 32-bit value cannot be shifted by 32.
            const uint64_t key = (uint64_t{id} << 32) | i;
            m_keep.insert(key);
            m_running->run(key, vdl::utils::StringPool::c_str(entry.emitterName), position->position + entry.position,
                entry.scale);
        }
    }
    // Must follow the loop, when the set is complete; otherwise emitters that are still running
    // would be missing from it.
    m_running->keepOnly(m_keep);
    // Game time runs ten units to the second.
    m_particles->update(dt * 0.1f);
}

// Has to be called while the entity still has its components, because it reads its projectile,
// move and position data. Removals for another reason play nothing.
void EmitterSystem::entityWillBeRemoved(uint32_t entity, int reason)
{
    if (m_particles == nullptr || reason != kRemovedLeftGame)
        return;
    // A projectile that arrived is stopped where it struck before it goes; one that vanishes in
    // flight (its target gone) goes on moving.
    const auto* move = m_entities->getComponent<components::MoveComponent>(entity);
    if (m_entities->getComponent<components::ProjectileComponent>(entity) != nullptr && move != nullptr &&
        move->velocity == ax::Vec3{})
        playOnce(entity, static_cast<int>(components::EmitterActivation::Destruction));
}

void EmitterSystem::entityRemoved(uint32_t entity)
{
    // Otherwise a later entity with the same id would be compared with this one's position and
    // seem to have moved.
    m_lastPositions.erase(entity);
}

// The drawing targets stay connected; only the running emitters, the particles and the remembered
// positions go.
void EmitterSystem::scenarioClosed()
{
    m_lastPositions.clear();
    if (m_running != nullptr)
        m_running->clear();
    if (m_particles != nullptr)
        m_particles->clear();
}

SoundSystem::SoundSystem(const state::EntityManager& entities, sound::SoundPlayer& sounds,
    scripting::EventManager& events, staticmodel::WeaponSpecManager& weapons)
    : m_entities(entities), m_sounds(sounds), m_events(events), m_weapons(weapons)
{
    using scripting::EventTypeId;
    // Three events lead to sounds. The handlers capture this, and the destructor unsubscribes the
    // same three.
    m_events.subscribe(EventTypeId::Fire, this,
        [this](uint32_t firer, uint32_t, uint32_t, const std::string& weapon) { onFire(firer, weapon); });
    m_events.subscribe(EventTypeId::Hit, this,
        [this](uint32_t, uint32_t target, const std::string& weapon, int32_t, uint32_t, uint32_t, float, float, float,
            uint32_t, int32_t) { onHit(target, weapon); });
    m_events.subscribe(EventTypeId::EntityDestroyed, this, [this](uint32_t entity, uint32_t) { onDestroyed(entity); });
}

SoundSystem::~SoundSystem()
{
    using scripting::EventTypeId;
    for (EventTypeId event : {EventTypeId::Fire, EventTypeId::Hit, EventTypeId::EntityDestroyed})
        m_events.unsubscribe(event, this);
}

// Plays one sound of a list and returns whether there was one. The counter is shared by the lists:
// at 7 a list of three plays index 1, and the next call with a list of two plays 8 % 2 = 0. An
// empty list does not advance it.
template <typename List>
bool SoundSystem::playNext(const List& list)
{
    if (list.empty())
        return false;
    m_sounds.playSound(vdl::utils::StringPool::c_str(list[m_turn++ % list.size()]));
    return true;
}

// A ranged weapon of that name is tried first and a close-combat one after it. The choice rests on
// the weapon being found, so a ranged weapon without shoot sounds stays silent.
void SoundSystem::onFire(uint32_t /*firer*/, const std::string& weapon)
{
    if (weapon.empty())
        return;
    if (const staticmodel::RangedWeaponSpec* ranged = m_weapons.getForDisplay(weapon))
        playNext(ranged->shootSounds);
    else if (const staticmodel::WeaponSpec* close = m_weapons.load(weapon))
        playNext(close->shootSounds);
}

void SoundSystem::onHit(uint32_t target, const std::string& weapon)
{
    // The target's own hit sounds come first. If it has no sound component or an empty list,
    // playNext has played nothing and the weapon's sounds follow.
    if (const auto* sound = m_entities.getComponent<components::SoundComponent>(target); sound && playNext(sound->hitSounds))
        return;
    if (weapon.empty())
        return;
    if (const staticmodel::RangedWeaponSpec* ranged = m_weapons.getForDisplay(weapon))
        playNext(ranged->hitSoftSounds);
    else if (const staticmodel::WeaponSpec* close = m_weapons.load(weapon))
        playNext(close->hitSoftSounds);
}

// There is no fallback to a weapon here: an entity without destroyed sounds goes silently.
void SoundSystem::onDestroyed(uint32_t entity)
{
    if (const auto* sound = m_entities.getComponent<components::SoundComponent>(entity))
        playNext(sound->destroyedSounds);
}

} // namespace systems
