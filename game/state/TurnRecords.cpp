/*
 * Keeps the turn's records in step with what happens and writes the part a saved game keeps. The
 * records fall into three groups with different lifetimes: the pre-morph snapshot outlives the
 * turn, the rotation, ranged attack and follow-up records end with it but are saved, and the
 * charge and attack records end with it and are not saved. Each reset method covers its own choice
 * of these, so a new member has to be placed in the right ones, and in the writer if it is saved.
 */
#include "state/TurnRecords.h"

#include "components/Blueprint.h"
#include "components/DraftEntity.h"
#include "components/EntityFactory.h"
#include "state/EntityManager.h"
#include "utils/JsonWriter.h"

#include <utility>

namespace state {

void TurnRecords::noteAttackTarget(uint32_t entity, uint32_t attacker)
{
    // The set belongs to one attacker, so a change of attacker empties it before the insert. With
    // attacker 5 and targets 8 and 9 noted, a note for attacker 6 on 8 leaves just 8; noting the
    // same pair twice changes nothing.
    if (attacker != attackingEntity) {
        attackingEntity = attacker;
        attackTargets.clear();
    }
    attackTargets.insert(entity);
}

void TurnRecords::snapshotEntity(uint32_t entity, const EntityManager& entities)
{
    // Slots are filled below just for the types this entity has, so without this step components
    // of the unit held before would remain in the others.
    clearSnapshot();
    preMorphEntity = entity;
    preMorphBlueprint = entities.getBlueprint(entity);
    for (uint32_t t = 0; t < components::kComponentTypeCount; ++t) {
        // Cloned, because the snapshot must keep the old values while the entity's own components
        // go on changing.
        if (const components::Component* component = entities.getComponent(entity, static_cast<components::ComponentType>(t)))
            preMorphComponents[t] = component->clone();
    }
}

TurnRecords::Components TurnRecords::takeSnapshotComponents()
{
    Components taken;
    // The swap has to come before the clearing, which would otherwise delete the components about
    // to be handed over. The caller owns what it receives.
    taken.swap(preMorphComponents);
    clearSnapshot();
    return taken;
}

void TurnRecords::clearSnapshot()
{
    preMorphEntity = kNone;
    preMorphBlueprint = nullptr;
    for (auto& component : preMorphComponents)
        component.reset();
}

const components::Component* TurnRecords::preMorphComponent(components::ComponentType type) const
{
    // The unsigned cast turns a negative type into a large number, so the single upper bound check
    // rejects it too.
    const auto index = static_cast<uint32_t>(type);
    return index < components::kComponentTypeCount ? preMorphComponents[index].get() : nullptr;
}

void TurnRecords::restoreSnapshot(uint32_t entity, components::DraftEntity& draft, const components::Blueprint* blueprint)
{
    preMorphEntity = entity;
    preMorphBlueprint = blueprint;
    // Each slot is assigned, so anything held before is deleted without a separate clearing.
    for (uint32_t t = 0; t < components::kComponentTypeCount; ++t)
        preMorphComponents[t] = draft.take(static_cast<components::ComponentType>(t));
}

// The snapshot is left out on purpose of the resets here: a unit morphed in an earlier turn can
// still be put back.
void TurnRecords::startTurn()
{
    rotatedEntity = kNone;
    lastRangedAttack = LastRangedAttack{};
    followUpEntity = kNone;
    followUpHexes.clear();
    lastChargedEntity = kNone;
    lastChargePath.clear();
    attackingEntity = kNone;
    attackTargets.clear();
    lastAttackerId = kNone;
    lastAttackerFacing = ax::Vec2{1.0f, 0.0f};
}

// Touches just the records that the writer emits; the charge, the attack under way and the last
// attacker's facing stay as they are.
void TurnRecords::clearSaved()
{
    clearSnapshot();
    rotatedEntity = kNone;
    lastRangedAttack = LastRangedAttack{};
    followUpEntity = kNone;
    followUpHexes.clear();
}

void TurnRecords::write(vdl::utils::JsonWriter& writer, const EntityFactory& entityFactory) const
{
    // Members are written straight into the object the caller has open, so the writer must be
    // inside one. The blueprint name is left out when none is held, and "c" has one member per
    // filled slot, keyed by type name.
    if (preMorphEntity != kNone) {
        writer.key("lm");
        writer.startObject();
        if (preMorphBlueprint != nullptr) {
            writer.key("blueprint");
            writer.string(preMorphBlueprint->name());
        }
        writer.key("e");
        writer.uint32(preMorphEntity);
        writer.key("c");
        writer.startObject();
        for (const auto& component : preMorphComponents) {
            if (component) {
                writer.key(components::componentTypeName(component->type()));
                entityFactory.writeComponent(*component, writer);
            }
        }
        writer.endObject();
        writer.endObject();
    }
    // These four share kNone as their empty value and are tested alike: with rotatedEntity 7 and
    // no ranged attack, the output is just "lr" with 7.
    const std::pair<const char*, uint32_t> values[] = {{"lr", rotatedEntity}, {"lra", lastRangedAttack.attacker},
        {"lrai", lastRangedAttack.firer}, {"lrd", lastRangedAttack.target}};
    for (const auto& [key, value] : values) {
        if (value != kNone) {
            writer.key(key);
            writer.uint32(value);
        }
    }
    // Kept out of the table above because its empty value is 0 and it is signed.
    if (lastRangedAttack.weaponGroup != 0) {
        writer.key("lrwg");
        writer.int32(lastRangedAttack.weaponGroup);
    }
    if (followUpEntity != kNone) {
        writer.key("loa");
        writer.startObject();
        writer.key("e");
        writer.uint32(followUpEntity);
        writer.key("hi");
        writer.startArray();
        for (int32_t hex : followUpHexes)
            writer.int32(hex);
        writer.endArray();
        writer.endObject();
    }
}

} // namespace state
