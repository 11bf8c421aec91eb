// Reading data/mod.json.
//
// The constructor sets every value to its default, loads the document and reads the keys of the
// top-level object in a fixed order (the simple switches come from the table in ModKeys.h). A
// structural fault anywhere (a required key missing, a value of the wrong JSON type where no
// fallback exists) is thrown as InvalidDefinition by the reader that meets it; it is caught here,
// located in the file's text and reported, and the Mod stays unbuilt.
#include "staticmodel/Mod.h"

#include "core/Config.h"
#include "utils/Saturating.h"
#include "utils/AppVersion.h"
#include "staticmodel/NapoleonicCloseModifierTable.h"
#include "staticmodel/TankModifierTable.h"
#include "staticmodel/AchievementDefinitions.h"
#include "staticmodel/AncientCloseModifierTable.h"
#include "staticmodel/AncientTroopList.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/HexMetrics.h"
#include "staticmodel/HexTerrainList.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/InvalidDefinition.h"
#include "staticmodel/JsonLocation.h"
#include "staticmodel/JsonRequire.h"
#include "staticmodel/ModKeyReference.h"
#include "staticmodel/MoraleModifierTable.h"
#include "staticmodel/NapoleonicMoraleModifierTable.h"
#include "staticmodel/NapoleonicRangedModifierTable.h"
#include "staticmodel/NapoleonicTroopList.h"
#include "staticmodel/Presentation.h"
#include "staticmodel/ScenarioPackList.h"
#include "staticmodel/SecondaryHexTerrainList.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/SymbolLayout.h"
#include "staticmodel/TileGeometry.h"
#include "utils/Files.h"
#include "utils/JsonValueReaders.h"
#include "utils/Log.h"
#include "utils/UnknownKeys.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>

namespace staticmodel {

namespace {

using namespace vdl::utils::ranges;

// The readers of the simple keys, one per kind of ModKeys.h; a number outside the key's range
// refuses the file.
bool readKey_TRUE_ONLY(const rapidjson::Value& root, const char* key, bool, vdl::utils::FieldRange)
{
    // The fallback and range go unused, but they stay in the signature because the
    // VANDREL_MOD_READ macro calls every reader with the same four arguments.
    return vdl::utils::readJsonTrue(root, key);
}
bool readKey_BOOL(const rapidjson::Value& root, const char* key, bool fallback, vdl::utils::FieldRange)
{
    return vdl::utils::readJsonBool(root, key, fallback);
}
int32_t readKey_INT(const rapidjson::Value& root, const char* key, int32_t fallback, vdl::utils::FieldRange range)
{
    return optionalIntValueWithin(root, key, fallback, range);
}
float readKey_NUMBER(const rapidjson::Value& root, const char* key, float fallback, vdl::utils::FieldRange range)
{
    return optionalNumberWithin(root, key, fallback, range);
}
// The table's fallback is ignored for this kind: an absent or malformed pair gives (0, 0).
ax::Vec2 readKey_OFFSET(const rapidjson::Value& root, const char* key, ax::Vec2, vdl::utils::FieldRange range)
{
    return optionalPairWithin(root, key, range);
}
ax::Color3B readKey_RGB(const rapidjson::Value& root, const char* key, ax::Color3B fallback, vdl::utils::FieldRange)
{
    return vdl::utils::readJsonColor3B(root, key, fallback);
}
ax::Color4B readKey_RGBA(const rapidjson::Value& root, const char* key, ax::Color4B fallback, vdl::utils::FieldRange)
{
    return vdl::utils::readJsonColor4B(root, key, fallback);
}
std::string readKey_STRING(const rapidjson::Value& root, const char* key, const std::string& fallback, vdl::utils::FieldRange)
{
    // There is no object test here or in optionalMember; both rely on build having refused a root
    // that is not an object.
    auto it = root.FindMember(key);
    return it != root.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString(), it->value.GetStringLength())
                                                          : fallback;
}

// The member `key`, or null when absent.
const rapidjson::Value* optionalMember(const rapidjson::Value& root, const char* key)
{
    auto it = root.FindMember(key);
    return it == root.MemberEnd() ? nullptr : &it->value;
}

// With a scale of 1.5, size 15 gives 22.5 and becomes 22, while size 17 gives 25.5 and becomes 26.
int32_t scaledSize(double size, float scale)
{
    // Rounded to the nearest integer, halves to even (the default floating-point rounding).
    return static_cast<int32_t>(std::nearbyint(static_cast<float>(size) * scale));
}

// A present optional list of strings, interned; a list of another JSON type is ignored, a
// non-string element refuses the file.
std::vector<vdl::utils::StringPool::Handle> readInternedList(const rapidjson::Value& root, const char* key)
{
    std::vector<vdl::utils::StringPool::Handle> result;
    const rapidjson::Value* list = optionalMember(root, key);
    if (!list || !list->IsArray())
        return result;
    for (const auto& element : list->GetArray()) {
        if (!element.IsString())
            throw InvalidDefinition(std::string("an element of '") + key + "' is not a string", &element);
        result.push_back(vdl::utils::StringPool::intern(element.GetString()));
    }
    return result;
}

// The resource's path for re-reading its text when a fault must be located.
std::string resourcePath(const std::string& resource)
{
    // A leading slash marks an absolute path, which is used as it is. Otherwise the two parts are
    // joined without a separator, so the directory must already end with one. The empty test
    // protects the call to front().
    return !resource.empty() && resource.front() == '/' ? resource : vdl::utils::getExecutableDirectory() + resource;
}

} // namespace

// Gives every table a default and then lets build replace them from the file. When the file is
// refused part way, the members read before the fault keep the file's values and the rest keep
// their defaults, so only m_built tells whether the whole document was accepted.
Mod::Mod(SideSpecList& sides, ArtDefinition art, core::Config& config, float hitPointsFontScale, float generalUIScale,
    const std::string& modFile)
    : m_sides(sides), m_art(art), m_config(config)
{
    // Every table exists even when the file cannot be read, so accessors stay safe on an unbuilt Mod.
    static const rapidjson::Value emptyArray(rapidjson::kArrayType);
    static const rapidjson::Value emptyObject(rapidjson::kObjectType);
    m_hexTerrains = std::make_unique<HexTerrainList>();
    m_interpenetrationTypes = std::make_unique<InterpenetrationTypeList>();
    // This list and the hex side list are handed the interpenetration types, which therefore have
    // to be created first.
    m_secondaryHexTerrains = std::make_unique<SecondaryHexTerrainList>(emptyObject, *m_interpenetrationTypes);
    m_hexSideTerrains = std::make_unique<HexSideTerrainList>(emptyObject, *m_interpenetrationTypes);
    m_tankModifiers = std::make_unique<staticmodel::TankModifierTable>(staticmodel::readRangedModifiers(nullptr));
    m_napoleonicRangedModifiers = std::make_unique<NapoleonicRangedModifierTable>(nullptr);
    m_napoleonicCloseModifiers = std::make_unique<staticmodel::NapoleonicCloseModifierTable>(nullptr);
    m_ancientCloseModifiers = std::make_unique<AncientCloseModifierTable>(nullptr);
    m_napoleonicMoraleModifiers = std::make_unique<NapoleonicMoraleModifierTable>(nullptr);
    m_leadershipTestModifiers = std::make_unique<staticmodel::MoraleModifierTable>(staticmodel::readMoraleModifiers(nullptr));
    m_napoleonicTroops = std::make_unique<NapoleonicTroopList>(nullptr);
    m_ancientTroops = std::make_unique<AncientTroopList>(nullptr);
    m_campaigns = std::make_unique<CampaignList>(emptyArray, m_sides);
    m_scenarioPacks = std::make_unique<ScenarioPackList>();
    m_achievements = std::make_unique<AchievementDefinitions>();
    m_symbolLayout = std::make_unique<SymbolLayout>(emptyObject, hitPointsFontScale, std::string());
    m_statTypeLists = std::make_unique<StatTypeLists>(emptyObject);
    m_windowLayoutSpacings = std::make_unique<WindowLayoutSpacings>(emptyObject);
    m_colours = readHexHighlightColours(emptyObject);
    // Sets the derived camera values as well, so that they are defined even if reading stops
    // before the tile set is known.
    applyTileGeometry(TileGeometry{});

    build(modFile, hitPointsFontScale, generalUIScale);
}

// Defined here because destroying the unique_ptr members needs the complete table types, whose
// headers this source includes.
Mod::~Mod() = default;

void Mod::warnOfUnknownKeys(const rapidjson::Value& root, const std::string& modFile)
{
    const vdl::utils::unknown_keys::Reading reading(modFile);
    const std::vector<std::string_view>& known = knownModKeys();
    // Only top-level keys are compared with the known list; keys inside nested objects are not
    // looked at here. An unknown key is reported and does not refuse the file.
    for (auto it = root.MemberBegin(); it != root.MemberEnd(); ++it) {
        const std::string_view key(it->name.GetString(), it->name.GetStringLength());
        if (std::find(known.begin(), known.end(), key) == known.end())
            vdl::utils::unknown_keys::report(key, known);
    }
}

void Mod::build(const std::string& modFile, float hitPointsFontScale, float generalUIScale)
{
    // Declared outside the try block because the handler still needs the tree: fault.where()
    // points into it.
    rapidjson::Document document;
    if (!vdl::utils::loadJsonResource(document, modFile, "Mod"))
        return;
    try {
        if (!document.IsObject())
            throw InvalidDefinition("the mod file is not a JSON object", &document);
        // The order matters: unknown keys are reported only for a document that was read to its
        // end, and m_built is set last, so an exception from any reader leaves it untouched.
        readDocument(document, hitPointsFontScale, generalUIScale);
        warnOfUnknownKeys(document, modFile);
        m_built = true;
    } catch (const InvalidDefinition& fault) {
        std::string text;
        // The parsed tree holds no text positions, so the file is read a second time and the
        // faulty value is searched for in its text.
        vdl::utils::readDocumentFile(resourcePath(modFile), text);
        const JsonLocation where = locateJsonValue(text, document, fault.where());
        logger_log(LOGGER_WARNING, "Invalid data '%s': %s   line %d, col %d", modFile.c_str(), fault.what(), where.line,
            where.col);
    }
}

void Mod::readDocument(const rapidjson::Value& root, float hitPointsFontScale, float generalUIScale)
{
    m_hexTerrains = std::make_unique<HexTerrainList>(requireMember(root, "hexterrains"));
    // Replaces the list that the default secondary and hex side terrains were built with, so both
    // of those are rebuilt right after it from the new one.
    m_interpenetrationTypes = std::make_unique<InterpenetrationTypeList>(requireMember(root, "interpenetrationtypes"));
    m_secondaryHexTerrains = std::make_unique<SecondaryHexTerrainList>(requireMember(root, "secondaryhexterrains"),
                                                                       *m_interpenetrationTypes);
    m_hexSideTerrains = std::make_unique<HexSideTerrainList>(requireMember(root, "hexsideterrains"), *m_interpenetrationTypes);
    m_hillHeight = requireNumberWithin(requireMember(root, "hillheight"), "hillheight", kHillHeight);
    m_groundScale = requireNumberWithin(requireMember(root, "physicsgroundscale"), "physicsgroundscale", kPhysicsScale);
    m_gravity = requireNumberWithin(requireMember(root, "accelerationduetogravity"), "accelerationduetogravity", kPhysicsScale);
    m_generalUIFont = "fonts/" + requireString(root, "generaluifont");
    m_hitPointsFont = "fonts/" + requireString(root, "hitpointsfont");
    // The range applies to the number in the file; the scaled result is not checked again.
    m_hitPointsFontSize = scaledSize(requireUintWithin(root, "hitpointsfontsize", kDrawnSize), hitPointsFontScale);
    // The default of 32 is scaled like a value from the file, so a generalUIScale of 1.5 turns it
    // into 48.
    m_generalUIFontSize = scaledSize(optionalIntValueWithin(root, "generaluifontsize", 32, kDrawnSize), generalUIScale);
    // A zero, negative or NaN scale is stored as 1, so that the stored factor is positive.
    m_generalUIScale = generalUIScale > 0.0f ? generalUIScale : 1.0f;
    // Falls back to the general font size computed above, which is already scaled, so that line
    // has to run first. A size given in the file is used without scaling.
    m_scenarioListFontSize = static_cast<int32_t>(
        optionalUintWithin(root, "scenariolistfontsize", static_cast<uint32_t>(m_generalUIFontSize), kDrawnSize));

    // The simple switches, in the table's order.
#define VANDREL_MOD_READ(kind, accessor, key, fallback, range)                                                         \
    m_##accessor = readKey_##kind(root, key, fallback, range);
    // Each table row becomes one assignment: a row of kind INT with the accessor getMaxArmySize
    // would fill m_getMaxArmySize through readKey_INT. The accessor is part of the member's name,
    // so renaming one means renaming the other. The army size check further down needs these
    // values, so it has to stay after this expansion.
    VANDREL_MOD_SIMPLE_KEYS(VANDREL_MOD_READ)
#undef VANDREL_MOD_READ

    m_tankModifiers = std::make_unique<staticmodel::TankModifierTable>(staticmodel::readRangedModifiers(optionalMember(root, "tankmodifiers")));
    // An absent key gives null, the same argument the constructor passed, so the table is simply
    // built with its defaults again. The other tables read through optionalMember in this group
    // behave alike.
    m_napoleonicRangedModifiers = std::make_unique<NapoleonicRangedModifierTable>(optionalMember(root, "napoleonicrangedmodifiers"));
    m_napoleonicCloseModifiers =
        std::make_unique<staticmodel::NapoleonicCloseModifierTable>(optionalMember(root, "napoleonicclosemodifiers"));
    m_ancientCloseModifiers =
        std::make_unique<AncientCloseModifierTable>(optionalMember(root, "ancientclosemodifiers"));
    m_napoleonicTroops = std::make_unique<NapoleonicTroopList>(optionalMember(root, "napoleonictroops"));
    m_ancientTroops = std::make_unique<AncientTroopList>(optionalMember(root, "ancienttroops"));

    const std::string era = requireString(root, "era");
    m_era = Era::WW2;
    // A missing or non-string era has already thrown in requireString; an unknown name is only
    // logged. Assigning WW2 again inside the branch keeps the result independent of what a failed
    // find leaves in m_era.
    if (!eraNames.find(era, m_era)) {
        logger_log(LOGGER_WARNING, "Invalid era '%s'", era.c_str());
        m_era = Era::WW2;
    }
    std::string tileset = "green";
    if (const rapidjson::Value* value = optionalMember(root, "defaultTerrainTileset"); value && value->IsString())
        tileset = value->GetString();
    // Overwrites the default geometry set by the constructor. It runs after the simple keys, so
    // m_heightFactor is worked out again from the current m_forceTopDownCameraAngle.
    applyTileGeometry(readTileGeometry(tileset, m_art));

    m_campaigns = std::make_unique<CampaignList>(requireMember(root, "campaigns"), m_sides);
    // Without this key the list made by the constructor stays in place.
    if (const rapidjson::Value* packs = optionalMember(root, "scenariopacks"))
        m_scenarioPacks = std::make_unique<ScenarioPackList>(*packs);
    m_achievements = std::make_unique<AchievementDefinitions>(requireMember(root, "achievements"));
    m_rdns = requireString(root, "rdns");

    const auto& hudWindows = requireArray(root, "hudWindows");
    for (const auto& window : hudWindows.GetArray()) {
        if (!window.IsString())
            throw InvalidDefinition("an element of 'hudWindows' is not a string", &window);
        m_hudWindows.insert(window.GetString());
    }

    // With health bars off, the two keys are not read at all, so even a wrong type in them goes
    // unreported.
    if (m_healthBars) {
        // The lower bound also applies to the default, so an absent key gives 1 and not 0.
        m_maxHealthBarValue = std::max(optionalIntWithin(root, "maxHealthBarValue", 0, kDrawnSize), 1);
        m_healthBarBorderSize = std::max(optionalIntWithin(root, "healthBarBorderSize", 0, kDrawnSize), 0);
    }
    if (const rapidjson::Value* maxima = optionalMember(root, "statMaxima")) {
        if (!maxima->IsObject())
            throw InvalidDefinition("'statMaxima' is not an object", maxima);
        for (auto it = maxima->MemberBegin(); it != maxima->MemberEnd(); ++it) {
            if (!it->value.IsNumber())
                throw InvalidDefinition("a value of 'statMaxima' is not a number", &it->value);
            // Assignment through the subscript means that a repeated stat name keeps its last
            // value.
            m_statMaxima[it->name.GetString()] = requireNumberWithin(it->value, "statMaxima", kDrawnSize);
        }
    }
    m_fogOfWarAnimations = readInternedList(root, "fogOfWarAnimations");
    m_fogOfWarAnimationsFar = readInternedList(root, "fogOfWarAnimationsFar");
    m_animatedFogOfWarBaseTerrains = readInternedList(root, "animatedFogOfWarBaseTerrains");
    // A value that is not an object is ignored, but once the object is there all four sides are
    // required, and one missing side refuses the file.
    if (const rapidjson::Value* borders = optionalMember(root, "cameraMapBorders"); borders && borders->IsObject()) {
        m_cameraMapBorders.south = requireNumber(*borders, "south");
        m_cameraMapBorders.west = requireNumber(*borders, "west");
        m_cameraMapBorders.north = requireNumber(*borders, "north");
        m_cameraMapBorders.east = requireNumber(*borders, "east");
    }
    m_napoleonicMoraleModifiers = std::make_unique<NapoleonicMoraleModifierTable>(optionalMember(root, "napoleonicmoralemodifiers"));
    // Built from the same "napoleonicmoralemodifiers" member as the table above, through a
    // different reader, so a change to that key's format affects both tables.
    m_leadershipTestModifiers = std::make_unique<staticmodel::MoraleModifierTable>(
        staticmodel::readMoraleModifiers(optionalMember(root, "napoleonicmoralemodifiers")));
    m_statTypeLists = std::make_unique<StatTypeLists>(root);
    // Contradictory limits are repaired and not refused: a minimum of 500 with a maximum of 300
    // ends with both at 500.
    if (m_getMaxArmySize < m_getMinArmySize) {
        logger_log(LOGGER_WARNING, "maxArmySize = %d < minArmySize = %d", m_getMaxArmySize, m_getMinArmySize);
        m_getMaxArmySize = m_getMinArmySize;
    }
    if (const rapidjson::Value* meters = optionalMember(root, "lossesMeters"); meters && meters->IsArray()) {
        // The order in the file becomes the index that getLossesMeterArc takes.
        for (const auto& element : meters->GetArray())
            m_lossesMeterArcs.push_back(std::make_unique<LossesMeterArc>(element));
    }
    // This pass only validates and drops the numbers it reads: one beyond a float's range throws
    // here, with its position, before readJsonFloatArray reads the array for real. Elements that
    // are not numbers are passed over by this check.
    if (const rapidjson::Value* thresholds = optionalMember(root, "detailedViewThresholdArray"); thresholds && thresholds->IsArray()) {
        for (const auto& threshold : thresholds->GetArray())
            if (threshold.IsNumber())
                requireNumberWithin(threshold, "detailedViewThresholdArray", kFloat);
    }
    // The current thresholds are passed as the fallback, so they must hold their defaults before
    // this call.
    m_detailedViewThresholds = vdl::utils::readJsonFloatArray(root, "detailedViewThresholdArray", m_detailedViewThresholds);
    if (const rapidjson::Value* alliances = optionalMember(root, "alliances"); alliances && alliances->IsObject()) {
        // An alliance whose value is not an object is skipped. It then reads as white, because
        // getAllianceColour returns the same white for an unknown name as is used here for a
        // missing colour.
        for (auto it = alliances->MemberBegin(); it != alliances->MemberEnd(); ++it)
            if (it->value.IsObject())
                m_alliances[it->name.GetString()] =
                    vdl::utils::readJsonColor3B(it->value, "colour", ax::Color3B(255, 255, 255));
    }

    // The application identifier comes from the platform's bundle information; on this
    // platform there is none, so it stays empty.
    m_applicationIdentifier.clear();
    m_multiplayerVersion = vdl::utils::VersionNumber(readKey_STRING(root, "multiplayerVersion", "", kNoNumber));
    // When the build number is known, it replaces the last part of the version while major and
    // minor stay as the file gave them: major 2 and minor 4 with build 913 become 2, 4, 913.
    if (const int build = vdl::utils::getBuildNumber(); build != vdl::utils::kNoBuildNumber)
        m_multiplayerVersion = vdl::utils::VersionNumber(m_multiplayerVersion.getMajor(), m_multiplayerVersion.getMinor(), build);

    // This reader and the two after it receive the whole top-level object, so the keys they use
    // are named in their own code and not here.
    m_symbolLayout = std::make_unique<SymbolLayout>(root, hitPointsFontScale, resourcePath("data/mod.json"));
    m_windowLayoutSpacings = std::make_unique<WindowLayoutSpacings>(root);
    m_colours = readHexHighlightColours(root);
}

void Mod::applyTileGeometry(const TileGeometry& tile)
{
    // Dividing the tile's width by the hex width in map units gives the horizontal scale that the
    // view angle below is derived from.
    m_columnSpacing = tile.width / kHexWidth;
    m_rowSpacing = tile.rowHeight;
    m_tileWidth = tile.width;
    m_rowHeight = tile.rowHeight;
    m_artDensity = tile.density;
    // The ratio of vertical to horizontal scale is the cosine of the camera's tilt, so the row
    // height must not exceed the column spacing, or acos yields NaN. Equal scales give an angle of
    // 0, a view from straight above.
    m_viewAngle = std::acos(tile.rowHeight / m_columnSpacing);
    // The cosine of a quarter turn minus the angle is the sine of the angle. With a row height of
    // 50 and a column spacing of 100, the angle is acos(0.5), about 1.047, and the factor about
    // 0.866.
    m_unforcedHeightFactor = std::cos(1.5707964f - m_viewAngle);
    // Forcing the top-down view zeroes this factor alone; the view angle and the unforced factor
    // keep the values of the tile set.
    m_heightFactor = m_forceTopDownCameraAngle ? 0.0f : m_unforcedHeightFactor;
}

int32_t Mod::heightToHillLevel(float height) const
{
    // Rounds to the nearest level, halves to even: with a hill height of 0.5, a height of 1.25 is
    // 2.5 levels and gives 2, while 1.75 is 3.5 levels and gives 4.
    return vdl::utils::truncatedToInt32(std::nearbyint(height / m_hillHeight));
}

std::array<int32_t, 2> Mod::getHexSize() const
{
    // The casts drop any fraction, so a tile width of 110.8 is returned as 110.
    return {static_cast<int32_t>(m_tileWidth), static_cast<int32_t>(m_rowHeight)};
}

const LossesMeterArc* Mod::getLossesMeterArc(std::size_t index) const
{
    // An index past the last arc gives null, which includes every index when the file listed none.
    // The Mod keeps ownership of the arc.
    return index < m_lossesMeterArcs.size() ? m_lossesMeterArcs[index].get() : nullptr;
}

float Mod::getStatMaximum(std::string_view stat) const
{
    auto it = m_statMaxima.find(std::string(stat));
    // A stat that "statMaxima" does not list has a maximum of 5.
    return it == m_statMaxima.end() ? 5.0f : it->second;
}

ax::Color3B Mod::getAllianceColour(std::string_view alliance) const
{
    auto it = m_alliances.find(std::string(alliance));
    return it == m_alliances.end() ? ax::Color3B(255, 255, 255) : it->second;
}

bool Mod::isAnimatedFogOfWarBaseTerrain(vdl::utils::StringPool::Handle terrain) const
{
    // Handles are compared, not text, so `terrain` has to be interned in the same StringPool as
    // the list was.
    return std::find(m_animatedFogOfWarBaseTerrains.begin(), m_animatedFogOfWarBaseTerrains.end(), terrain) !=
        m_animatedFogOfWarBaseTerrains.end();
}

float Mod::getDetailedViewThreshold() const
{
    // The setting is fetched on each call, so a changed option takes effect at the next one.
    // Clamping comes before the index is used: -1 becomes 0 and 7 becomes 3.
    const int setting = std::clamp(m_config.getInt("detailed-view-threshold"), 0, 3);
    // The mod may define fewer than four thresholds; a setting beyond the last one gives 0.
    return static_cast<std::size_t>(setting) < m_detailedViewThresholds.size() ? m_detailedViewThresholds[static_cast<std::size_t>(setting)] : 0.0f;
}

} // namespace staticmodel
