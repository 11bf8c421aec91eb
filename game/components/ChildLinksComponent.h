// The parent side of entity links: numbered slots each naming a child entity (a formation's
// figures, a carrier's passengers, a unit's leader), with the carrier's settings.
#pragma once

#include "components/KeyedComponent.h"
#include "scripting/Forward.h"
#include "staticmodel/Forward.h"

#include <array>
#include <cstdint>
#include <vector>

namespace components {

class EntityAccess;

// One slot of a ChildLinks component.
struct ChildLink {
    static const keyed::Table<ChildLink>& keys();

    uint32_t entity = 0xFFFFFFFFu;         // "e": the child; none ("none" when read as text) is an empty slot
    int32_t a = -1;                         // "a"
    std::array<float, 2> f{0.0f, 1.0f};     // "f"
    bool permanent = true;                  // "p": belongs to the blueprint, goes with the parent
};

class ChildLinksComponent final : public keyed::KeyedComponent<ChildLinksComponent, ComponentType::ChildLinks> {
public:
    static const keyed::Table<ChildLinksComponent>& keys();

    // Whether a leader riding with a destroyed unit may get away.
    enum class LeadersSurvive { No, Yes };
    // Destroys `entity` with the units it carries (a leader that can still move gets away when
    // leaders survive), counts the loss for its side, fires EntityWillBeDestroyed and
    // EntityDestroyed (with `cause` as attacker, 0xFFFFFFFF for none) and takes with it an empty
    // carrier tied to it. Permanent children go silently with their parent. Nothing for a missing entity.
    static void destroyWithChildren(uint32_t entity, uint32_t cause, EntityAccess& entities,
        scripting::EventManager& events, LeadersSurvive leadersSurvive);

    std::vector<ChildLink> links;                                // "l", in slot order
    const staticmodel::FormationLayout* formation = nullptr;    // "fl", by name
    bool transport = false;                                      // "tr"
    bool lmou = false;                                           // "lmou"
    uint32_t linked = 0xFFFFFFFFu;                               // "lc": the unit this carrier belongs to
    bool cv = false;                                             // "cv"
    const staticmodel::TransporterSpec* transporter = nullptr;  // "trs", by name
    bool dropOff = false;                                        // "do"
    uint32_t leader = 0xFFFFFFFFu;                               // "leader"
};

} // namespace components
