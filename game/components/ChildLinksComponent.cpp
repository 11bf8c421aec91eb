/*
 * Defines how child slots and their owner are read, written and compared, and destroys a unit
 * together with its children. Two key tables cover the first part, with names of layouts and
 * transporters resolved through managers held by the factory. Destruction is recursive: destroy
 * counts the loss, announces it, works through the slots, removes the entity and then follows a
 * carrier linked to it. All levels of one call share the underWay list, which breaks loops.
 */
#include "components/ChildLinksComponent.h"

#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponentFactory.h"
#include "components/KeyedValue.h"
#include "components/MobilityComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "components/SideComponent.h"
#include "components/VictoryPointsComponent.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "components/EntityAccess.h"
#include "staticmodel/FormationLayout.h"
#include "staticmodel/FormationLayoutManager.h"
#include "staticmodel/TransporterSpec.h"
#include "staticmodel/TransporterSpecManager.h"

#include <algorithm>
#include <vector>

namespace components {

namespace {

// A value of the wrong kind names the pending key's number.
constexpr keyed::ValueRefusals kWrongValue{
    .onBool = keyed::report("Did not expect a bool in state {state}"),
    .onInt = keyed::report("Did not expect an int in state {state}"),
    .onUint = keyed::report("Did not expect a uint in state {state}"),
    .onDouble = keyed::report("Did not expect a double in state {state}"),
    .onString = keyed::ignore(),
};

const staticmodel::FormationLayout* findLayout(keyed::ReadContext& context, std::string_view name)
{
    // The manager comes from the factory doing the reading; without one, every layout name
    // resolves to null.
    staticmodel::FormationLayoutManager* layouts = context.factory<ChildLinksComponentFactory>().formationLayouts();
    return layouts == nullptr ? nullptr : layouts->layoutByName(std::string(name));
}

std::string_view layoutName(const staticmodel::FormationLayout* layout)
{
    // The reverse of findLayout for writing: no layout becomes an empty name.
    return layout == nullptr ? std::string_view() : std::string_view(layout->name);
}

const staticmodel::TransporterSpec* findTransporter(keyed::ReadContext& context, std::string_view name)
{
    // Same arrangement as for layouts: without a spec manager, every name resolves to null.
    const staticmodel::TransporterSpecManager* specs = context.factory<ChildLinksComponentFactory>().transporterSpecs();
    return specs == nullptr ? nullptr : specs->find(std::string(name));
}

std::string_view transporterName(const staticmodel::TransporterSpec* spec)
{
    return spec == nullptr ? std::string_view() : std::string_view(spec->name);
}

} // namespace

const keyed::Table<ChildLink>& ChildLink::keys()
{
    using keyed::Read;
    static const keyed::Table<ChildLink> table{
        {.unknownKey = keyed::ignore(), .wrongValue = kWrongValue},
        {
            keyed::field<&ChildLink::entity>("e").onString(
                [](const keyed::Key<ChildLink>&, keyed::ReadContext&, ChildLink& link, std::string_view text) {
                    // The entity is normally a number, but the text "none" marks an empty slot.
                    // Other text is accepted too and leaves the entity as it was.
                    if (text == "none")
                        link.entity = 0xFFFFFFFFu;
                    return Read::Done;
                }),
            keyed::field<&ChildLink::permanent>("p"),
            keyed::field<&ChildLink::a>("a"),
            keyed::field<&ChildLink::f>("f"),
        }};
    return table;
}

const keyed::Table<ChildLinksComponent>& ChildLinksComponent::keys()
{
    using C = ChildLinksComponent;
    using keyed::When;
    static const keyed::Table<C> table{
        {.unknownKey = keyed::ignore(), .wrongValue = kWrongValue},
        {
            // The slots are read by the factory (an array of objects) and written here.
            keyed::custom<C>("l")
                .writtenBy([](const C& links, vdl::utils::JsonWriter& writer, const char* key) {
                    writer.key(key);
                    writer.startArray();
                    for (const ChildLink& link : links.links) {
                        writer.startObject();
                        ChildLink::keys().write(link, writer);
                        writer.endObject();
                    }
                    writer.endArray();
                })
                .comparedBy([](const keyed::Key<C>&, const C& a, const C& b) {
                    // Slots are compared pairwise by position, so children 5, 7 and 7, 5 differ
                    // although the set is the same.
                    if (a.links.size() != b.links.size())
                        return false;
                    for (size_t i = 0; i < a.links.size(); ++i)
                        if (!ChildLink::keys().equals(a.links[i], b.links[i]))
                            return false;
                    return true;
                }),
            keyed::lookup<&C::formation>("fl", &findLayout, &layoutName)
                .unknown(keyed::ignore())
                .writeWhen(When::NotDefault),
            keyed::field<&C::transport>("tr").oneIsTrue(keyed::One::Exactly).writeWhen(When::NotDefault),
            keyed::field<&C::lmou>("lmou").oneIsTrue(keyed::One::Exactly).writeWhen(When::NotDefault),
            keyed::field<&C::linked>("lc").writeWhen(When::NotDefault),
            keyed::field<&C::cv>("cv").writeWhen(When::NotDefault),
            keyed::lookup<&C::transporter>("trs", &findTransporter, &transporterName)
                .unknown(keyed::ignore())
                .writeWhen(When::NotDefault),
            keyed::field<&C::dropOff>("do").writeWhen(When::NotDefault),
            keyed::field<&C::leader>("leader").writeWhen(When::NotDefault),
        }};
    return table;
}

// ---- Destruction with children ----

namespace {

// Serves as the empty slot, the missing parent, the absent side and the "nothing found" result
// alike.
constexpr uint32_t kNone = 0xFFFFFFFFu;

// Counts the loss of `entity` for its side: one unit, plus those merged into it, and its
// victory points (in single precision, each step truncated as the side keeps whole points).
void countLoss(uint32_t entity, EntityAccess& entities)
{
    const auto* allegiance = entities.getComponent<AllegianceComponent>(entity);
    if (allegiance == nullptr || allegiance->excludedFromStats)
        return;
    // The allegiance's side is itself an entity identifier; the running totals live in that
    // entity's SideComponent.
    auto* side = entities.getComponent<SideComponent>(allegiance->side);
    if (side == nullptr)
        return;
    side->lossesCount += 1;
    if (const auto* points = entities.getComponent<VictoryPointsComponent>(entity)) {
        // With 10 points so far, a value of 2.6 and a merged value of 1.7, this gives 12.6, cut to
        // 12, then 13.7, cut to 13. Adding everything before truncating would give 14.
        const float withEarlier = points->value + static_cast<float>(side->lossesVictoryPoints);
        const float withMerged =
            points->mergedValue + static_cast<float>(keyed::toInteger<int32_t>(withEarlier, keyed::Round::TowardZero));
        side->lossesVictoryPoints = keyed::toInteger<int32_t>(withMerged, keyed::Round::TowardZero);
        // These come on top of the one counted above: a unit with two merged into it adds three
        // losses.
        side->lossesCount += static_cast<int32_t>(points->mergedCount);
    }
}

// A leader that can still move gets away when the unit it rides with is destroyed.
bool leaderGetsAway(uint32_t entity, const EntityAccess& entities)
{
    const auto* quality = entities.getComponent<QualityComponent>(entity);
    const auto* mobility = entities.getComponent<MobilityComponent>(entity);
    // Movement must exceed a small epsilon, so a rounding remainder close to zero does not count
    // as being able to move.
    return quality != nullptr && quality->l && mobility != nullptr && mobility->movement > static_cast<float>(keyed::kEpsilon);
}

// The carrier that belongs to `unit` of `side` and goes with it: it carries nobody; with several,
// the one with the largest identifier (the store's own order is not stable across runs).
uint32_t carrierOf(uint32_t unit, uint32_t side, const EntityAccess& entities)
{
    using components::ComponentType;
    // A carrier must hold these as well as ChildLinks. Allegiance is among them because its side
    // is read below without a null check.
    const uint64_t needed = componentBit(ComponentType::Position) | componentBit(ComponentType::Move)
        | componentBit(ComponentType::Allegiance) | componentBit(ComponentType::Mobility);
    uint32_t found = kNone;
    for (const uint32_t id : entities.holdersInIdOrder(ComponentType::ChildLinks)) {
        const auto& links = *entities.getComponent<ChildLinksComponent>(id);
        if (!links.transport || !links.lmou || links.linked != unit || !entities.hasComponents(id, needed))
            continue;
        if (entities.getComponent<AllegianceComponent>(id)->side != side)
            continue;
        // Permanent slots are ignored here: a carrier whose only occupied slots are permanent
        // still counts as carrying nobody.
        const bool carries = std::any_of(links.links.begin(), links.links.end(),
            [](const ChildLink& slot) { return !slot.permanent && slot.entity != kNone; });
        // The test for kNone is needed because it is the largest 32-bit value, so no identifier
        // could ever exceed it. With candidates 4 and 9, the result is 9.
        if (!carries && (found == kNone || id > found))
            found = id;
    }
    return found;
}

// Destroys one entity and everything that goes with it, depth first: children are gone before
// their parent, and the linked carrier follows after it. underWay holds the chain of calls still
// running, while entities already finished are caught by the exists check.
void destroy(uint32_t entity, uint32_t cause, EntityAccess& entities, scripting::EventManager& events,
    bool leadersSurvive, std::vector<uint32_t>& underWay)
{
    // Links read from a save may form a loop: an entity on its way out is not entered again.
    if (!entities.exists(entity) || std::find(underWay.begin(), underWay.end(), entity) != underWay.end())
        return;
    underWay.push_back(entity);
    // Counted while the entity still has its components, since the side and points are read from
    // them.
    countLoss(entity, entities);
    events.fire(scripting::EventData::make(scripting::EventTypeId::EntityWillBeDestroyed, entity, cause));

    // The list is looked up again after every child: handlers of the events may change it.
    for (size_t i = 0;; ++i) {
        const auto* links = entities.getComponent<ChildLinksComponent>(entity);
        if (links == nullptr || i >= links->links.size())
            break;
        // A copy, because the events and the recursive call below may change the list this slot
        // came from.
        const ChildLink slot = links->links[i];
        // Skipped children are neither destroyed nor detached here, and their slots keep their
        // contents.
        if (slot.permanent || slot.entity == kNone || entities.getComponent<AllegianceComponent>(slot.entity) == nullptr)
            continue;
        if (leadersSurvive && leaderGetsAway(slot.entity, entities)) {
            // The parent link is cleared before the event, so the leader is already on its own
            // when the survival is announced.
            if (auto* parent = entities.getComponent<ParentLinkComponent>(slot.entity))
                parent->parent = kNone;
            events.fire(scripting::EventData::make(scripting::EventTypeId::LeaderSurvived, slot.entity, cause));
        } else {
            destroy(slot.entity, cause, entities, events, leadersSurvive, underWay);
        }
        // Runs for survivors and destroyed children alike, so the slot no longer names a child
        // that has been dealt with. The parent and its list are checked afresh, as either may have
        // changed meanwhile.
        if (auto* after = entities.getComponent<ChildLinksComponent>(entity); after != nullptr && i < after->links.size())
            after->links[i].entity = kNone;
    }

    // Read before destroyEntity, because the carrier search afterwards still needs the side. It is
    // also read after the children, so a change made during their events counts.
    const auto* allegiance = entities.getComponent<AllegianceComponent>(entity);
    const uint32_t side = allegiance == nullptr ? kNone : allegiance->side;
    entities.destroyEntity(entity, 0);
    events.fire(scripting::EventData::make(scripting::EventTypeId::EntityDestroyed, entity, cause));
    if (side != kNone) {
        // The search matches the identifier kept in the carrier's linked field, so it works
        // although the unit is already gone. At most one carrier follows each unit, but destroying
        // it runs the same search for a carrier linked to that one.
        const uint32_t carrier = carrierOf(entity, side, entities);
        if (carrier != kNone)
            destroy(carrier, cause, entities, events, leadersSurvive, underWay);
    }
    // Every nested call has removed its own entry by now, so the last element is this entity
    // again.
    underWay.pop_back();
}

} // namespace

void ChildLinksComponent::destroyWithChildren(uint32_t entity, uint32_t cause, EntityAccess& entities,
    scripting::EventManager& events, LeadersSurvive leadersSurvive)
{
    // Starts empty for each call and is shared by the whole recursion beneath it.
    std::vector<uint32_t> underWay;
    destroy(entity, cause, entities, events, leadersSurvive == LeadersSurvive::Yes, underWay);
}

} // namespace components
