// Markers over every enemy the selected unit could attack right now: a loss bar whose filled
// length is the target's expected loss (with a second bar for the attacker's own loss in a charge
// or melee), a cannot-damage icon for a ranged attack that would do nothing and a will-evade icon
// for a charge the target would evade; or, in the mod's percentage mode, the chance in percent
// that a ranged attack has any effect. Sprites and labels are pooled: grown on demand, hidden when
// unused, never destroyed while the markers live.
#pragma once

#include "gameui/common/CombatServices.h"

#include "base/Vec2.h"
#include "base/Vec3.h"
#include "gameui/common/Forward.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace gameui {

// One attack the selected unit could make, as the HUD lists them.
struct AttackOption {
    std::shared_ptr<orders::Order> order;
    // Ranged: the target's expected loss; charge or melee: the target's expected loss.
    float first = 0.0f;
    // Ranged: the chance that the attack has no effect; charge or melee: the attacker's loss.
    float second = 0.0f;
    // Charge: the target would evade.
    bool flag = false;
};

class AttackOutcomeMarkers {
public:
    // Markers are children of `layer`, in map-layer coordinates.
    AttackOutcomeMarkers(const CombatServices& services, ax::Node& layer, const art::Frames& frames);
    AttackOutcomeMarkers(const AttackOutcomeMarkers&) = delete;
    AttackOutcomeMarkers& operator=(const AttackOutcomeMarkers&) = delete;

    // Set at every scenario load; markers are drawn only while one is set.
    void setWorld(const staticmodel::World* world) { m_world = world; }
    // Rebuilds every marker from the HUD's ranged, then close options.
    void update(const std::vector<AttackOption>& rangedOptions, const std::vector<AttackOption>& closeOptions);
    // Hides every marker.
    void hideAll();
    static void addRequiredResources(std::set<std::string>& sheets);

    // The pools, for tests: sprites made so far (shown or not) and the labels shown now.
    const std::vector<ax::Sprite*>& lossMeters() const { return m_lossMeters.sprites; }
    const std::vector<ax::Sprite*>& cannotDamageIcons() const { return m_cannotDamage.sprites; }
    const std::vector<ax::Sprite*>& willEvadeIcons() const { return m_willEvade.sprites; }
    const std::vector<ax::Sprite*>& probabilityIcons() const { return m_probability.sprites; }
    const std::vector<ax::Label*>& activeLabels() const { return m_activeLabels; }

private:
    struct Pool {
        std::vector<ax::Sprite*> sprites; // held by the layer
        ax::SpriteFrame* frame = nullptr; // what new sprites are made from
        size_t used = 0;                  // shown by the current update
    };

    void handle(const AttackOption& option);
    // The layer position of map point `p` moved by `offset` (map units).
    ax::Vec2 place(ax::Vec3 p, ax::Vec2 offset) const;
    // The point the markers of `target` belong to; false when it has none.
    bool targetPoint(uint32_t target, bool ranged, ax::Vec3& point) const;
    float targetLift(uint32_t target) const;
    // The next sprite of `pool`, made from `frame` when the pool is short; null when none can be.
    ax::Sprite* next(Pool& pool, ax::SpriteFrame* frame);
    void showIcon(Pool& pool, ax::Vec3 point);
    void showLossBar(ax::SpriteFrame* frame, bool close, float value, ax::Vec3 point, float lift);
    void showPercentage(int percent, ax::Vec3 point);
    float noEffectChance(const AttackOption& option) const;

    const staticmodel::World* m_world = nullptr;
    CombatServices m_services;
    bool m_percentageMode;
    ax::Node& m_layer;
    const art::Frames& m_frames;
    Pool m_lossMeters;
    Pool m_cannotDamage;
    Pool m_willEvade;
    Pool m_probability;
    ax::SpriteFrame* m_attackerLossFrame;
    ax::Vec2 m_spacing;
    ax::Vec2 m_meterOffset;
    ax::Vec2 m_percentageOffset;
    ax::Vec2 m_iconOffset;
    float m_heightFactor;
    std::vector<ax::Label*> m_activeLabels; // held by the layer
    std::vector<ax::Label*> m_freeLabels;
};

} // namespace gameui
