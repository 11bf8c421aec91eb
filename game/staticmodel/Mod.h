// The active mod: every game-wide definition that data/mod.json carries.
//
// Built exactly once during start-up (after the side list) and read by everything else through
// const accessors; nothing changes it afterwards. When data/mod.json cannot be read, or holds a
// structural fault, the constructor logs why (file, reason, line and column) and the Mod stays
// unbuilt: isBuilt() answers false and start-up goes no further.
#pragma once

#include "base/Color3B.h"
#include "base/Color4B.h"
#include "base/Vec2.h"
#include "core/Forward.h"
#include "staticmodel/ModKeys.h"
#include "staticmodel/NameTable.h"
#include "utils/StringPool.h"
#include "utils/VersionNumber.h"

#include <rapidjson/fwd.h>

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace staticmodel {

class AchievementDefinitions;
class AncientCloseModifierTable;
class AncientTroopList;
class CampaignList;
class HexSideTerrainList;
class HexTerrainList;
class InterpenetrationTypeList;
class LossesMeterArc;
class MoraleModifierTable;
class NapoleonicCloseModifierTable;
class NapoleonicMoraleModifierTable;
class NapoleonicRangedModifierTable;
class NapoleonicTroopList;
class ScenarioPackList;
class SecondaryHexTerrainList;
class SideSpecList;
class StatTypeLists;
class SymbolLayout;
class TankModifierTable;
class WindowLayoutSpacings;
struct TileGeometry;

// The era of a mod; it selects the rules family.
enum class Era : int32_t { Ancient, Medieval, Renaissance, Napoleonic, QSV, WW2, Space, Modern };
inline constexpr NameTable<Era, 8> eraNames{
    "[Unknown Era]", {"Ancient", "Medieval", "Renaissance", "Napoleonic", "QSV", "WW2", "Space", "Modern"}};

// The eras fought with the ancient troop list, whose close combat needs an enemy alongside.
inline constexpr bool usesAncientTroops(Era era)
{
    return era == Era::Ancient || era == Era::Medieval || era == Era::Renaissance;
}

// Which art folder is in use; it decides how the terrain tile sheets are looked up.
enum class ArtDefinition { Standard, High };

// How far the camera may move past each map edge, in hex spacings.
struct CameraMapBorders {
    float south = 1.775f;
    float west = 1.5f;
    float north = 1.775f;
    float east = 1.5f;
};

#define VANDREL_MOD_TYPE_TRUE_ONLY bool
#define VANDREL_MOD_TYPE_BOOL bool
#define VANDREL_MOD_TYPE_INT int32_t
#define VANDREL_MOD_TYPE_NUMBER float
#define VANDREL_MOD_TYPE_OFFSET ax::Vec2
#define VANDREL_MOD_TYPE_RGB ax::Color3B
#define VANDREL_MOD_TYPE_RGBA ax::Color4B
#define VANDREL_MOD_TYPE_STRING std::string

class Mod {
public:
    // Reads `modFile` (a resource path; data/mod.json for the game) and every definition it
    // names. `hitPointsFontScale` is the display's content scale, `generalUIScale` 2 with
    // high-definition art, else 1.
    Mod(SideSpecList& sides, ArtDefinition art, core::Config& config, float hitPointsFontScale, float generalUIScale,
        const std::string& modFile = "data/mod.json");
    ~Mod();
    Mod(const Mod&) = delete;
    Mod& operator=(const Mod&) = delete;

    // Whether construction read everything.
    bool isBuilt() const { return built_; }

    // ---- Terrain ----
    const HexTerrainList& hexTerrains() const { return *hexTerrains_; }
    const SecondaryHexTerrainList& secondaryHexTerrains() const { return *secondaryHexTerrains_; }
    const HexSideTerrainList& hexSideTerrains() const { return *hexSideTerrains_; }
    const InterpenetrationTypeList& interpenetrationTypes() const { return *interpenetrationTypes_; }

    // ---- Rules tables ----
    Era getEra() const { return era_; }
    const staticmodel::TankModifierTable& getTankModifiers() const { return *tankModifiers_; }
    const NapoleonicRangedModifierTable& getNapoleonicRangedModifiers() const { return *napoleonicRangedModifiers_; }
    const staticmodel::NapoleonicCloseModifierTable& getNapoleonicCloseModifiers() const { return *napoleonicCloseModifiers_; }
    const AncientCloseModifierTable& getAncientCloseModifiers() const { return *ancientCloseModifiers_; }
    const NapoleonicMoraleModifierTable& getNapoleonicMoraleModifiers() const { return *napoleonicMoraleModifiers_; }
    // The 20 leadership-test modifiers the rules read from the same "napoleonicmoralemodifiers".
    const staticmodel::MoraleModifierTable& getLeadershipTestModifiers() const { return *leadershipTestModifiers_; }
    const NapoleonicTroopList& getNapoleonicTroops() const { return *napoleonicTroops_; }
    const AncientTroopList& getAncientTroops() const { return *ancientTroops_; }

    // ---- Campaigns, packs, achievements ----
    const CampaignList& getCampaignList() const { return *campaigns_; }
    const ScenarioPackList& getScenarioPackList() const { return *scenarioPacks_; }
    const AchievementDefinitions& getAchievementDefinitions() const { return *achievements_; }

    // ---- Physics and hex geometry ----
    float getHillHeight() const { return hillHeight_; }
    float getPhysicsGroundScale() const { return groundScale_; }
    float getAccelerationDueToGravity() const { return gravity_; }
    // Gravity in map units: the acceleration divided by the ground scale.
    float getGravityInMapUnits() const { return gravity_ / groundScale_; }
    // `height` / hillheight, rounded to the nearest integer (halves to even).
    int32_t heightToHillLevel(float height) const;
    // Tile width and row height of a hex on screen.
    std::array<int32_t, 2> getHexSize() const;
    // Texture pixels per point of the art set the map's tiles come from (2 high definition, 1
    // standard): sprites are scaled so that every set shows at the hex spacing.
    float getArtDensity() const { return artDensity_; }
    // Points of the map's layers per map unit, across and down (column spacing and row spacing):
    // a map point times it is where the point is drawn (art::layerPosition).
    ax::Vec2 getPointsPerMapUnit() const { return {columnSpacing_, rowSpacing_}; }
    // View angle in radians.
    float getCameraAngle() const { return viewAngle_; }
    // 0 when the camera is forced top-down.
    float getHeightFactor() const { return heightFactor_; }
    float getUnforcedHeightFactor() const { return unforcedHeightFactor_; }
    CameraMapBorders getCameraMapBorders() const { return cameraMapBorders_; }
    // Seconds of simulated time an action may run.
    static constexpr float getActionDurationLimit() { return 100.0f; }

    // ---- Fonts ----
    const std::string& getGeneralUIFont() const { return generalUIFont_; }
    const std::string& getHitPointsFont() const { return hitPointsFont_; }
    int32_t getHitPointsFontSize() const { return hitPointsFontSize_; }
    // The scaled general UI font size.
    int32_t integerSetting() const { return generalUIFontSize_; }
    // The general UI font size in the layouts' design points: the screens keep one design size on
    // every display, so texts they build in code take the size before the display's scale.
    float generalUIFontPoints() const { return static_cast<float>(generalUIFontSize_) / generalUIScale_; }
    int32_t getScenarioListFontSize() const { return scenarioListFontSize_; }

    // ---- Presentation ----
    const SymbolLayout& getSymbolLayout() const { return *symbolLayout_; }
    const StatTypeLists& getStatTypeLists() const { return *statTypeLists_; }
    const WindowLayoutSpacings& getWindowLayoutSpacings() const { return *windowLayoutSpacings_; }
    // The hex highlight colours, by HexHighlightColour index.
    const std::vector<ax::Color3B>& getColours() const { return colours_; }
    // The losses-meter arc at `index`, null past the end.
    const LossesMeterArc* getLossesMeterArc(std::size_t index) const;
    int32_t getMaxHealthBarValue() const { return maxHealthBarValue_; }
    int32_t getHealthBarBorderSize() const { return healthBarBorderSize_; }
    // The "statMaxima" value of `stat`; 5 when not listed.
    float getStatMaximum(std::string_view stat) const;
    // The colour of `alliance`; white when not listed.
    ax::Color3B getAllianceColour(std::string_view alliance) const;
    bool isHudWindow(std::string_view window) const { return hudWindows_.count(std::string(window)) != 0; }
    bool isAnimatedFogOfWarBaseTerrain(vdl::utils::StringPool::Handle terrain) const;
    const std::vector<vdl::utils::StringPool::Handle>& getFogOfWarAnimations() const { return fogOfWarAnimations_; }
    const std::vector<vdl::utils::StringPool::Handle>& getFogOfWarAnimationsFar() const { return fogOfWarAnimationsFar_; }
    // The zoom threshold chosen by the setting "detailed-view-threshold" (clamped to 0-3).
    float getDetailedViewThreshold() const;

    // ---- Identity ----
    const std::string& getApplicationIdentifier() const { return applicationIdentifier_; }
    const std::string& getRdns() const { return rdns_; }
    const vdl::utils::VersionNumber& getMultiplayerVersion() const { return multiplayerVersion_; }
    const SideSpecList& getSideSpecList() const { return sides_; }

    // ---- Simple switches (ModKeys.h) ----
#define VANDREL_MOD_ACCESSOR(kind, accessor, key, fallback, range) \
    const VANDREL_MOD_TYPE_##kind& accessor() const { return accessor##_; }
    VANDREL_MOD_SIMPLE_KEYS(VANDREL_MOD_ACCESSOR)
#undef VANDREL_MOD_ACCESSOR

private:
    void build(const std::string& modFile, float hitPointsFontScale, float generalUIScale);
    void readDocument(const rapidjson::Value& root, float hitPointsFontScale, float generalUIScale);
    void applyTileGeometry(const TileGeometry& tile);
    // Warns of each top-level key that no reader takes (a misspelling does nothing otherwise).
    static void warnOfUnknownKeys(const rapidjson::Value& root, const std::string& modFile);

    SideSpecList& sides_;
    ArtDefinition art_;
    core::Config& config_;
    bool built_ = false;

    std::unique_ptr<HexTerrainList> hexTerrains_;
    std::unique_ptr<InterpenetrationTypeList> interpenetrationTypes_;
    std::unique_ptr<SecondaryHexTerrainList> secondaryHexTerrains_;
    std::unique_ptr<HexSideTerrainList> hexSideTerrains_;
    std::unique_ptr<staticmodel::TankModifierTable> tankModifiers_;
    std::unique_ptr<NapoleonicRangedModifierTable> napoleonicRangedModifiers_;
    std::unique_ptr<staticmodel::NapoleonicCloseModifierTable> napoleonicCloseModifiers_;
    std::unique_ptr<AncientCloseModifierTable> ancientCloseModifiers_;
    std::unique_ptr<NapoleonicMoraleModifierTable> napoleonicMoraleModifiers_;
    std::unique_ptr<staticmodel::MoraleModifierTable> leadershipTestModifiers_;
    std::unique_ptr<NapoleonicTroopList> napoleonicTroops_;
    std::unique_ptr<AncientTroopList> ancientTroops_;
    std::unique_ptr<CampaignList> campaigns_;
    std::unique_ptr<ScenarioPackList> scenarioPacks_;
    std::unique_ptr<AchievementDefinitions> achievements_;
    std::unique_ptr<SymbolLayout> symbolLayout_;
    std::unique_ptr<StatTypeLists> statTypeLists_;
    std::unique_ptr<WindowLayoutSpacings> windowLayoutSpacings_;
    std::vector<std::unique_ptr<LossesMeterArc>> lossesMeterArcs_;
    std::vector<ax::Color3B> colours_;

    Era era_ = Era::WW2;
    float hillHeight_ = 0.0f;
    float groundScale_ = 1.0f;
    float gravity_ = 0.0f;
    float tileWidth_ = 48.0f;
    float rowHeight_ = 32.0f;
    float artDensity_ = 1.0f;
    float columnSpacing_ = 0.0f;
    float rowSpacing_ = 0.0f;
    float viewAngle_ = 0.0f;
    float heightFactor_ = 0.0f;
    float unforcedHeightFactor_ = 0.0f;
    CameraMapBorders cameraMapBorders_;

    std::string generalUIFont_;
    std::string hitPointsFont_;
    int32_t hitPointsFontSize_ = 0;
    int32_t generalUIFontSize_ = 32;
    float generalUIScale_ = 1.0f;
    int32_t scenarioListFontSize_ = 32;
    int32_t maxHealthBarValue_ = 0;
    int32_t healthBarBorderSize_ = 0;

    std::set<std::string> hudWindows_;
    std::unordered_map<std::string, float> statMaxima_;
    std::unordered_map<std::string, ax::Color3B> alliances_;
    std::vector<vdl::utils::StringPool::Handle> fogOfWarAnimations_;
    std::vector<vdl::utils::StringPool::Handle> fogOfWarAnimationsFar_;
    std::vector<vdl::utils::StringPool::Handle> animatedFogOfWarBaseTerrains_;
    std::vector<float> detailedViewThresholds_{1.5f, 2.5f, 3.5f, 999.0f};

    std::string applicationIdentifier_;
    std::string rdns_;
    vdl::utils::VersionNumber multiplayerVersion_;

#define VANDREL_MOD_MEMBER(kind, accessor, key, fallback, range) VANDREL_MOD_TYPE_##kind accessor##_ = fallback;
    VANDREL_MOD_SIMPLE_KEYS(VANDREL_MOD_MEMBER)
#undef VANDREL_MOD_MEMBER
};

} // namespace staticmodel
