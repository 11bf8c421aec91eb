// Candidates are own selectable units that can act (a behaviour tree, a mobility or close weapon
// or a ranged weapon, no parent, not yet fired) on a hex of the map, kept sorted by distance to
// the view centre, at most 50. One of them on screen hides the arrow. The arrow sits on a blend of
// a circle and the view's inner box around the centre, in the direction of the target.
#include "gameui/overlays/OffScreenArrows.h"

#include "2d/Sprite.h"
#include "art/Frames.h"
#include "art/MapLayout.h"
#include "base/Mat4.h"
#include "components/AllegianceComponent.h"
#include "components/ComponentType.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "core/PlayerRoster.h"
#include "gameui/input/CameraHandler.h"
#include "gameui/input/InputHandler.h"
#include "gameui/overlays/OverlaySupport.h"
#include "gameui/common/PulseValue.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "state/EntityManager.h"
#include "utils/ShaderManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gameui {

namespace off_screen_arrows {
constexpr size_t kMaxCandidates = 50;
constexpr float kPi = 3.1415927f;

struct Candidate {
    float distance;
    ax::Vec2 position;
};

// Where the ray from the box centre (hw, hh) in direction theta leaves the box [x0, x1] x [y0, y1].
ax::Vec2 boxExit(float hw, float hh, float theta, float x0, float x1, float y0, float y1)
{
    // Cosine and sine form a unit vector, so t is the distance along the ray. The centre must lie
    // inside the box; then a wall ahead has t > 0, one behind has t < 0, and the smallest positive
    // t is the first wall met.
    const float dx = std::cos(theta);
    const float dy = std::sin(theta);
    float best = INFINITY;
    const auto consider = [&](float t) {
        if (t > 0.0f && t < best)
            best = t;
    };
    // An axis the ray hardly moves along is skipped to avoid dividing by almost zero. With hw =
    // 10, x0 = 3.8, x1 = 16.2 and theta = 0, only t = 6.2 passes, so the exit is (16.2, hh).
    if (std::fabs(dx) > 1e-12f) {
        consider((x0 - hw) / dx);
        consider((x1 - hw) / dx);
    }
    if (std::fabs(dy) > 1e-12f) {
        consider((y0 - hh) / dy);
        consider((y1 - hh) / dy);
    }
    if (!std::isfinite(best))
        return {0.0f, 0.0f};
    return {hw + dx * best, hh + dy * best};
}
} // namespace off_screen_arrows

OffScreenArrows::OffScreenArrows(const staticmodel::Mod& mod, const state::EntityManager& entities,
    const CameraHandler& camera, const PulseValue& pulse, const art::Frames& frames, ax::Node& layer,
    vdl::utils::ShaderManager& shaders, const core::PlayerRoster& players, const logic::CombatInfo& combat,
    const logic::EntityInfo& entityInfo)
    : m_mod(mod), m_entities(entities), m_camera(camera), m_pulse(pulse), m_players(players), m_combat(combat),
      m_entityInfo(entityInfo), m_programs(shaders)
{
    m_arrow = frames.createSprite("core-ingame-alpha/off-screen-unit-arrow.png");
    if (m_arrow == nullptr)
        return;
    // The extra reference keeps the pointer valid even if the layer drops its children first; the
    // destructor gives it back.
    m_arrow->retain();
    layer.addChild(m_arrow);
    m_arrow->setColor(ax::Color3B(0, 0, 255));
    if (m_programs.flatState() != nullptr) {
        m_arrow->setProgramState(m_programs.flatState());
        useMaskBlending(*m_arrow);
    }
}

OffScreenArrows::~OffScreenArrows()
{
    if (m_arrow != nullptr) {
        m_arrow->removeFromParent();
        m_arrow->release();
    }
}

void OffScreenArrows::update()
{
    using namespace off_screen_arrows;
    if (m_arrow == nullptr)
        return;
    if (!m_entities.hasTurnCounter() || m_world == nullptr) {
        m_arrow->setVisible(false);
        return;
    }
    if (m_programs.flatState() != nullptr)
        setFloatUniform(*m_programs.flatState(), "u_opacity", m_pulse.value());
    // Starts as true and is cleared by one of three findings: another side's turn, an own unit on
    // screen, or no candidate.
    m_showing = true;
    const ax::Vec2 c = m_camera.currentPosition();
    const ax::Vec2 spacing = usableHexSpacing(m_mod);
    const ax::Vec2 view = m_camera.viewSizeInMapUnits();
    const float z = m_camera.getZoom();
    const uint32_t local = m_players.getLocalPlayer();
    std::vector<Candidate> candidates;
    if (m_entities.phasingSide() != local) {
        m_showing = false;
    } else {
        using components::ComponentType;
        using components::componentBit;
        const uint64_t required = componentBit(ComponentType::Position) | componentBit(ComponentType::Allegiance) |
            componentBit(ComponentType::BehaviourTree);
        const uint64_t acting = componentBit(ComponentType::Mobility) | componentBit(ComponentType::CloseWeapon);
        for (const uint32_t id : m_entities.holdersInIdOrder(ComponentType::Selectable)) {
            // This test comes first because allegiance and position are read below without a null
            // check.
            if (!m_entities.hasComponents(id, required))
                continue;
            if (!m_entities.hasAnyComponent(id, acting) && m_combat.getRangedWeaponComponent(id) == nullptr)
                continue;
            if (m_entities.getComponent<components::AllegianceComponent>(id)->side != local)
                continue;
            // A unit may carry the link component and still be free: 0xFFFFFFFF as parent means
            // none.
            const auto* link = m_entities.getComponent<components::ParentLinkComponent>(id);
            if (link != nullptr && link->parent != 0xFFFFFFFFu)
                continue;
            if (m_entityInfo.getFireModeClass(id) != 0)
                continue;
            const ax::Vec3 p = m_entities.getComponent<components::PositionComponent>(id)->position;
            if (m_world->hexAtPoint({p.x, p.y}) == nullptr)
                continue;
            const ax::Vec2 at{p.x, p.y};
            // The camera handler's visibility test, with the view centre read once.
            if (std::fabs(at.x - c.x) <= view.x * 0.5f && std::fabs(at.y - c.y) <= view.y * 0.5f) {
                // One visible unit settles the matter, so the scan stops; the positions gathered
                // so far go unread because m_showing is false.
                m_showing = false;
                break;
            }
            const Candidate candidate{at.distance(c), at};
            // Equal distances go after those already held, so ties keep id order. Once 50 are held
            // with the farthest at 30, a unit at 30 or more is dropped, while one at 29 goes in
            // and pushes the last out.
            const auto place = std::upper_bound(candidates.begin(), candidates.end(), candidate.distance,
                [](float d, const Candidate& other) { return d < other.distance; });
            if (candidates.size() < kMaxCandidates || place != candidates.end()) {
                candidates.insert(place, candidate);
                if (candidates.size() > kMaxCandidates)
                    candidates.pop_back();
            }
        }
        if (candidates.empty())
            m_showing = false;
    }
    if (m_showing) {
        // The list cannot be empty here, since an empty one has cleared m_showing; front and back
        // rely on that.
        const float spread = candidates.back().distance - candidates.front().distance;
        ax::Vec2 target = candidates.front().position;
        // Weights fall from 1 at the nearest to 0 at the farthest by a fourth power: distances 10,
        // 15 and 20 give 1, 0.0625 and 0. A spread near zero, as with a single candidate, would
        // make the division meaningless, so the nearest position stands.
        if (spread >= 0.00001f) {
            ax::Vec2 sum;
            float weights = 0.0f;
            for (const Candidate& candidate : candidates) {
                const float w = std::pow((spread - (candidate.distance - candidates.front().distance)) / spread, 4.0f);
                sum += candidate.position * w;
                weights += w;
            }
            if (weights > 0.0f)
                target = sum / weights;
        }
        m_target = target;
        m_angle = std::atan2(target.y - c.y, target.x - c.x);
        // A strip of 1.3 / z at the low-y edge of the view is left out, and the 0.65 / z added
        // below recentres on the rest. With view.y = 20 and z = 1 the usable height is 18.7,
        // centred 0.65 above c.y, so its top still meets the view's top at c.y + 10.
        const float usableHeight = view.y - 1.3f / z;
        const float hw = view.x * 0.5f;
        const float hh = usableHeight * 0.5f;
        const ax::Vec2 exit =
            boxExit(hw, hh, m_angle, 0.38f * hw, view.x - 0.38f * hw, 0.06f * hh, usableHeight - 0.24f * hh);
        // The circle counts for one third and the box exit for two thirds. With hw = 10, r = 8 and
        // angle 0 the exit is 6.2 from the centre, so the arrow sits (8 + 12.4) / 3 = 6.8 away.
        const float r = std::min(hw, hh);
        m_arrow->setPosition(art::layerPosition(spacing, {c.x + (r * std::cos(m_angle) + 2.0f * (exit.x - hw)) / 3.0f,
            c.y + 0.65f / z + (r * std::sin(m_angle) + 2.0f * (exit.y - hh)) / 3.0f}));
        const ax::Vec2 anchor = m_arrow->getAnchorPointInPoints();
        // The last call acts first: the sprite turns about its anchor, and only then is its height
        // squashed by the cosine of the camera angle, to look laid on the tilted map. A direction
        // of pi / 2, towards +y, needs no turn.
        ax::Mat4 transform;
        ax::Mat4::createTranslation(anchor.x, anchor.y, 0.0f, &transform);
        transform.scale(1.0f, std::cos(m_mod.getCameraAngle()), 1.0f);
        transform.rotateZ(m_angle - kPi / 2.0f);
        transform.translate(-anchor.x, -anchor.y, 0.0f);
        m_arrow->setAdditionalTransform(transform);
        // Size runs against zoom: at zoom 2 the arrow has half its scale within the layer.
        m_arrow->setScale(1.0f / z);
    }
    m_arrow->setVisible(m_showing);
}

} // namespace gameui
