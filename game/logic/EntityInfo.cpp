/*
 * Answers questions about single units and whole sides by reading their components at the moment
 * of the call. A missing component or an unset helper gives a neutral answer such as null, zero or
 * false, so most callers need no checks of their own. The one stored result is the morph type per
 * entity, which the spawn, destroy, remove and morph events drop again. Morph and variant
 * questions are answered by blueprint name, following the next-form names or adding and cutting
 * suffixes. The merge checks build on the link, troop category and broken-state answers given
 * here.
 */
#include "logic/EntityInfo.h"

#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/BlueprintManager.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/MorphableComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "components/SideComponent.h"
#include "components/SymbolDrawComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "components/VisionComponent.h"
#include "components/MovementAbility.h"
#include "logic/BehaviourQueries.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "scripting/EventManager.h"
#include "scripting/QueryManager.h"
#include "state/EntityManager.h"
#include "state/TurnCounter.h"
#include "state/TurnRecords.h"
#include "staticmodel/AncientTroopList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpec.h"
#include "staticmodel/WeaponSpec.h"
#include "utils/Log.h"
#include "utils/MessageCatalogue.h"

#include <algorithm>
#include <numbers>

namespace logic {

using components::ComponentType;
using components::componentBit;
using components::MorphType;
using components::NapoleonicFormation;

namespace {

// The id that means no entity. Link slots and parent fields can hold it, so it is tested before an
// id is used further.
constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr float kTwoPi = 6.2831855f;
// Morph chains longer than this are taken as broken data.
constexpr int kMorphTypeChainLimit = 33;
// The morph walks end when they return to their first blueprint. A chain such as A, B, C, B never
// gets back to A, and only this limit stops it.
constexpr int kMorphCycleLimit = 100;

bool endsWith(const std::string& text, const std::string& suffix)
{
    // The size test must come first: the sizes are unsigned, so the subtraction would wrap round
    // for a text shorter than the suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string withoutSuffix(const std::string& text, const std::string& suffix)
{
    // Cuts by length alone without comparing characters, so callers test endsWith with the same
    // suffix first.
    return text.substr(0, text.size() - suffix.size());
}

bool isCavalry(components::NapoleonicTroopType type)
{
    // Relies on the numeric order of the enum: exactly the values 5 to 8 count. A troop type
    // inserted before or among them moves the range, and with it the troop categories and merge
    // limits.
    const int t = static_cast<int>(type);
    return t >= 5 && t <= 8;
}

const std::string& nameOf(vdl::utils::StringPool::Handle handle)
{
    // The function returns a reference, so a null handle needs a string that outlives the call.
    // Callers pass the result to blueprintNamed, where an empty name ends a morph chain.
    static const std::string empty;
    return handle != nullptr && handle->text != nullptr ? *handle->text : empty;
}

// The merge-capacity components: Position, Allegiance, Mobility, HitPoints, ChildLinks, NapoleonicDefence.
constexpr uint64_t kMergeMask = componentBit(ComponentType::Position) | componentBit(ComponentType::Allegiance) |
    componentBit(ComponentType::Mobility) | componentBit(ComponentType::HitPoints) |
    componentBit(ComponentType::ChildLinks) | componentBit(ComponentType::NapoleonicDefence);

// The nearest file blueprint of `blueprint`, then up to two further parents.
const components::Blueprint* familyOf(const components::Blueprint* blueprint)
{
    // A blueprint without a file root stands for itself, so the result is not null as long as the
    // argument is not.
    const components::Blueprint* root = blueprint->fileRoot();
    if (root == nullptr)
        root = blueprint;
    // The climb stops early at a blueprint without a parent, and the result depends on the
    // starting depth. In a chain A under B under C under D, starting at A gives C, while starting
    // at B gives D.
    for (int i = 0; i < 2 && root->parent() != nullptr; ++i)
        root = root->parent();
    return root;
}

bool sameWeapons(const components::RangedWeaponComponent* a, const components::RangedWeaponComponent* b)
{
    // A missing component counts as an empty weapon list, so two unarmed units match whether or
    // not they have the component.
    const size_t countA = a != nullptr ? a->links.size() : 0;
    const size_t countB = b != nullptr ? b->links.size() : 0;
    if (countA != countB)
        return false;
    for (size_t i = 0; i < countA; ++i) {
        // Weapons are compared slot by slot, so order matters: the same two weapons in swapped
        // slots count as different.
        if (a->links[i].weapon != b->links[i].weapon)
            return false;
    }
    return true;
}

} // namespace

// The records may be null, and hasActedThisTurn then leaves them out. The event manager must
// outlive this object, because the destructor still unsubscribes from it.
EntityInfo::EntityInfo(const state::EntityManager& entities, const state::TurnRecords* records, CombatInfo& combat,
    PositionInfo& positions, const staticmodel::Mod& mod, components::BlueprintManager& blueprints,
    scripting::EventManager& events, VisionInfo& vision)
    : m_entities(entities)
    , m_records(records)
    , m_combat(combat)
    , m_positions(positions)
    , m_mod(mod)
    , m_blueprints(blueprints)
    , m_vision(vision)
    , m_events(events)
{
    using scripting::EventTypeId;
    // Spawn and destroy events pass a second value that is not needed here, hence two handlers
    // doing the same work. Dropping the entry makes getMorphType work the answer out again;
    // without this an entity would keep the morph type of its former blueprint.
    auto forgetPair = [this](uint32_t id, uint32_t) { m_morphTypes.erase(id); };
    auto forget = [this](uint32_t id) { m_morphTypes.erase(id); };
    events.subscribe(EventTypeId::EntitySpawned, this, forgetPair);
    events.subscribe(EventTypeId::EntityDestroyed, this, forgetPair);
    events.subscribe(EventTypeId::EntityRemoved, this, forget);
    events.subscribe(EventTypeId::Morph, this, forget);
}

EntityInfo::~EntityInfo()
{
    using scripting::EventTypeId;
    // This list has to match the subscriptions of the constructor. The handlers hold this object's
    // address, so one left behind would run on a destroyed object.
    for (EventTypeId event :
        {EventTypeId::EntitySpawned, EventTypeId::EntityDestroyed, EventTypeId::EntityRemoved, EventTypeId::Morph})
        m_events.unsubscribe(event, this);
}

void EntityInfo::closeScenario()
{
    m_world = nullptr;
    // The cache is keyed by entity id alone. An entry kept past the end of a scenario would be
    // returned for whichever entity has that id in the next one.
    m_morphTypes.clear();
}

void EntityInfo::registerQueries(scripting::QueryManager& queries)
{
    // Each handler takes a side's entity id and computes its number afresh when asked. The
    // handlers hold this object's address, so the queries must not be run once it is destroyed.
    queries.addQuery("lossesCount", "u", [this](uint32_t side) { return getLossesCount(side); });
    queries.addQuery("lossesVictoryPoints", "u", [this](uint32_t side) { return getLossesVictoryPoints(side); });
    queries.addQuery("initialUnitCount", "u", [this](uint32_t side) { return getInitialUnitCount(side); });
    queries.addQuery("spawnedUnitCount", "u", [this](uint32_t side) { return getSpawnedUnitCount(side); });
}

// ---- Names ----------------------------------------------------------------------------------

std::string EntityInfo::describeEntity(uint32_t id) const
{
    // Meant to work for any id, including the none id and ids of entities that are gone, so those
    // two cases are settled before a component is read. The name is given untranslated, as in 12
    // 'Guard', unlike in getDisplayName.
    if (id == kNone)
        return "(no entity)";
    if (!m_entities.exists(id))
        return std::to_string(id) + " (nonexistent entity)";
    if (const auto* selectable = m_entities.getComponent<components::SelectableComponent>(id))
        return std::to_string(id) + " '" + selectable->name + "'";
    return "entity " + std::to_string(id);
}

std::string EntityInfo::getDisplayName(uint32_t id) const
{
    const auto* selectable = m_entities.getComponent<components::SelectableComponent>(id);
    // An entity without a Selectable component has no name to translate and is shown by its bare
    // id.
    if (selectable == nullptr)
        return std::to_string(id);
    return vdl::utils::translate(selectable->name.c_str());
}

int32_t EntityInfo::countUnitsInHexOf(uint32_t id) const
{
    // A negative index means the entity is on no hex, and the count is then 0 rather than 1 for
    // the entity itself.
    const int32_t hex = m_positions.getHexIndex(id);
    if (hex < 0)
        return 0;
    std::vector<uint32_t> inHex;
    m_positions.findEntitiesInHex(hex, componentBit(ComponentType::Selectable), inHex);
    // Units with a parent are not counted apart from it. A transporter carrying two units beside
    // one lone unit gives 2. The entity asked about is counted too if it is selectable and has no
    // parent.
    return static_cast<int32_t>(std::count_if(inHex.begin(), inHex.end(), [this](uint32_t unit) {
        const auto* link = m_entities.getComponent<components::ParentLinkComponent>(unit);
        return link == nullptr || link->parent == kNone;
    }));
}

std::string EntityInfo::getFullDisplayName(uint32_t id) const
{
    const auto* selectable = m_entities.getComponent<components::SelectableComponent>(id);
    if (selectable == nullptr)
        return std::to_string(id);
    std::string prefix;
    if (const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id)) {
        const staticmodel::SideSpec* spec = allegiance->sideSpec;
        // The side specification held by the unit itself goes first. Only without one is the side
        // looked up, which is an entity of its own with a SideComponent. If both are missing, the
        // name stands without a prefix.
        if (spec == nullptr) {
            if (const auto* side = m_entities.getComponent<components::SideComponent>(allegiance->side))
                spec = side->sideSpec;
        }
        if (spec != nullptr)
            prefix = std::string(vdl::utils::translate(spec->displayName.c_str())) + " ";
    }
    return prefix + vdl::utils::translate(selectable->name.c_str());
}

// ---- Links ----------------------------------------------------------------------------------

uint32_t EntityInfo::getOuterEntity(uint32_t id) const
{
    // Leads from a permanent part of a unit to the unit, one level up and no further. If gun 7 is
    // a permanent link of unit 3, and unit 3 rides in truck 9 through a non-permanent link, 7
    // gives 3 and 3 gives 3.
    const auto* parentLink = m_entities.getComponent<components::ParentLinkComponent>(id);
    if (parentLink == nullptr || parentLink->parent == kNone)
        return id;
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(parentLink->parent);
    // The child names a parent that has no list of children, so the two ends of the link disagree.
    // This is logged and the entity is treated as standing alone.
    if (links == nullptr) {
        logger_log(LOGGER_WARNING, "Entity %u is missing a child links component", parentLink->parent);
        return id;
    }
    for (const components::ChildLink& link : links->links) {
        // The parent's own list decides, not the child's ParentLink: a child the parent does not
        // list as permanent is its own outer entity.
        if (link.entity == id && link.permanent)
            return parentLink->parent;
    }
    return id;
}

const staticmodel::TransporterSpec* EntityInfo::getParentLinkData(uint32_t id, uint32_t& parent) const
{
    // Starting from the outer entity lets a part of a carried unit find the transporter of the
    // whole unit. With gun 7 permanent in unit 3 and unit 3 loaded in truck 9, asking for 7 gives
    // truck 9.
    const uint32_t outer = getOuterEntity(id);
    const auto* parentLink = m_entities.getComponent<components::ParentLinkComponent>(outer);
    if (parentLink == nullptr || parentLink->parent == kNone)
        return nullptr;
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(parentLink->parent);
    if (links == nullptr)
        return nullptr;
    for (const components::ChildLink& link : links->links) {
        if (link.entity == outer && !link.permanent) {
            // The parent is written only when a matching link is found, so callers must set a
            // start value. The specification returned is whatever the parent's links hold.
            parent = parentLink->parent;
            return links->transporter;
        }
    }
    return nullptr;
}

bool EntityInfo::isAttachedToAirborneParent(uint32_t id) const
{
    uint32_t parent = kNone;
    // As in getParentLinkData, a permanent part is first replaced by its unit, so the parent
    // examined is the carrier of the whole unit.
    const uint32_t outer = getOuterEntity(id);
    const auto* parentLink = m_entities.getComponent<components::ParentLinkComponent>(outer);
    if (parentLink == nullptr || parentLink->parent == kNone)
        return false;
    parent = parentLink->parent;
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(parent);
    if (links == nullptr)
        return false;
    const bool attached = std::any_of(links->links.begin(), links->links.end(),
        [&](const components::ChildLink& link) { return link.entity == outer && !link.permanent; });
    if (!attached)
        return false;
    const auto* mobility = m_entities.getComponent<components::MobilityComponent>(parent);
    // Both conditions are needed: a carrier that moves by air but is not above ground at the
    // moment gives false.
    return mobility != nullptr && mobility->ability != nullptr &&
        mobility->ability->getType() == gamerules::MovementAbilityType::Air && m_positions.isAboveGround(parent);
}

uint32_t EntityInfo::findPassengerWithWeapon(uint32_t id, const staticmodel::RangedWeaponSpec* spec,
    int32_t& linkIndex) const
{
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(id);
    if (links == nullptr)
        return kNone;
    // The index handed back is the position in the complete link list, including links that are
    // passed over. With an attached unit in slot 0 and the matching passenger in slot 1, it is 1.
    // It stays unwritten when nothing matches.
    for (size_t i = 0; i < links->links.size(); ++i) {
        const components::ChildLink& link = links->links[i];
        if (!link.permanent || link.entity == kNone)
            continue;
        const auto* weapons = m_entities.getComponent<components::RangedWeaponComponent>(link.entity);
        if (weapons == nullptr)
            continue;
        for (const components::RangedWeaponLink& weapon : weapons->links) {
            if (weapon.weapon == spec) {
                linkIndex = static_cast<int32_t>(i);
                return link.entity;
            }
        }
    }
    return kNone;
}

bool EntityInfo::hasLeaderLink(uint32_t id) const
{
    // In a mod without action points the answer is false whatever the links hold. hasLeaderChild
    // searches the link list instead and does not ask the mod.
    if (!m_mod.usesActionPoints())
        return false;
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(id);
    return links != nullptr && links->leader != kNone;
}

bool EntityInfo::hasLeaderChild(uint32_t id) const
{
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(id);
    if (links == nullptr)
        return false;
    return std::any_of(links->links.begin(), links->links.end(), [&](const components::ChildLink& link) {
        // Only attached units count. Permanent links are the unit's own parts and are passed over
        // even if their quality carries the same flag.
        if (link.permanent || link.entity == kNone)
            return false;
        const auto* quality = m_entities.getComponent<components::QualityComponent>(link.entity);
        return quality != nullptr && quality->l;
    });
}

bool EntityInfo::hasArtilleryChild(uint32_t id) const
{
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(id);
    if (links == nullptr)
        return false;
    return std::any_of(links->links.begin(), links->links.end(), [&](const components::ChildLink& link) {
        // Category 2 is the artillery result of categoryOf. As in hasLeaderChild, the unit's
        // permanent parts do not count.
        return !link.permanent && link.entity != kNone && getTroopCategory(link.entity) == 2;
    });
}

// ---- State of a unit ------------------------------------------------------------------------

namespace {

// Gives 0 for foot, 1 for mounted troops, 2 for artillery and 3 for everything else, including
// units with neither component. Entities and blueprints share it so that a unit and its forms are
// classed alike. mergeLimit and the merge checks depend on these exact numbers.
int32_t categoryOf(const components::NapoleonicDefenceComponent* napoleonic,
    const components::AncientDefenceComponent* ancient, const staticmodel::Mod& mod)
{
    if (napoleonic != nullptr) {
        // The formation is tested before the troop type, so an infantry type in artillery
        // formation gives 2, not 0. When both components are present, the Napoleonic one decides
        // and the Ancient one is not read.
        if (napoleonic->f == NapoleonicFormation::Artillery)
            return 2;
        if (napoleonic->tt == components::NapoleonicTroopType::Infantry)
            return 0;
        return isCavalry(napoleonic->tt) ? 1 : 3;
    }
    if (ancient != nullptr) {
        using Kind = components::AncientTroopType;
        if (ancient->tt == Kind::Artillery)
            return 2;
        const auto* troop = mod.getAncientTroops().troopType(static_cast<int>(ancient->tt));
        if (troop == nullptr)
            return 3;
        // The mod's troop list has the first word: a kind listed in the switch below still gives 0
        // if its entry is marked as foot. The cast is unchecked and relies on the Ancient list
        // holding AncientTroop entries.
        if (static_cast<const staticmodel::AncientTroop*>(troop)->isFoot())
            return 0;
        switch (ancient->tt) {
        case Kind::LightCavalry: case Kind::MediumCavalry: case Kind::HeavyCavalry: case Kind::LightChariots:
        case Kind::HeavyChariots: case Kind::Beast: case Kind::Monster:
            return 1;
        default:
            return 3;
        }
    }
    return 3;
}

} // namespace

int32_t EntityInfo::getTroopCategory(uint32_t id) const
{
    return categoryOf(m_entities.getComponent<components::NapoleonicDefenceComponent>(id),
        m_entities.getComponent<components::AncientDefenceComponent>(id), m_mod);
}

int32_t EntityInfo::getBlueprintTroopCategory(const components::Blueprint* blueprint) const
{
    // Null gives 3, the same as a form without a defence component, so the result of a failed
    // blueprint lookup can be passed straight in.
    if (blueprint == nullptr)
        return 3;
    return categoryOf(blueprint->component<components::NapoleonicDefenceComponent>(),
        blueprint->component<components::AncientDefenceComponent>(), m_mod);
}

bool EntityInfo::isBroken(uint32_t id) const
{
    const auto* morale = m_entities.getComponent<components::MoralePointsComponent>(id);
    // In a mod with action points no unit counts as broken, whatever its morale. A unit without
    // morale points is not broken either.
    return morale != nullptr && morale->c == 0 && morale->f == 1 && !m_mod.usesActionPoints();
}

bool EntityInfo::hasMoraleRunFlag(uint32_t id) const
{
    const auto* morale = m_entities.getComponent<components::MoralePointsComponent>(id);
    return morale != nullptr && morale->rallied;
}

bool EntityInfo::isPhasingSide(uint32_t id) const
{
    const auto* counter = state::turnCounter(m_entities);
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
    return counter != nullptr && allegiance != nullptr && allegiance->side == counter->phasingSide;
}

bool EntityInfo::hasBehaviourNode(uint32_t id) const
{
    const auto* tree = m_entities.getComponent<components::BehaviourTreeComponent>(id);
    // Despite the general name, BombingRun is the one node type asked about. The answer stays
    // false until the behaviour queries have been set.
    return tree != nullptr && m_behaviours != nullptr && m_behaviours->hasNodeType(tree->tree, "BombingRun");
}

ax::SpriteFrame* EntityInfo::getHelpImages(uint32_t id) const
{
    const components::Blueprint* blueprint = m_entities.getBlueprint(id);
    if (blueprint == nullptr || m_helpImages == nullptr)
        return nullptr;
    return m_helpImages->findForBlueprint(*blueprint);
}

bool EntityInfo::treeHandlesOrder(uint32_t id, logic::OrderType orderType) const
{
    const auto* tree = m_entities.getComponent<components::BehaviourTreeComponent>(id);
    return tree != nullptr && m_behaviours != nullptr && m_behaviours->treeHandlesOrder(tree->tree, orderType);
}

int32_t EntityInfo::getFireModeClass(uint32_t id) const
{
    std::vector<WeaponHolder> holders;
    // This list covers the unit and its passengers but leaves out holders with a WeaponDestroyed
    // buff, so a shot fired before the weapon was destroyed no longer counts.
    m_combat.getRangedWeapons(id, holders);
    int32_t fireClass = 0;
    for (const WeaponHolder& holder : holders) {
        for (const components::RangedWeaponLink& link : holder.second->links) {
            if (!link.fired)
                continue;
            const bool indirect = link.weapon != nullptr &&
                link.weapon->getIndirectFireMode() != staticmodel::IndirectFireMode::None;
            // The result is 0 when nothing has fired, 1 for direct fire only and 2 once a weapon
            // with an indirect mode has fired. Taking the maximum makes the order irrelevant: a 2
            // followed by a direct shot stays 2. A fired link without a specification counts as
            // direct.
            fireClass = std::max(fireClass, indirect ? 2 : 1);
        }
    }
    return fireClass;
}

bool EntityInfo::hasActedThisTurn(uint32_t id) const
{
    const auto* tree = m_entities.getComponent<components::BehaviourTreeComponent>(id);
    // Only a unit whose behaviour tree is present and not halted can count as having acted; a
    // halted one gives false even if it moved or fired.
    if (tree == nullptr || tree->halted)
        return false;
    const auto* mobility = m_entities.getComponent<components::MobilityComponent>(id);
    if (mobility != nullptr && mobility->moved != components::MovedThisTurn::No)
        return true;
    if (m_combat.hasWeaponFlagged(id))
        return true;
    if (m_records != nullptr) {
        // Each record names a single entity, so a unit counts as morphed or rotated only while its
        // own id stands there. Without records, only movement and firing are looked at.
        if (m_entities.getComponent<components::MorphableComponent>(id) != nullptr && m_records->preMorphEntity == id)
            return true;
        if (m_entities.getComponent<components::FacingComponent>(id) != nullptr && m_records->rotatedEntity == id)
            return true;
    }
    return false;
}

int32_t EntityInfo::modelTurnFrames(uint32_t id) const
{
    const auto* draw = m_entities.getComponent<components::ModelDrawComponent>(id);
    // Zero stands for no usable frame count. getTurnRate divides by the result and therefore tests
    // for a positive value first.
    if (draw == nullptr || draw->model == nullptr || m_animations == nullptr)
        return 0;
    return m_animations->standingFrameCount(*draw->model);
}

float EntityInfo::getTurnRate(uint32_t id) const
{
    // A symbol has no turning frames, so its rate is fixed at 120 degrees in radians, and it is
    // used even if the entity also has a model.
    if (m_entities.getComponent<components::SymbolDrawComponent>(id) != nullptr)
        return 2.0943952f;
    const auto* draw = m_entities.getComponent<components::ModelDrawComponent>(id);
    if (draw != nullptr) {
        const int32_t frames = modelTurnFrames(id);
        // More standing frames give a slower turn. With 36 frames the rate is 18.849556 / 36 =
        // 0.5235988, or 30 degrees, which is also the fixed rate used below when the frame count
        // is unknown.
        if (draw->model != nullptr && frames > 0)
            return 3.0f * kTwoPi / static_cast<float>(frames);
        return 0.5235988f;
    }
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(id);
    if (links == nullptr)
        return 0.0f;
    // An entity without a drawing of its own takes the rate of the first linked entity with a
    // known frame count, in link order. This is neither the fastest nor an average, and permanent
    // and attached links count alike.
    for (const components::ChildLink& link : links->links) {
        if (link.entity == kNone)
            continue;
        const int32_t frames = modelTurnFrames(link.entity);
        if (frames > 0)
            return 3.0f * kTwoPi / static_cast<float>(frames);
    }
    // Zero means that no rate could be found, so a caller working out a turning time must not
    // divide by it unchecked.
    return 0.0f;
}

float EntityInfo::getActionDuration(uint32_t id, int32_t actionKind, float& scaled) const
{
    // Reset before any early return, so the caller never reads a value left from an earlier call.
    scaled = 0.0f;
    if (m_animations == nullptr)
        return 0.0f;
    // Spreads the action time over the frames and multiplies it by the action count. A time of 2.0
    // with a count of 5 and 9 frames gives 2.0 * 5 / 10 = 1.0. The added 1 keeps the divisor above
    // zero for an action of 0 frames.
    auto scale = [&](const art::ModelResources& model, int32_t frames, float time, int32_t kind) {
        const float count = static_cast<float>(m_animations->actionCount(model, kind));
        scaled = std::max(scaled, time * count / static_cast<float>(frames + 1));
    };
    if (const auto* draw = m_entities.getComponent<components::ModelDrawComponent>(id)) {
        int32_t frames = 0;
        float time = 0.0f;
        if (draw->model == nullptr || !m_animations->actionFrames(*draw->model, actionKind, frames, time))
            return 0.0f;
        // For an entity with its own model only kind 3 fills the scaled value; kind 4 does so only
        // for linked models further down.
        if (actionKind == 3)
            scale(*draw->model, frames, time, 3);
        return time;
    }
    float result = 0.0f;
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(id);
    if (links == nullptr)
        return 0.0f;
    for (const components::ChildLink& link : links->links) {
        if (link.entity == kNone)
            continue;
        const auto* draw = m_entities.getComponent<components::ModelDrawComponent>(link.entity);
        int32_t frames = 0;
        float time = 0.0f;
        if (draw == nullptr || draw->model == nullptr ||
            !m_animations->actionFrames(*draw->model, actionKind, frames, time))
            continue;
        // The action lasts as long as its slowest linked model: times of 1.2 and 0.8 give 1.2. The
        // scaled value is a separate maximum and may come from a different model.
        result = std::max(result, time);
        if (actionKind == 3 || actionKind == 4)
            scale(*draw->model, frames, time, actionKind);
    }
    return result;
}

// ---- Sides ----------------------------------------------------------------------------------

void EntityInfo::getSideTurnOrder(std::vector<uint32_t>& out) const
{
    const auto* counter = state::turnCounter(m_entities);
    // Without a turn counter the caller's list is left as it was, not emptied. Otherwise it is
    // replaced as a whole.
    if (counter == nullptr)
        return;
    out = m_entities.holdersInIdOrder(ComponentType::Side);
    const auto first = std::find(out.begin(), out.end(), counter->firstSide);
    // Rotating keeps the cyclic order: sides 1, 2, 3 with first side 2 become 2, 3, 1. If the
    // first side is not among the holders, plain id order remains.
    if (first != out.end())
        std::rotate(out.begin(), first, out.end());
}

bool EntityInfo::lostWhileBroken(uint32_t id, uint32_t side) const
{
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
    const auto* hitPoints = m_entities.getComponent<components::HitPointsComponent>(id);
    const auto* morale = m_entities.getComponent<components::MoralePointsComponent>(id);
    // Unlike isBroken, this does not ask whether the mod uses action points. All three components
    // are required, so a unit without morale points adds nothing to the losses.
    return allegiance != nullptr && hitPoints != nullptr && morale != nullptr && hitPoints->c > 0 &&
        allegiance->side == side && morale->f == 1 && morale->c == 0;
}

float EntityInfo::getLossesCount(uint32_t side) const
{
    const auto* record = m_entities.getComponent<components::SideComponent>(side);
    if (record == nullptr)
        return 0.0f;
    // Halves of whole counts add up exactly in any order: the holders need no sorting.
    float total = static_cast<float>(record->lossesCount);
    for (const auto& [id, component] : m_entities.componentsOfType(ComponentType::VictoryPoints)) {
        if (lostWhileBroken(id, side)) {
            const auto* points = static_cast<const components::VictoryPointsComponent*>(component.get());
            // A merged unit counts for everything it took in: a mergedCount of 2 adds (2 + 1) *
            // 0.5 = 1.5, an unmerged unit 0.5.
            total += static_cast<float>(points->mergedCount + 1) * 0.5f;
        }
    }
    return total;
}

float EntityInfo::getLossesVictoryPoints(uint32_t side) const
{
    const auto* record = m_entities.getComponent<components::SideComponent>(side);
    if (record == nullptr)
        return 0.0f;
    float total = static_cast<float>(record->lossesVictoryPoints);
    // The values are floats whose sum can depend on the order of adding, so the holders are walked
    // by id to get the same total every time.
    for (uint32_t id : m_entities.holdersInIdOrder(ComponentType::VictoryPoints)) {
        if (lostWhileBroken(id, side))
            total += m_entities.getComponent<components::VictoryPointsComponent>(id)->value * 0.5f;
    }
    return total;
}

bool EntityInfo::offMapUnitsCount(uint32_t side) const
{
    // The off-map units are left out of the totals only while the side has units on the map that
    // could see them (with an observer where indirect fire needs one).
    bool onMap = false;
    bool observer = false;
    const uint64_t mask = componentBit(ComponentType::BehaviourTree) | componentBit(ComponentType::HitPoints) |
        componentBit(ComponentType::Vision);
    // Two flags over the side's units: the order of the walk changes nothing.
    for (const auto& [id, component] : m_entities.componentsOfType(ComponentType::Allegiance)) {
        if (static_cast<const components::AllegianceComponent*>(component.get())->side != side ||
            !m_entities.hasComponents(id, mask) || m_positions.getHexIndex(id) < 0)
            continue;
        onMap = true;
        // The mask test above guarantees that the Vision component exists; without it this access
        // could hit a null pointer.
        observer = observer || m_entities.getComponent<components::VisionComponent>(id)->o;
    }
    const bool skip = onMap && !(m_mod.indirectFireRequiresObserver() && !observer);
    // True tells getSideUnitCounts to subtract the units off the map. With no matching unit on the
    // map, onMap is false and the result is true. With one on the map and no observer rule in the
    // mod, the result is false and the recorded counts stand.
    return !skip;
}

float EntityInfo::getInitialUnitCount(uint32_t side) const
{
    // Every call walks all the allegiances again. Code that needs both the initial and the spawned
    // count gets them from one getSideUnitCounts call.
    return getSideUnitCounts(side).initial;
}

float EntityInfo::getSpawnedUnitCount(uint32_t side) const
{
    return getSideUnitCounts(side).spawned;
}

EntityInfo::SideUnitCounts EntityInfo::getSideUnitCounts(uint32_t side) const
{
    const auto* record = m_entities.getComponent<components::SideComponent>(side);
    if (record == nullptr)
        return {};
    SideUnitCounts counts{static_cast<float>(record->initialUnitCount), static_cast<float>(record->spawnedUnitCount)};
    if (!offMapUnitsCount(side))
        return counts;
    // The side's counted units off the map are taken off: those of the initial count from it, the
    // others (units with a tree and hit points) from the received ones. Whole units: exact in any
    // order.
    const uint64_t mask = componentBit(ComponentType::BehaviourTree) | componentBit(ComponentType::HitPoints);
    for (const auto& [id, component] : m_entities.componentsOfType(ComponentType::Allegiance)) {
        const auto* allegiance = static_cast<const components::AllegianceComponent*>(component.get());
        // Only units that are off the map and not excluded from the statistics go on to be
        // subtracted; a hex index of 0 is already on the map.
        if (allegiance->side != side || allegiance->excludedFromStats || m_positions.getHexIndex(id) >= 0)
            continue;
        // A unit is taken off one count only. With 10 initial units, of which 3 are off the map,
        // the initial count becomes 7. The tree and hit points test applies to the spawned count
        // alone.
        if (allegiance->inInitialCount)
            counts.initial -= 1.0f;
        else if (m_entities.hasComponents(id, mask))
            counts.spawned -= 1.0f;
    }
    return counts;
}

// ---- Morph, variant and merge ---------------------------------------------------------------

const components::Blueprint* EntityInfo::blueprintNamed(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    // A name without a blueprint is an ordinary answer here, since the variant methods build names
    // that may not exist, so no warning is asked for.
    return m_blueprints.findBlueprint(name, components::BlueprintManager::Warn::No);
}

MorphType EntityInfo::getMorphType(uint32_t id)
{
    const auto cached = m_morphTypes.find(id);
    if (cached != m_morphTypes.end())
        return cached->second;
    // Formation is also the answer when the entity has no Morphable component or when nothing else
    // is found along the chain.
    MorphType result = MorphType::Formation;
    const auto* own = m_entities.getComponent<components::MorphableComponent>(id);
    if (own != nullptr) {
        if (own->morphType != MorphType::Formation) {
            result = own->morphType;
        } else {
            // A type of Formation on the entity itself is not final: the chain of next forms is
            // searched for the first different type. If the next form also says Formation and the
            // one after says Scripting, the result is Scripting.
            const components::MorphableComponent* current = own;
            for (int step = 0; step < kMorphTypeChainLimit; ++step) {
                const components::Blueprint* next = blueprintNamed(nameOf(current->blueprint));
                const auto* morphable = next != nullptr ? next->component<components::MorphableComponent>() : nullptr;
                // Compares component addresses, so it ends the walk only on meeting the very
                // object it began with. Any other cycle is ended by the step limit.
                if (morphable == nullptr || morphable == own)
                    break;
                if (morphable->morphType != MorphType::Formation) {
                    result = morphable->morphType;
                    break;
                }
                current = morphable;
            }
        }
    }
    // The default answer is stored as well, so an id asked about before it has a Morphable
    // component keeps Formation until one of the subscribed events drops the entry.
    m_morphTypes[id] = result;
    return result;
}

bool EntityInfo::hasMorphedThisTurn(uint32_t id) const
{
    const auto* morphable = m_entities.getComponent<components::MorphableComponent>(id);
    if (morphable == nullptr)
        return false;
    // Merging, unmerging and scripted changes do not count as a morph: a list holding nothing but
    // those two types gives false.
    return std::any_of(morphable->morphTypes.begin(), morphable->morphTypes.end(),
        [](MorphType type) { return type != MorphType::MergeUnmerge && type != MorphType::Scripting; });
}

void EntityInfo::getMorphBlueprints(uint32_t id, std::vector<const components::Blueprint*>& out) const
{
    const auto* morphable = m_entities.getComponent<components::MorphableComponent>(id);
    if (morphable == nullptr || morphable->morphLock == components::MorphLock::Locked)
        return;
    const components::Blueprint* start = blueprintNamed(nameOf(morphable->blueprint));
    if (start == nullptr)
        return;
    // Forms are added to the caller's list, which is not cleared. For a cycle A, B, C a unit in
    // form A starts at B and gets B, C, A, so its current form comes last.
    out.push_back(start);
    const components::Blueprint* current = start;
    for (int step = 0;; ++step) {
        const auto* form = current->component<components::MorphableComponent>();
        if (form == nullptr)
            return;
        const components::Blueprint* next = blueprintNamed(nameOf(form->blueprint));
        if (next == nullptr || next == start)
            return;
        // Reached only by chains that do not return to their start. The forms gathered so far, the
        // start and 100 more, stay in the list.
        if (step + 1 > kMorphCycleLimit) {
            logger_log(LOGGER_WARNING, "Possible morph blueprint mismatch. Start blueprint '%s'. Current blueprint '%s'.",
                start->name().c_str(), next->name().c_str());
            return;
        }
        out.push_back(next);
        current = next;
    }
}

const components::Blueprint* EntityInfo::walkMorphCycle(uint32_t id, int32_t formation, bool warn) const
{
    const auto* morphable = m_entities.getComponent<components::MorphableComponent>(id);
    if (morphable == nullptr)
        return nullptr;
    const components::Blueprint* start = blueprintNamed(nameOf(morphable->blueprint));
    // Walks the forms in the same order as getMorphBlueprints but ignores the morph lock, so a
    // locked unit can still get an answer. The unit's present form is tested last, once the cycle
    // comes round to it.
    const components::Blueprint* current = start;
    for (int step = 0; current != nullptr; ++step) {
        const auto* defence = current->component<components::NapoleonicDefenceComponent>();
        // A form without a Napoleonic defence component cannot match but does not end the walk, as
        // its next form is still followed.
        if (defence != nullptr && static_cast<int32_t>(defence->f) == formation)
            return current;
        const auto* form = current->component<components::MorphableComponent>();
        if (form == nullptr)
            return nullptr;
        const components::Blueprint* next = blueprintNamed(nameOf(form->blueprint));
        if (next == nullptr || next == start)
            return nullptr;
        if (step + 1 > kMorphCycleLimit) {
            if (warn)
                logger_log(LOGGER_WARNING,
                    "Possible morph blueprint mismatch. Start blueprint '%s'. Current blueprint '%s'.",
                    start->name().c_str(), next->name().c_str());
            return nullptr;
        }
        current = next;
    }
    return nullptr;
}

const components::Blueprint* EntityInfo::findMorphFormBlueprint(uint32_t id, int32_t formation) const
{
    return walkMorphCycle(id, formation, true);
}

bool EntityInfo::hasMorphFormWithFormation(uint32_t id, int32_t formation) const
{
    // The same walk as in findMorphFormBlueprint, except that a chain running past the limit is
    // not logged.
    return walkMorphCycle(id, formation, false) != nullptr;
}

const components::Blueprint* EntityInfo::findMorphVariant(const components::Blueprint& blueprint) const
{
    std::vector<std::string> names;
    m_blueprints.findVariants(blueprint, names);
    for (const std::string& name : names) {
        const components::Blueprint* variant = blueprintNamed(name);
        const auto* morphable = variant != nullptr ? variant->component<components::MorphableComponent>() : nullptr;
        // The first flagged variant wins, so with several of them the order given by findVariants
        // decides.
        if (morphable != nullptr && morphable->dvFlag)
            return variant;
    }
    return nullptr;
}

const components::Blueprint* EntityInfo::getLeaderVariantBlueprint(uint32_t id) const
{
    const components::Blueprint* own = m_entities.getBlueprint(id);
    if (own == nullptr)
        return nullptr;
    const std::string& name = own->name();
    // Names are built as base, then -leader, then -artillery, so the leader part has to go in
    // before the artillery part: x-artillery becomes x-leader-artillery, and x becomes x-leader. A
    // name ending in -leader has no further leader variant.
    if (endsWith(name, "-artillery"))
        return blueprintNamed(withoutSuffix(name, "-artillery") + "-leader-artillery");
    if (!endsWith(name, "-leader"))
        return blueprintNamed(name + "-leader");
    return nullptr;
}

const components::Blueprint* EntityInfo::getWithoutLeaderBlueprint(uint32_t id) const
{
    const components::Blueprint* own = m_entities.getBlueprint(id);
    if (own == nullptr)
        return nullptr;
    const std::string& name = own->name();
    // Undoes getLeaderVariantBlueprint: x-leader gives x, and x-leader-artillery gives
    // x-artillery. No name can end in both suffixes, so the order of the two tests does not
    // matter.
    if (endsWith(name, "-leader"))
        return blueprintNamed(withoutSuffix(name, "-leader"));
    if (endsWith(name, "-leader-artillery"))
        return blueprintNamed(withoutSuffix(name, "-leader-artillery") + "-artillery");
    return nullptr;
}

const components::Blueprint* EntityInfo::getArtilleryVariantBlueprint(uint32_t id) const
{
    const components::Blueprint* own = m_entities.getBlueprint(id);
    // The artillery part comes last in a name, so appending is enough with or without a leader:
    // x-leader becomes x-leader-artillery.
    return own != nullptr ? blueprintNamed(own->name() + "-artillery") : nullptr;
}

const components::Blueprint* EntityInfo::getWithoutArtilleryBlueprint(uint32_t id) const
{
    const components::Blueprint* own = m_entities.getBlueprint(id);
    if (own == nullptr || !endsWith(own->name(), "-artillery"))
        return nullptr;
    // The leader part stays in place: x-leader-artillery gives x-leader.
    return blueprintNamed(withoutSuffix(own->name(), "-artillery"));
}

const components::Blueprint* EntityInfo::getVariantBlueprint(const components::Blueprint& blueprint, bool withLeader,
    bool withArtillery) const
{
    // Nothing is cut from the name, so the blueprint passed in should be the base form. The leader
    // suffix must be added first to match the stored names; with both flags false the base name
    // itself is looked up.
    std::string name = blueprint.name();
    if (withLeader)
        name += "-leader";
    if (withArtillery)
        name += "-artillery";
    return blueprintNamed(name);
}

bool EntityInfo::anyArtilleryVariantExists() const
{
    const uint64_t mask = componentBit(ComponentType::Selectable) | componentBit(ComponentType::Position) |
        componentBit(ComponentType::ChildLinks) | componentBit(ComponentType::Morphable);
    // Looks at the entities present now, not at all blueprints, so the answer can change as units
    // come and go. The walk ends at the first match.
    for (uint32_t id : m_entities.holdersInIdOrder(ComponentType::Morphable)) {
        if (m_entities.hasComponents(id, mask) && getArtilleryVariantBlueprint(id) != nullptr)
            return true;
    }
    return false;
}

bool EntityInfo::isTowedArtillery(uint32_t id) const
{
    const auto* defence = m_entities.getComponent<components::NapoleonicDefenceComponent>(id);
    const auto* morphable = m_entities.getComponent<components::MorphableComponent>(id);
    if (defence == nullptr || morphable == nullptr || defence->f != NapoleonicFormation::Vehicle)
        return false;
    // Only the very next form is examined: a vehicle that reaches its artillery formation after
    // two morphs does not count.
    const components::Blueprint* next = blueprintNamed(nameOf(morphable->blueprint));
    const auto* nextDefence = next != nullptr ? next->component<components::NapoleonicDefenceComponent>() : nullptr;
    return nextDefence != nullptr && nextDefence->f == NapoleonicFormation::Artillery;
}

bool EntityInfo::hasMergeCapacity(uint32_t id) const
{
    // The mask guarantees the defence and hit points components, which are used below without null
    // tests.
    if (!m_entities.hasComponents(id, kMergeMask))
        return false;
    const auto* defence = m_entities.getComponent<components::NapoleonicDefenceComponent>(id);
    const auto hitPoints = static_cast<int64_t>(m_entities.getComponent<components::HitPointsComponent>(id)->c);
    if (defence->tt == components::NapoleonicTroopType::Infantry)
        return hitPoints < m_mod.getMaxMergeHPInfantry();
    if (isCavalry(defence->tt))
        return hitPoints < m_mod.getMaxMergeHPCavalry();
    if (defence->tt == components::NapoleonicTroopType::Artillery)
        return hitPoints < m_mod.getMaxMergeHPArtillery();
    return false;
}

int32_t EntityInfo::mergeLimit(int32_t troopCategory) const
{
    switch (troopCategory) {
    case 2: return m_mod.getMaxMergeHPArtillery();
    case 1: return m_mod.getMaxMergeHPCavalry();
    case 0: return m_mod.getMaxMergeHPInfantry();
    // Category 3 has no room at all, so canMergeInto refuses such units as soon as their hit
    // points add up to more than 0.
    default: return 0;
    }
}

bool EntityInfo::canMergeUnits(uint32_t a, uint32_t b) const
{
    // Must stay first: the components in the mask are read below without null tests.
    if (!m_entities.hasComponents(a, kMergeMask) || !m_entities.hasComponents(b, kMergeMask))
        return false;
    // Compares troop types, not categories, so the present formation plays no part here, unlike in
    // canMergeInto.
    const auto typeA = m_entities.getComponent<components::NapoleonicDefenceComponent>(a)->tt;
    const auto typeB = m_entities.getComponent<components::NapoleonicDefenceComponent>(b)->tt;
    int64_t limit = 0;
    if (typeB == components::NapoleonicTroopType::Infantry && typeA == components::NapoleonicTroopType::Infantry)
        limit = m_mod.getMaxMergeHPInfantry();
    else if (isCavalry(typeB) && isCavalry(typeA))
        limit = m_mod.getMaxMergeHPCavalry();
    else if (typeB == components::NapoleonicTroopType::Artillery && typeA == components::NapoleonicTroopType::Artillery)
        limit = m_mod.getMaxMergeHPArtillery();
    else
        return false;
    // Added in 64 bits so that two large values cannot overflow before the comparison.
    const int64_t sum = static_cast<int64_t>(m_entities.getComponent<components::HitPointsComponent>(a)->c) +
        static_cast<int64_t>(m_entities.getComponent<components::HitPointsComponent>(b)->c);
    // A sum equal to the limit is allowed: with a limit of 12, 7 + 5 passes and 7 + 6 is refused.
    if (limit < sum)
        return false;
    if (!sameWeapons(m_entities.getComponent<components::RangedWeaponComponent>(a),
            m_entities.getComponent<components::RangedWeaponComponent>(b)))
        return false;
    const auto* sideA = m_entities.getComponent<components::AllegianceComponent>(a);
    const auto* sideB = m_entities.getComponent<components::AllegianceComponent>(b);
    // Both must agree: units of the same side with different side specifications do not merge.
    if (sideA->side != sideB->side || sideA->sideSpec != sideB->sideSpec)
        return false;
    // A merged unit has room for one attached leader and one attached artillery unit. One on
    // either side is fine; two of the same sort are refused.
    if ((hasLeaderChild(a) && hasLeaderChild(b)) || (hasArtilleryChild(a) && hasArtilleryChild(b)))
        return false;
    auto isLeader = [&](uint32_t id) {
        const auto* quality = m_entities.getComponent<components::QualityComponent>(id);
        return quality != nullptr && quality->l;
    };
    return !isLeader(a) && !isLeader(b) && !isBroken(a) && !isBroken(b);
}

bool EntityInfo::canMergeInto(const gamerules::MergeMover& mover, uint32_t target) const
{
    const components::Blueprint* targetBlueprint = m_entities.getBlueprint(target);
    // The mover is passed as a description instead of an entity id, so its blueprint may be
    // missing. The family test applies only when both blueprints are known; otherwise the
    // remaining tests decide.
    if (mover.blueprint != nullptr && targetBlueprint != nullptr &&
        familyOf(mover.blueprint)->name() != familyOf(targetBlueprint)->name())
        return false;
    // Uses the category, which depends on formation: a mover in artillery formation matches only a
    // target of category 2. The category also picks the hit point limit below.
    if (mover.troopCategory != getTroopCategory(target))
        return false;
    // Has to come before the reads of hit points and allegiance, which are not tested for null.
    if (!m_entities.hasComponents(target, kMergeMask))
        return false;
    const int64_t sum = static_cast<int64_t>(mover.hitPoints) +
        static_cast<int64_t>(m_entities.getComponent<components::HitPointsComponent>(target)->c);
    if (mergeLimit(mover.troopCategory) < sum)
        return false;
    if (!sameWeapons(mover.rangedWeapon, m_entities.getComponent<components::RangedWeaponComponent>(target)))
        return false;
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(target);
    if (allegiance->side != mover.side || allegiance->sideSpec != mover.nation)
        return false;
    // The counterpart of hasLeaderChild and hasArtilleryChild for the mover's own link list:
    // attached units count, permanent parts do not, and a missing list means no children.
    auto moverHasChild = [&](auto test) {
        if (mover.childLinks == nullptr)
            return false;
        return std::any_of(mover.childLinks->links.begin(), mover.childLinks->links.end(),
            [&](const components::ChildLink& link) { return !link.permanent && link.entity != kNone && test(link.entity); });
    };
    auto isLeader = [&](uint32_t id) {
        const auto* quality = m_entities.getComponent<components::QualityComponent>(id);
        return quality != nullptr && quality->l;
    };
    if (moverHasChild(isLeader) && hasLeaderChild(target))
        return false;
    if (mover.quality != nullptr && mover.quality->l)
        return false;
    if (moverHasChild([&](uint32_t id) { return getTroopCategory(id) == 2; }) && hasArtilleryChild(target))
        return false;
    // The mover's broken state is taken as the caller recorded it, while the target's is read now.
    if (isLeader(target) || mover.broken || isBroken(target))
        return false;
    const auto* targetQuality = m_entities.getComponent<components::QualityComponent>(target);
    // A missing quality component counts as grade 2, so such a unit merges with one of grade 2 but
    // not with one of grade 3. canMergeUnits makes no such comparison, so the two checks can
    // differ for the same pair.
    const int32_t moverGrade = mover.quality != nullptr ? static_cast<int32_t>(mover.quality->q) : 2;
    const int32_t targetGrade = targetQuality != nullptr ? static_cast<int32_t>(targetQuality->q) : 2;
    return moverGrade == targetGrade;
}

} // namespace logic
