// The component factories, by group; each function appends its group's factories (any order:
// the set places each by its type).
#pragma once

#include "components/ComponentFactory.h"
#include "components/ComponentFactoryDeps.h"

#include <memory>
#include <vector>

namespace components {

using FactoryList = std::vector<std::unique_ptr<ComponentFactory>>;

// ChildLinks, ParentLink.
void addLinkFactories(const ComponentFactoryDeps& deps, FactoryList& out);
// Position, Facing, Camera, SightBlock, Bridge, Move, Mobility, Plan, ActionPoints, RangedWeapon,
// CloseWeapon, Projectile.
void addMovementFactories(const ComponentFactoryDeps& deps, FactoryList& out);
// HitPoints, TankDefence, Cover, NapoleonicDefence, SpaceDefence, AncientDefence, Quality,
// MoralePoints, Vision, Inventory.
void addDefenceFactories(const ComponentFactoryDeps& deps, FactoryList& out);
// Side, Allegiance, TurnCounter, AI, CoreForce, Objective, VictoryPoints, ControlPoint,
// ScenarioPoints, Deployment.
void addSideFactories(const ComponentFactoryDeps& deps, FactoryList& out);
// ModelDraw, ScriptUI, Selectable, StaticDraw, Emitters, Sound, SymbolDraw, BehaviourTree,
// Obstruction, Morphable, Remnant, Buff, AirSupport, ElectronicWarfare.
void addPresentationFactories(const ComponentFactoryDeps& deps, FactoryList& out);

} // namespace components
