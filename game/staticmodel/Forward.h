// Forward declarations of the mod's definitions and the map, for the headers of other libraries
// that only name them.
#pragma once

namespace staticmodel {
class AchievementDefinitions;
class Area;
class BlueprintHelp;
class Campaign;
class CampaignList;
struct CampaignScenario;
struct FormationLayout;
class FormationLayoutManager;
class HeightModel;
class Hex;
class HexSideTerrain;
class HexSideTerrainList;
class InterpenetrationType;
class InterpenetrationTypeList;
class MapGrid;
class Mod;
struct ModelSpec;
class ModelSpecManager;
struct ModifierEntry;
class MoraleModifierTable;
class NapoleonicTroop;
struct PackScenario;
struct RangedAttackProfile;
struct RangedModifierEntry;
struct RangedWeaponSpec;
class ScenarioDetails;
class ScenarioPack;
class ScenarioPackList;
class SecondaryHexTerrainList;
struct SideSpec;
class SideSpecList;
struct TransporterSpec;
class TransporterSpecManager;
class TroopList;
struct WeaponSpec;
class WeaponSpecManager;
class World;
class WorldBuilder;
} // namespace staticmodel
