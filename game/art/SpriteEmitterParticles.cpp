/*
 * Plays frame-animated sprites and 3D particle effects side by side in one table, keyed by handles
 * counted up from 1 so that 0 can mean nothing was made. The name alone picks the kind: an effect
 * name leads to addEffect, other names to the art index. Each entry holds its own reference on a
 * node that also hangs in a layer, and remove gives both up just before the entry goes. Time comes
 * in through update, which wraps or ends sprites and takes effects from running to stopped to
 * gone. ParticleSystemManager sits on top, mapping callers' keys to these handles.
 */
#include "art/SpriteEmitterParticles.h"

#include "2d/Sprite.h"
#include "art/FrameAnimation.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "art/MapLayout.h"
#include "base/RandomEngine.h"
#include "particle3d/FxParticleSystem3D.h"
#include "particle3d/FxRandom.h"
#include "utils/Log.h"

#include <cmath>
#include <vector>

namespace art {

SpriteEmitterParticles::SpriteEmitterParticles(const staticmodel::Mod& mod, ax::Node& layer, const Frames& frames,
    FrameAnimationManager& animations)
    : m_mod(mod), m_layer(layer), m_frames(frames), m_animations(animations)
{
    restartEffectRandom();
}

void SpriteEmitterParticles::restartEffectRandom()
{
    // Both sources effects draw on: the particle code's own and the engine's (colour ranges,
    // texture frames, random attributes), which nothing of the rules draws on.
    ax::fxRandomEngine().seed(kEffectSeed);
    ax::randomEngine().seed(kEffectSeed);
}

SpriteEmitterParticles::~SpriteEmitterParticles()
{
    // The table holds plain pointers, so destroying it would not give back the references taken in
    // add and addEffect; clear does.
    clear();
}

bool SpriteEmitterParticles::hasEmitter(std::string_view name)
{
    // The index key is the name plus a slash, so "fire" is looked up as "fire/". An empty name
    // would become a bare "/" and is answered without a lookup.
    const FrameAnimation* animation = name.empty() ? nullptr : m_animations.get(std::string(name) + "/");
    return animation != nullptr && animation->getFrameCount() > 0;
}

bool SpriteEmitterParticles::isEffectName(std::string_view name)
{
    // Searched for anywhere rather than at the end, because in "x.pfx,y.material" the material
    // follows it.
    return name.find(".pfx") != std::string_view::npos;
}

namespace {

// Every emitter of every technique has finished or made its one burst.
bool emittersDone(ax::FxParticleSystem3D& effect)
{
    // One unfinished emitter keeps the effect running, though those marked for emission are not
    // waited for. With no emitters at all the answer is true, so such a one-shot is stopped on its
    // first update.
    for (const ax::FxParticleSystem3D* technique : effect.techniques()) {
        for (const ax::FxEmitter* emitter : technique->getEmitters()) {
            const bool burstMade = emitter->forceEmission && emitter->forceEmissionDone;
            if (!emitter->markedForEmission && !emitter->isEmitterDone() && !burstMade)
                return false;
        }
    }
    return true;
}

// The effect and its techniques leave the frame clock: they advance only by the game time they are
// given, so a run of many steps a frame, or one drawn only at its end, shows them at the phase the
// battle has reached.
void takeOffFrameClock(ax::FxParticleSystem3D& effect)
{
    // Left scheduled, an effect would be stepped by the frame's time on top of the seconds that
    // advance hands it.
    effect.unscheduleUpdate();
    for (ax::FxParticleSystem3D* technique : effect.techniques())
        technique->unscheduleUpdate();
}

// Techniques have no schedule of their own any more, so each is stepped here by hand with the same
// seconds as the effect.
void advance(ax::FxParticleSystem3D& effect, float seconds)
{
    effect.update(seconds);
    for (ax::FxParticleSystem3D* technique : effect.techniques()) {
        // A technique stopped, emptied and wound down has nothing left to step.
        if (technique->getState() != ax::ParticleSystem3D::State::Stopped || technique->isPrepared())
            technique->update(seconds);
    }
}

} // namespace

uint32_t SpriteEmitterParticles::addEffect(std::string_view name, const ax::Vec3& mapPoint, float scale, bool loops,
    ax::Node& layer)
{
    // For "x.pfx,y.material" the comma is at 5, giving "particle3d/scripts/x.pfx" and
    // "particle3d/materials/y.material". Without a comma, substr up to npos takes the whole name
    // as the script.
    const size_t comma = name.find(',');
    const std::string script = "particle3d/scripts/" + std::string(name.substr(0, comma));
    ax::FxParticleSystem3D* effect = comma == std::string_view::npos
        ? ax::FxParticleSystem3D::create(script)
        : ax::FxParticleSystem3D::create(script, "particle3d/materials/" + std::string(name.substr(comma + 1)));
    if (effect == nullptr) {
        // insert reports true only for a name not yet in the set, which keeps a name requested
        // every step from flooding the log. The set outlives clear.
        if (m_reported.insert(std::string(name)).second)
            logger_log(LOGGER_WARNING, "Effect '%.*s' could not be made, not shown", static_cast<int>(name.size()), name.data());
        return 0;
    }
    effect->retain();
    effect->setScale(scale);
    // Only x and y of the map point are used; its z has no influence on where the node is placed.
    effect->setPosition(layerPosition(m_mod, {mapPoint.x, mapPoint.y}));
    layer.addChild(effect);
    effect->startSystem();
    takeOffFrameClock(*effect);
    const uint32_t handle = m_next++;
    m_playing.emplace(handle, Playing{nullptr, nullptr, 0.0f, loops, effect});
    return handle;
}

// Expects exactly one of effect and sprite to be set. The node is detached while our reference
// still keeps it alive; after the release the pointer is dead, so the caller must drop the entry
// at once.
void SpriteEmitterParticles::remove(Playing& playing)
{
    ax::Node* node = playing.effect != nullptr ? static_cast<ax::Node*>(playing.effect) : playing.sprite;
    node->removeFromParent();
    node->release();
}

// A one-shot whose emitters never finish, stepped by 0.5 s, is stopped on the 4th update (2.0 s)
// and reported for removal 100 updates later, when stoppedFor reaches 50. It is still advanced
// meanwhile, so living particles can play out. A looping effect leaves the running state only
// through stop.
bool SpriteEmitterParticles::updateEffect(Playing& playing, float seconds)
{
    advance(*playing.effect, seconds);
    playing.seconds += seconds;
    if (playing.stoppedFor < 0.0f) {
        if (!playing.loops && (playing.seconds >= kOneShotSeconds || emittersDone(*playing.effect))) {
            playing.effect->stopSystem();
            playing.stoppedFor = 0.0f;
        }
        return true;
    }
    playing.stoppedFor += seconds;
    return playing.stoppedFor < kStoppedEffectSeconds;
}

uint32_t SpriteEmitterParticles::add(std::string_view name, const ax::Vec3& mapPoint, float scale, bool loops,
    ax::Node& layer)
{
    if (isEffectName(name))
        return addEffect(name, mapPoint, scale, loops, layer);
    const FrameAnimation* animation = name.empty() ? nullptr : m_animations.get(std::string(name) + "/");
    if (animation == nullptr || animation->getFrameCount() == 0) {
        if (m_reported.insert(std::string(name)).second)
            logger_log(LOGGER_WARNING, "Emitter '%.*s' has no frames, not shown", static_cast<int>(name.size()), name.data());
        return 0;
    }
    ax::Sprite* sprite = m_frames.createSpriteFromFrame(animation->frameAtTime(0.0f));
    // An empty sprite stands in when the first frame gives none, so the emitter still runs and
    // update can fill in a later frame.
    if (sprite == nullptr)
        sprite = m_frames.createEmptySprite();
    sprite->retain();
    // Multiplied rather than set, to keep the scale the sprite was made with: 0.5 there and a
    // scale of 2 give 1.0.
    sprite->setScale(sprite->getScale() * scale);
    sprite->setPosition(layerPosition(m_mod, {mapPoint.x, mapPoint.y}));
    layer.addChild(sprite);
    const uint32_t handle = m_next++;
    m_playing.emplace(handle, Playing{sprite, animation, 0.0f, loops});
    return handle;
}

bool SpriteEmitterParticles::emit(std::string_view name, const ax::Vec3& mapPoint, float scale)
{
    return add(name, mapPoint, scale, false, m_layer) != 0;
}

uint32_t SpriteEmitterParticles::start(std::string_view name, const ax::Vec3& mapPoint, float scale, ax::Node* layer)
{
    return add(name, mapPoint, scale, true, layer != nullptr ? *layer : m_layer);
}

void SpriteEmitterParticles::moveTo(uint32_t handle, const ax::Vec3& mapPoint)
{
    if (const auto found = m_playing.find(handle); found != m_playing.end()) {
        const Playing& playing = found->second;
        ax::Node* node = playing.effect != nullptr ? static_cast<ax::Node*>(playing.effect) : playing.sprite;
        node->setPosition(layerPosition(m_mod, {mapPoint.x, mapPoint.y}));
    }
}

// A sprite vanishes at once and its handle dies with it. A stopped effect stays in the table, so
// its handle can still be moved and counts in playing until update removes it. Unknown handles, 0
// among them, are ignored.
void SpriteEmitterParticles::stop(uint32_t handle)
{
    const auto found = m_playing.find(handle);
    if (found == m_playing.end())
        return;
    Playing& playing = found->second;
    if (playing.effect != nullptr) {
        // Its particles live on; the effect goes once they are long gone.
        if (playing.stoppedFor < 0.0f) {
            // Done for the first stop only; setting stoppedFor to 0 again would start the 50
            // seconds over.
            playing.effect->stopSystem();
            playing.stoppedFor = 0.0f;
        }
        return;
    }
    remove(playing);
    m_playing.erase(found);
}

ax::Sprite* SpriteEmitterParticles::spriteOf(uint32_t handle) const
{
    const auto found = m_playing.find(handle);
    return found != m_playing.end() ? found->second.sprite : nullptr;
}

ax::FxParticleSystem3D* SpriteEmitterParticles::effectOf(uint32_t handle) const
{
    const auto found = m_playing.find(handle);
    return found != m_playing.end() ? found->second.effect : nullptr;
}

void SpriteEmitterParticles::update(float seconds)
{
    // The loop header does not advance the iterator: each branch either steps it or takes the one
    // erase returns.
    for (auto it = m_playing.begin(); it != m_playing.end();) {
        Playing& playing = it->second;
        if (playing.effect != nullptr) {
            if (updateEffect(playing, seconds)) {
                ++it;
            } else {
                remove(playing);
                it = m_playing.erase(it);
            }
            continue;
        }
        playing.seconds += seconds;
        const float duration = playing.animation->getDuration();
        // With a duration of 0.8, going from 0.7 by 0.3 gives 1.0: a loop wraps to 0.2, a one-shot
        // is removed below. A zero duration must not reach fmod, which would yield NaN.
        if (playing.loops && duration > 0.0f)
            playing.seconds = std::fmod(playing.seconds, duration);
        if (!playing.loops && playing.seconds >= duration) {
            remove(playing);
            it = m_playing.erase(it);
            continue;
        }
        // A frame whose texture is not loaded leaves the last one shown.
        if (ax::SpriteFrame* frame = playing.animation->frameAtTime(playing.seconds))
            playing.sprite->setSpriteFrame(frame);
        ++it;
    }
}

// Unlike stop, this takes effects away without their 50 seconds. m_next keeps counting, so an old
// handle cannot hit a new emitter. A ParticleSystemManager keeps its keys through this and must be
// cleared too, or run would go on moving handles that are gone.
void SpriteEmitterParticles::clear()
{
    for (auto& [handle, playing] : m_playing)
        remove(playing);
    m_playing.clear();
    restartEffectRandom();
}

// The destructor stops the running handles through m_particles, so the particles must outlive this
// manager.
ParticleSystemManager::ParticleSystemManager(ax::Node& layer, SpriteEmitterParticles& particles)
    : m_layer(layer), m_particles(particles)
{
}

void ParticleSystemManager::run(uint64_t key, std::string_view name, const ax::Vec3& mapPoint, float scale)
{
    // For a key already running, name and scale are ignored; to change either, stop the key first.
    if (const auto found = m_running.find(key); found != m_running.end()) {
        m_particles.moveTo(found->second, mapPoint);
        return;
    }
    // A handle of 0 is stored as well, so a name that shows nothing is not tried again on every
    // call. Moving or stopping 0 does nothing.
    m_running.emplace(key, m_particles.start(name, mapPoint, scale, &m_layer));
}

void ParticleSystemManager::stop(uint64_t key)
{
    if (const auto found = m_running.find(key); found != m_running.end()) {
        m_particles.stop(found->second);
        m_running.erase(found);
    }
}

void ParticleSystemManager::clear()
{
    for (const auto& [key, handle] : m_running)
        m_particles.stop(handle);
    m_running.clear();
}

} // namespace art
