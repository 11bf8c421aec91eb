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
    bool isBuilt() const { return m_built; }

    // ---- Terrain ----
    const HexTerrainList& hexTerrains() const { return *m_hexTerrains; }
    const SecondaryHexTerrainList& secondaryHexTerrains() const { return *m_secondaryHexTerrains; }
    const HexSideTerrainList& hexSideTerrains() const { return *m_hexSideTerrains; }
    const InterpenetrationTypeList& interpenetrationTypes() const { return *m_interpenetrationTypes; }

    // ---- Rules tables ----
    Era getEra() const { return m_era; }
    const staticmodel::TankModifierTable& getTankModifiers() const { return *m_tankModifiers; }
    const NapoleonicRangedModifierTable& getNapoleonicRangedModifiers() const { return *m_napoleonicRangedModifiers; }
    const staticmodel::NapoleonicCloseModifierTable& getNapoleonicCloseModifiers() const { return *m_napoleonicCloseModifiers; }
    const AncientCloseModifierTable& getAncientCloseModifiers() const { return *m_ancientCloseModifiers; }
    const NapoleonicMoraleModifierTable& getNapoleonicMoraleModifiers() const { return *m_napoleonicMoraleModifiers; }
    // The 20 leadership-test modifiers the rules read from the same "napoleonicmoralemodifiers".
    const staticmodel::MoraleModifierTable& getLeadershipTestModifiers() const { return *m_leadershipTestModifiers; }
    const NapoleonicTroopList& getNapoleonicTroops() const { return *m_napoleonicTroops; }
    const AncientTroopList& getAncientTroops() const { return *m_ancientTroops; }

    // ---- Campaigns, packs, achievements ----
    const CampaignList& getCampaignList() const { return *m_campaigns; }
    const ScenarioPackList& getScenarioPackList() const { return *m_scenarioPacks; }
    const AchievementDefinitions& getAchievementDefinitions() const { return *m_achievements; }

    // ---- Physics and hex geometry ----
    float getHillHeight() const { return m_hillHeight; }
    float getPhysicsGroundScale() const { return m_groundScale; }
    float getAccelerationDueToGravity() const { return m_gravity; }
    // Gravity in map units: the acceleration divided by the ground scale.
    float getGravityInMapUnits() const { return m_gravity / m_groundScale; }
    // `height` / hillheight, rounded to the nearest integer (halves to even).
    int32_t heightToHillLevel(float height) const;
    // Tile width and row height of a hex on screen.
    std::array<int32_t, 2> getHexSize() const;
    // Texture pixels per point of the art set the map's tiles come from (2 high definition, 1
    // standard): sprites are scaled so that every set shows at the hex spacing.
    float getArtDensity() const { return m_artDensity; }
    // Points of the map's layers per map unit, across and down (column spacing and row spacing):
    // a map point times it is where the point is drawn (art::layerPosition).
    ax::Vec2 getPointsPerMapUnit() const { return {m_columnSpacing, m_rowSpacing}; }
    // View angle in radians.
    float getCameraAngle() const { return m_viewAngle; }
    // 0 when the camera is forced top-down.
    float getHeightFactor() const { return m_heightFactor; }
    float getUnforcedHeightFactor() const { return m_unforcedHeightFactor; }
    CameraMapBorders getCameraMapBorders() const { return m_cameraMapBorders; }
    // Seconds of simulated time an action may run.
    static constexpr float getActionDurationLimit() { return 100.0f; }

    // ---- Fonts ----
    const std::string& getGeneralUIFont() const { return m_generalUIFont; }
    const std::string& getHitPointsFont() const { return m_hitPointsFont; }
    int32_t getHitPointsFontSize() const { return m_hitPointsFontSize; }
    // The scaled general UI font size.
    int32_t integerSetting() const { return m_generalUIFontSize; }
    // The general UI font size in the layouts' design points: the screens keep one design size on
    // every display, so texts they build in code take the size before the display's scale.
    float generalUIFontPoints() const { return static_cast<float>(m_generalUIFontSize) / m_generalUIScale; }
    int32_t getScenarioListFontSize() const { return m_scenarioListFontSize; }

    // ---- Presentation ----
    const SymbolLayout& getSymbolLayout() const { return *m_symbolLayout; }
    const StatTypeLists& getStatTypeLists() const { return *m_statTypeLists; }
    const WindowLayoutSpacings& getWindowLayoutSpacings() const { return *m_windowLayoutSpacings; }
    // The hex highlight colours, by HexHighlightColour index.
    const std::vector<ax::Color3B>& getColours() const { return m_colours; }
    // The losses-meter arc at `index`, null past the end.
    const LossesMeterArc* getLossesMeterArc(std::size_t index) const;
    int32_t getMaxHealthBarValue() const { return m_maxHealthBarValue; }
    int32_t getHealthBarBorderSize() const { return m_healthBarBorderSize; }
    // The "statMaxima" value of `stat`; 5 when not listed.
    float getStatMaximum(std::string_view stat) const;
    // The colour of `alliance`; white when not listed.
    ax::Color3B getAllianceColour(std::string_view alliance) const;
    bool isHudWindow(std::string_view window) const { return m_hudWindows.count(std::string(window)) != 0; }
    bool isAnimatedFogOfWarBaseTerrain(vdl::utils::StringPool::Handle terrain) const;
    const std::vector<vdl::utils::StringPool::Handle>& getFogOfWarAnimations() const { return m_fogOfWarAnimations; }
    const std::vector<vdl::utils::StringPool::Handle>& getFogOfWarAnimationsFar() const { return m_fogOfWarAnimationsFar; }
    // The zoom threshold chosen by the setting "detailed-view-threshold" (clamped to 0-3).
    float getDetailedViewThreshold() const;

    // ---- Identity ----
    const std::string& getApplicationIdentifier() const { return m_applicationIdentifier; }
    const std::string& getRdns() const { return m_rdns; }
    const vdl::utils::VersionNumber& getMultiplayerVersion() const { return m_multiplayerVersion; }
    const SideSpecList& getSideSpecList() const { return m_sides; }

    // ---- Simple switches (ModKeys.h) ----
#define VANDREL_MOD_ACCESSOR(kind, accessor, key, fallback, range) \
    const VANDREL_MOD_TYPE_##kind& accessor() const { return m_##accessor; }
    VANDREL_MOD_SIMPLE_KEYS(VANDREL_MOD_ACCESSOR)
#undef VANDREL_MOD_ACCESSOR

private:
    void build(const std::string& modFile, float hitPointsFontScale, float generalUIScale);
    void readDocument(const rapidjson::Value& root, float hitPointsFontScale, float generalUIScale);
    void applyTileGeometry(const TileGeometry& tile);
    // Warns of each top-level key that no reader takes (a misspelling does nothing otherwise).
    static void warnOfUnknownKeys(const rapidjson::Value& root, const std::string& modFile);

    SideSpecList& m_sides;
    ArtDefinition m_art;
    core::Config& m_config;
    bool m_built = false;

    std::unique_ptr<HexTerrainList> m_hexTerrains;
    std::unique_ptr<InterpenetrationTypeList> m_interpenetrationTypes;
    std::unique_ptr<SecondaryHexTerrainList> m_secondaryHexTerrains;
    std::unique_ptr<HexSideTerrainList> m_hexSideTerrains;
    std::unique_ptr<staticmodel::TankModifierTable> m_tankModifiers;
    std::unique_ptr<NapoleonicRangedModifierTable> m_napoleonicRangedModifiers;
    std::unique_ptr<staticmodel::NapoleonicCloseModifierTable> m_napoleonicCloseModifiers;
    std::unique_ptr<AncientCloseModifierTable> m_ancientCloseModifiers;
    std::unique_ptr<NapoleonicMoraleModifierTable> m_napoleonicMoraleModifiers;
    std::unique_ptr<staticmodel::MoraleModifierTable> m_leadershipTestModifiers;
    std::unique_ptr<NapoleonicTroopList> m_napoleonicTroops;
    std::unique_ptr<AncientTroopList> m_ancientTroops;
    std::unique_ptr<CampaignList> m_campaigns;
    std::unique_ptr<ScenarioPackList> m_scenarioPacks;
    std::unique_ptr<AchievementDefinitions> m_achievements;
    std::unique_ptr<SymbolLayout> m_symbolLayout;
    std::unique_ptr<StatTypeLists> m_statTypeLists;
    std::unique_ptr<WindowLayoutSpacings> m_windowLayoutSpacings;
    std::vector<std::unique_ptr<LossesMeterArc>> m_lossesMeterArcs;
    std::vector<ax::Color3B> m_colours;

    Era m_era = Era::WW2;
    float m_hillHeight = 0.0f;
    float m_groundScale = 1.0f;
    float m_gravity = 0.0f;
    float m_tileWidth = 48.0f;
    float m_rowHeight = 32.0f;
    float m_artDensity = 1.0f;
    float m_columnSpacing = 0.0f;
    float m_rowSpacing = 0.0f;
    float m_viewAngle = 0.0f;
    float m_heightFactor = 0.0f;
    float m_unforcedHeightFactor = 0.0f;
    CameraMapBorders m_cameraMapBorders;

    std::string m_generalUIFont;
    std::string m_hitPointsFont;
    int32_t m_hitPointsFontSize = 0;
    int32_t m_generalUIFontSize = 32;
    float m_generalUIScale = 1.0f;
    int32_t m_scenarioListFontSize = 32;
    int32_t m_maxHealthBarValue = 0;
    int32_t m_healthBarBorderSize = 0;

    std::set<std::string> m_hudWindows;
    std::unordered_map<std::string, float> m_statMaxima;
    std::unordered_map<std::string, ax::Color3B> m_alliances;
    std::vector<vdl::utils::StringPool::Handle> m_fogOfWarAnimations;
    std::vector<vdl::utils::StringPool::Handle> m_fogOfWarAnimationsFar;
    std::vector<vdl::utils::StringPool::Handle> m_animatedFogOfWarBaseTerrains;
    std::vector<float> m_detailedViewThresholds{1.5f, 2.5f, 3.5f, 999.0f};

    std::string m_applicationIdentifier;
    std::string m_rdns;
    vdl::utils::VersionNumber m_multiplayerVersion;

#define VANDREL_MOD_MEMBER(kind, accessor, key, fallback, range) VANDREL_MOD_TYPE_##kind m_##accessor = fallback;
    VANDREL_MOD_SIMPLE_KEYS(VANDREL_MOD_MEMBER)
#undef VANDREL_MOD_MEMBER
};

} // namespace staticmodel
