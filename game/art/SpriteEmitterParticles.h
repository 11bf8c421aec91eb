// Sprite emitters: an emitter named N plays the frame animation "N/" of the art index at a point of
// the map (a muzzle flash, a hit, a burning wreck): once, then it goes, or round and round until it
// is stopped. Drawn in one map layer, scaled by the art scale and the emitter's own scale. An
// emitter without frames is logged once and shows nothing. A name "x.pfx" or "x.pfx,y.material"
// plays a 3D particle effect instead (scripts in "particle3d/scripts", materials in
// "particle3d/materials"): started at once, stopped on stop (a one-shot when its emitters are done,
// after 2 s at most), and taken away 50 seconds after it stopped, when its particles are long gone.
// Effects advance only by the seconds `update` gives (the battle's game time), never on the frame
// clock, and their random sources start afresh with the emitters and on `clear`: a battle drawn
// at any step shows its effects as they are at that step, the same every run. Main thread only.
#pragma once

#include "base/Vec3.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace ax {
class FxParticleSystem3D;
class Node;
class Sprite;
}

namespace art {

class FrameAnimation;
class FrameAnimationManager;
class Frames;

class SpriteEmitterParticles {
public:
    SpriteEmitterParticles(const staticmodel::Mod& mod, ax::Node& layer, const Frames& frames,
        FrameAnimationManager& animations);
    ~SpriteEmitterParticles();
    SpriteEmitterParticles(const SpriteEmitterParticles&) = delete;
    SpriteEmitterParticles& operator=(const SpriteEmitterParticles&) = delete;

    // Whether the emitter `name` has frames.
    bool hasEmitter(std::string_view name);
    // Plays `name` once at `mapPoint` (map units); false without frames.
    bool emit(std::string_view name, const ax::Vec3& mapPoint, float scale);
    // Plays `name` round and round at `mapPoint` until stopped, in `layer` (null: its own); its
    // handle, 0 without frames.
    uint32_t start(std::string_view name, const ax::Vec3& mapPoint, float scale, ax::Node* layer = nullptr);
    void moveTo(uint32_t handle, const ax::Vec3& mapPoint);
    void stop(uint32_t handle);
    // Advances every emitter by `seconds`; those played once and done go.
    void update(float seconds);
    // Takes every emitter away; the effects' random sources start afresh.
    void clear();
    size_t playing() const { return m_playing.size(); }
    // The sprite of an emitter playing, for its handle; null when it is not.
    ax::Sprite* spriteOf(uint32_t handle) const;
    // The 3D effect of an emitter playing, for its handle; null when it is not one.
    ax::FxParticleSystem3D* effectOf(uint32_t handle) const;

    // Whether the name names a 3D particle effect.
    static bool isEffectName(std::string_view name);
    // A one-shot effect stops at the latest after this many seconds.
    static constexpr float kOneShotSeconds = 2.0f;
    // A stopped effect is taken away after this many seconds.
    static constexpr float kStoppedEffectSeconds = 50.0f;
    // Where the effects' random sources start.
    static constexpr unsigned kEffectSeed = 1;

private:
    struct Playing {
        ax::Sprite* sprite; // retained, in the layer; null for a 3D effect
        const FrameAnimation* animation;
        float seconds;
        bool loops;
        ax::FxParticleSystem3D* effect = nullptr; // retained, in the layer
        float stoppedFor = -1.0f;                  // seconds since the effect stopped; below 0 while it runs
    };
    uint32_t add(std::string_view name, const ax::Vec3& mapPoint, float scale, bool loops, ax::Node& layer);
    uint32_t addEffect(std::string_view name, const ax::Vec3& mapPoint, float scale, bool loops, ax::Node& layer);
    void remove(Playing& playing);
    static void restartEffectRandom();
    // False when a 3D effect is taken away.
    bool updateEffect(Playing& playing, float seconds);

    const staticmodel::Mod& m_mod;
    ax::Node& m_layer;
    const Frames& m_frames;
    FrameAnimationManager& m_animations;
    std::map<uint32_t, Playing> m_playing;
    uint32_t m_next = 1;
    std::set<std::string, std::less<>> m_reported;
};

// The emitters that keep running on something of the map (a unit's constant smoke, its dust while it
// moves), by a key of the caller's (an entity and its entry): each one a sprite emitter round and
// round in the manager's layer (among the units), following its holder.
class ParticleSystemManager {
public:
    ParticleSystemManager(ax::Node& layer, SpriteEmitterParticles& particles);
    ~ParticleSystemManager() { clear(); }
    ParticleSystemManager(const ParticleSystemManager&) = delete;
    ParticleSystemManager& operator=(const ParticleSystemManager&) = delete;

    // Runs `name` for `key` at `mapPoint`, or moves it there when it already runs.
    void run(uint64_t key, std::string_view name, const ax::Vec3& mapPoint, float scale);
    void stop(uint64_t key);
    bool running(uint64_t key) const { return m_running.find(key) != m_running.end(); }
    // Stops every emitter whose key is not in `keep` (ascending).
    template <typename Keys>
    void keepOnly(const Keys& keep)
    {
        for (auto it = m_running.begin(); it != m_running.end();) {
            if (keep.find(it->first) == keep.end()) {
                m_particles.stop(it->second);
                it = m_running.erase(it);
            } else {
                ++it;
            }
        }
    }
    void clear();
    size_t runningCount() const { return m_running.size(); }
    ax::Node& layer() const { return m_layer; }

private:
    ax::Node& m_layer;
    SpriteEmitterParticles& m_particles;
    std::map<uint64_t, uint32_t> m_running; // key to the particles' handle (0: no frames)
};

} // namespace art
