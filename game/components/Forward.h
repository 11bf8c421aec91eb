// Forward declarations of the components, blueprints and their identities, for the headers of other
// libraries that only name them.
#pragma once

namespace components {
class ActionPointsComponent;
class AncientDefenceComponent;
class BehaviourTreeComponent;
class BehaviourTreeIdentity;
class Blueprint;
class BlueprintManager;
class ChildLinksComponent;
class Component;
class DraftEntity;
class FacingComponent;
class HitPointsComponent;
class MobilityComponent;
class ModelDrawComponent;
class MoralePointsComponent;
class MoveComponent;
class NapoleonicDefenceComponent;
class ObstructionComponent;
class PositionComponent;
class ProjectileComponent;
class QualityComponent;
class RangedWeaponComponent;
struct RangedWeaponLink;
class RemnantComponent;
class SideComponent;
class SpaceDefenceComponent;
class TankDefenceComponent;
class TurnCounterComponent;
} // namespace components
