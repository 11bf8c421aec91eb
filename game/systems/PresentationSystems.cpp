#include "systems/PresentationSystems.h"

#include "art/FrameAnimation.h"
#include "art/FrameAnimationManager.h"
#include "art/ModelResources.h"
#include "2d/Sprite.h"
#include "art/Frames.h"
#include "art/MapLayout.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/PositionComponent.h"
#include "components/RemnantComponent.h"
#include "systems/RemnantSystem.h"
#include "components/ModelDrawComponent.h"
#include "components/SoundComponent.h"
#include "components/SymbolDrawComponent.h"
#include "orders/Order.h"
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
    const float attackFrame = kind == 3 ? spec.shootAttackTime : spec.meleeAttackTime;
    return animation->getDuration() * attackFrame / static_cast<float>(animation->getFrameCount() + 1);
}

} // namespace drawsystem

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

ax::Sprite* UnitSprites::place(uint32_t entity, const ax::Vec3& position, const ax::Vec2* direction,
    const art::FrameAnimation* standing, bool visible)
{
    ax::Sprite*& sprite = m_sprites[entity];
    if (sprite == nullptr) {
        sprite = m_frames->createEmptySprite();
        sprite->retain();
        m_layer->addChild(sprite);
    }
    if (standing != nullptr && standing->getFrameCount() > 0) {
        constexpr float kTwoPi = 6.2831853f;
        const float angle = direction != nullptr ? std::atan2(direction->y, direction->x) : 0.0f;
        const auto count = static_cast<int64_t>(standing->getFrameCount());
        int64_t index = static_cast<int64_t>(std::lround(angle / kTwoPi * static_cast<float>(count))) % count;
        if (index < 0)
            index += count;
        if (ax::SpriteFrame* frame = standing->frameAtTime(static_cast<float>(index) * art::FrameAnimation::kFrameDuration))
            sprite->setSpriteFrame(frame);
    }
    const ax::Vec2 at = art::layerPosition(*m_mod, {position.x, position.y});
    sprite->setPosition(at);
    sprite->setLocalZOrder(-static_cast<int32_t>(std::lround(at.y)));
    sprite->setVisible(visible);
    return sprite;
}

void DrawSystem::update(bool /*moreStepsThisFrame*/, float /*dt*/)
{
    if (!m_sprites.attached())
        return;
    m_ids.clear();
    for (const auto& [id, component] : m_entities.componentsOfType(components::ComponentType::ModelDraw)) {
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
        ax::Sprite* sprite = m_sprites.place(id, position->position, facing ? &facing->direction : nullptr,
            draw->model->getStandingFrames(), !draw->hidden);
        if (const auto* remnant = m_entities.getComponent<components::RemnantComponent>(id)) {
            const float opacity = RemnantSystem::remnantVisual(remnant, draw, RemnantSystem::kVisualOpacity);
            sprite->setOpacity(static_cast<uint8_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f));
        }
    }
}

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
        const art::FrameAnimation* standing =
            m_animations != nullptr && !symbol->symbol.empty() ? m_animations->get(symbol->symbol + "/stand/") : nullptr;
        m_sprites.place(id, position->position, facing ? &facing->direction : nullptr, standing, true);
    }
}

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
                longest = std::max(longest, drawsystem::modelActionDuration(*draw, kind));
                release = std::max(release, drawsystem::releaseTime(*draw, kind));
            }
        }
    }
    return longest;
}

float DrawSystem::meleeAttackTime(uint32_t entity) const
{
    const auto* draw = m_entities.getComponent<components::ModelDrawComponent>(entity);
    const art::FrameAnimation* animation = draw != nullptr ? drawsystem::actionAnimation(*draw, static_cast<int>(Action::Melee)) : nullptr;
    if (animation == nullptr)
        return 0.0f;
    const float attackFrame = draw->model->spec().meleeAttackTime;
    const float duration = animation->getDuration();
    return attackFrame > 0.0f ? attackFrame / static_cast<float>(animation->getFrameCount()) * duration : duration;
}

float DrawSystem::doorAnimation(uint32_t entity) const
{
    const auto* draw = m_entities.getComponent<components::ModelDrawComponent>(entity);
    return draw != nullptr ? drawsystem::modelActionDuration(*draw, static_cast<int>(Action::Door)) : -1.0f;
}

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

bool DrawSystem::actionFrames(const art::ModelResources& model, int32_t kind, int32_t& frames, float& time) const
{
    const art::FrameAnimation* animation = model.getActionFrames(kind);
    if (animation == nullptr)
        return false;
    frames = static_cast<int32_t>(animation->getFrameCount());
    time = animation->getDuration();
    return true;
}

int32_t DrawSystem::actionCount(const art::ModelResources& model, int32_t kind) const
{
    if (kind == 3)
        return static_cast<int32_t>(model.spec().shootAttackTime);
    if (kind == 4)
        return static_cast<int32_t>(model.spec().meleeAttackTime);
    return 0;
}

void FloatingItemSystem::orderDispatched(const orders::Order& order)
{
    if (!m_mod.usesActionPoints())
        return;
    m_texts.push_back(FloatingText{order.getEntity(), "-" + std::to_string(order.getActionPointCost()) + "AP", 0.0f});
}

void FloatingItemSystem::update(bool /*moreStepsThisFrame*/, float dt)
{
    for (FloatingText& text : m_texts)
        text.age += dt;
    std::erase_if(m_texts, [](const FloatingText& text) { return text.age >= kLifetime; });
}

void FloatingItemSystem::entityRemoved(uint32_t entity)
{
    std::erase_if(m_texts, [entity](const FloatingText& text) { return text.entity == entity; });
}

SoundSystem::SoundSystem(const state::EntityManager& entities, sound::SoundPlayer& sounds,
    scripting::EventManager& events, staticmodel::WeaponSpecManager& weapons)
    : m_entities(entities), m_sounds(sounds), m_events(events), m_weapons(weapons)
{
    using scripting::EventTypeId;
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

template <typename List>
bool SoundSystem::playNext(const List& list)
{
    if (list.empty())
        return false;
    m_sounds.playSound(vdl::utils::StringPool::c_str(list[m_turn++ % list.size()]));
    return true;
}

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
    if (const auto* sound = m_entities.getComponent<components::SoundComponent>(target); sound && playNext(sound->hitSounds))
        return;
    if (weapon.empty())
        return;
    if (const staticmodel::RangedWeaponSpec* ranged = m_weapons.getForDisplay(weapon))
        playNext(ranged->hitSoftSounds);
    else if (const staticmodel::WeaponSpec* close = m_weapons.load(weapon))
        playNext(close->hitSoftSounds);
}

void SoundSystem::onDestroyed(uint32_t entity)
{
    if (const auto* sound = m_entities.getComponent<components::SoundComponent>(entity))
        playNext(sound->destroyedSounds);
}

} // namespace systems
