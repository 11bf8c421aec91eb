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
    return !resource.empty() && resource.front() == '/' ? resource : vdl::utils::getExecutableDirectory() + resource;
}

} // namespace

Mod::Mod(SideSpecList& sides, ArtDefinition art, core::Config& config, float hitPointsFontScale, float generalUIScale,
    const std::string& modFile)
    : sides_(sides), art_(art), config_(config)
{
    // Every table exists even when the file cannot be read, so accessors stay safe on an unbuilt Mod.
    static const rapidjson::Value emptyArray(rapidjson::kArrayType);
    static const rapidjson::Value emptyObject(rapidjson::kObjectType);
    hexTerrains_ = std::make_unique<HexTerrainList>();
    interpenetrationTypes_ = std::make_unique<InterpenetrationTypeList>();
    secondaryHexTerrains_ = std::make_unique<SecondaryHexTerrainList>(emptyObject, *interpenetrationTypes_);
    hexSideTerrains_ = std::make_unique<HexSideTerrainList>(emptyObject, *interpenetrationTypes_);
    tankModifiers_ = std::make_unique<staticmodel::TankModifierTable>(staticmodel::readRangedModifiers(nullptr));
    napoleonicRangedModifiers_ = std::make_unique<NapoleonicRangedModifierTable>(nullptr);
    napoleonicCloseModifiers_ = std::make_unique<staticmodel::NapoleonicCloseModifierTable>(nullptr);
    ancientCloseModifiers_ = std::make_unique<AncientCloseModifierTable>(nullptr);
    napoleonicMoraleModifiers_ = std::make_unique<NapoleonicMoraleModifierTable>(nullptr);
    leadershipTestModifiers_ = std::make_unique<staticmodel::MoraleModifierTable>(staticmodel::readMoraleModifiers(nullptr));
    napoleonicTroops_ = std::make_unique<NapoleonicTroopList>(nullptr);
    ancientTroops_ = std::make_unique<AncientTroopList>(nullptr);
    campaigns_ = std::make_unique<CampaignList>(emptyArray, sides_);
    scenarioPacks_ = std::make_unique<ScenarioPackList>();
    achievements_ = std::make_unique<AchievementDefinitions>();
    symbolLayout_ = std::make_unique<SymbolLayout>(emptyObject, hitPointsFontScale, std::string());
    statTypeLists_ = std::make_unique<StatTypeLists>(emptyObject);
    windowLayoutSpacings_ = std::make_unique<WindowLayoutSpacings>(emptyObject);
    colours_ = readHexHighlightColours(emptyObject);
    applyTileGeometry(TileGeometry{});

    build(modFile, hitPointsFontScale, generalUIScale);
}

Mod::~Mod() = default;

void Mod::warnOfUnknownKeys(const rapidjson::Value& root, const std::string& modFile)
{
    const vdl::utils::unknown_keys::Reading reading(modFile);
    const std::vector<std::string_view>& known = knownModKeys();
    for (auto it = root.MemberBegin(); it != root.MemberEnd(); ++it) {
        const std::string_view key(it->name.GetString(), it->name.GetStringLength());
        if (std::find(known.begin(), known.end(), key) == known.end())
            vdl::utils::unknown_keys::report(key, known);
    }
}

void Mod::build(const std::string& modFile, float hitPointsFontScale, float generalUIScale)
{
    rapidjson::Document document;
    if (!vdl::utils::loadJsonResource(document, modFile, "Mod"))
        return;
    try {
        if (!document.IsObject())
            throw InvalidDefinition("the mod file is not a JSON object", &document);
        readDocument(document, hitPointsFontScale, generalUIScale);
        warnOfUnknownKeys(document, modFile);
        built_ = true;
    } catch (const InvalidDefinition& fault) {
        std::string text;
        vdl::utils::readDocumentFile(resourcePath(modFile), text);
        const JsonLocation where = locateJsonValue(text, document, fault.where());
        logger_log(LOGGER_WARNING, "Invalid data '%s': %s   line %d, col %d", modFile.c_str(), fault.what(), where.line,
            where.col);
    }
}

void Mod::readDocument(const rapidjson::Value& root, float hitPointsFontScale, float generalUIScale)
{
    hexTerrains_ = std::make_unique<HexTerrainList>(requireMember(root, "hexterrains"));
    interpenetrationTypes_ = std::make_unique<InterpenetrationTypeList>(requireMember(root, "interpenetrationtypes"));
    secondaryHexTerrains_ =
        std::make_unique<SecondaryHexTerrainList>(requireMember(root, "secondaryhexterrains"), *interpenetrationTypes_);
    hexSideTerrains_ = std::make_unique<HexSideTerrainList>(requireMember(root, "hexsideterrains"), *interpenetrationTypes_);
    hillHeight_ = requireNumberWithin(requireMember(root, "hillheight"), "hillheight", kHillHeight);
    forceTopDownCameraAngle_ = vdl::utils::readJsonBool(root, "forceTopDownCameraAngle", false);
    groundScale_ = requireNumberWithin(requireMember(root, "physicsgroundscale"), "physicsgroundscale", kPhysicsScale);
    gravity_ = requireNumberWithin(requireMember(root, "accelerationduetogravity"), "accelerationduetogravity", kPhysicsScale);
    generalUIFont_ = "fonts/" + requireString(root, "generaluifont");
    hitPointsFont_ = "fonts/" + requireString(root, "hitpointsfont");
    hitPointsFontSize_ = scaledSize(requireUintWithin(root, "hitpointsfontsize", kDrawnSize), hitPointsFontScale);
    generalUIFontSize_ = scaledSize(optionalIntValueWithin(root, "generaluifontsize", 32, kDrawnSize), generalUIScale);
    generalUIScale_ = generalUIScale > 0.0f ? generalUIScale : 1.0f;
    scenarioListFontSize_ = static_cast<int32_t>(
        optionalUintWithin(root, "scenariolistfontsize", static_cast<uint32_t>(generalUIFontSize_), kDrawnSize));

    // The simple switches, in the table's order.
#define VANDREL_MOD_READ(kind, accessor, key, fallback, range) accessor##_ = readKey_##kind(root, key, fallback, range);
    VANDREL_MOD_SIMPLE_KEYS(VANDREL_MOD_READ)
#undef VANDREL_MOD_READ

    tankModifiers_ = std::make_unique<staticmodel::TankModifierTable>(staticmodel::readRangedModifiers(optionalMember(root, "tankmodifiers")));
    napoleonicRangedModifiers_ = std::make_unique<NapoleonicRangedModifierTable>(optionalMember(root, "napoleonicrangedmodifiers"));
    napoleonicCloseModifiers_ =
        std::make_unique<staticmodel::NapoleonicCloseModifierTable>(optionalMember(root, "napoleonicclosemodifiers"));
    ancientCloseModifiers_ = std::make_unique<AncientCloseModifierTable>(optionalMember(root, "ancientclosemodifiers"));
    napoleonicTroops_ = std::make_unique<NapoleonicTroopList>(optionalMember(root, "napoleonictroops"));
    ancientTroops_ = std::make_unique<AncientTroopList>(optionalMember(root, "ancienttroops"));

    const std::string era = requireString(root, "era");
    era_ = Era::WW2;
    if (!eraNames.find(era, era_)) {
        logger_log(LOGGER_WARNING, "Invalid era '%s'", era.c_str());
        era_ = Era::WW2;
    }
    std::string tileset = "green";
    if (const rapidjson::Value* value = optionalMember(root, "defaultTerrainTileset"); value && value->IsString())
        tileset = value->GetString();
    applyTileGeometry(readTileGeometry(tileset, art_));

    campaigns_ = std::make_unique<CampaignList>(requireMember(root, "campaigns"), sides_);
    if (const rapidjson::Value* packs = optionalMember(root, "scenariopacks"))
        scenarioPacks_ = std::make_unique<ScenarioPackList>(*packs);
    achievements_ = std::make_unique<AchievementDefinitions>(requireMember(root, "achievements"));
    rdns_ = requireString(root, "rdns");

    const auto& hudWindows = requireArray(root, "hudWindows");
    for (const auto& window : hudWindows.GetArray()) {
        if (!window.IsString())
            throw InvalidDefinition("an element of 'hudWindows' is not a string", &window);
        hudWindows_.insert(window.GetString());
    }

    if (healthBars_) {
        maxHealthBarValue_ = std::max(optionalIntWithin(root, "maxHealthBarValue", 0, kDrawnSize), 1);
        healthBarBorderSize_ = std::max(optionalIntWithin(root, "healthBarBorderSize", 0, kDrawnSize), 0);
    }
    if (const rapidjson::Value* maxima = optionalMember(root, "statMaxima")) {
        if (!maxima->IsObject())
            throw InvalidDefinition("'statMaxima' is not an object", maxima);
        for (auto it = maxima->MemberBegin(); it != maxima->MemberEnd(); ++it) {
            if (!it->value.IsNumber())
                throw InvalidDefinition("a value of 'statMaxima' is not a number", &it->value);
            statMaxima_[it->name.GetString()] = requireNumberWithin(it->value, "statMaxima", kDrawnSize);
        }
    }
    fogOfWarAnimations_ = readInternedList(root, "fogOfWarAnimations");
    fogOfWarAnimationsFar_ = readInternedList(root, "fogOfWarAnimationsFar");
    animatedFogOfWarBaseTerrains_ = readInternedList(root, "animatedFogOfWarBaseTerrains");
    if (const rapidjson::Value* borders = optionalMember(root, "cameraMapBorders"); borders && borders->IsObject()) {
        cameraMapBorders_.south = requireNumber(*borders, "south");
        cameraMapBorders_.west = requireNumber(*borders, "west");
        cameraMapBorders_.north = requireNumber(*borders, "north");
        cameraMapBorders_.east = requireNumber(*borders, "east");
    }
    napoleonicMoraleModifiers_ = std::make_unique<NapoleonicMoraleModifierTable>(optionalMember(root, "napoleonicmoralemodifiers"));
    leadershipTestModifiers_ = std::make_unique<staticmodel::MoraleModifierTable>(
        staticmodel::readMoraleModifiers(optionalMember(root, "napoleonicmoralemodifiers")));
    statTypeLists_ = std::make_unique<StatTypeLists>(root);
    if (getMaxArmySize_ < getMinArmySize_) {
        logger_log(LOGGER_WARNING, "maxArmySize = %d < minArmySize = %d", getMaxArmySize_, getMinArmySize_);
        getMaxArmySize_ = getMinArmySize_;
    }
    if (const rapidjson::Value* meters = optionalMember(root, "lossesMeters"); meters && meters->IsArray()) {
        for (const auto& element : meters->GetArray())
            lossesMeterArcs_.push_back(std::make_unique<LossesMeterArc>(element));
    }
    if (const rapidjson::Value* thresholds = optionalMember(root, "detailedViewThresholdArray"); thresholds && thresholds->IsArray()) {
        for (const auto& threshold : thresholds->GetArray())
            if (threshold.IsNumber())
                requireNumberWithin(threshold, "detailedViewThresholdArray", kFloat);
    }
    detailedViewThresholds_ = vdl::utils::readJsonFloatArray(root, "detailedViewThresholdArray", detailedViewThresholds_);
    if (const rapidjson::Value* alliances = optionalMember(root, "alliances"); alliances && alliances->IsObject()) {
        for (auto it = alliances->MemberBegin(); it != alliances->MemberEnd(); ++it)
            if (it->value.IsObject())
                alliances_[it->name.GetString()] =
                    vdl::utils::readJsonColor3B(it->value, "colour", ax::Color3B(255, 255, 255));
    }

    // The application identifier comes from the platform's bundle information; on this
    // platform there is none, so it stays empty.
    applicationIdentifier_.clear();
    multiplayerVersion_ = vdl::utils::VersionNumber(readKey_STRING(root, "multiplayerVersion", "", kNoNumber));
    if (const int build = vdl::utils::getBuildNumber(); build != vdl::utils::kNoBuildNumber)
        multiplayerVersion_ = vdl::utils::VersionNumber(multiplayerVersion_.getMajor(), multiplayerVersion_.getMinor(), build);

    symbolLayout_ = std::make_unique<SymbolLayout>(root, hitPointsFontScale, resourcePath("data/mod.json"));
    windowLayoutSpacings_ = std::make_unique<WindowLayoutSpacings>(root);
    colours_ = readHexHighlightColours(root);
}

void Mod::applyTileGeometry(const TileGeometry& tile)
{
    columnSpacing_ = tile.width / kHexWidth;
    rowSpacing_ = tile.rowHeight;
    tileWidth_ = tile.width;
    rowHeight_ = tile.rowHeight;
    artDensity_ = tile.density;
    viewAngle_ = std::acos(tile.rowHeight / columnSpacing_);
    unforcedHeightFactor_ = std::cos(1.5707964f - viewAngle_);
    heightFactor_ = forceTopDownCameraAngle_ ? 0.0f : unforcedHeightFactor_;
}

int32_t Mod::heightToHillLevel(float height) const
{
    return vdl::utils::truncatedToInt32(std::nearbyint(height / hillHeight_));
}

std::array<int32_t, 2> Mod::getHexSize() const
{
    return {static_cast<int32_t>(tileWidth_), static_cast<int32_t>(rowHeight_)};
}

const LossesMeterArc* Mod::getLossesMeterArc(std::size_t index) const
{
    return index < lossesMeterArcs_.size() ? lossesMeterArcs_[index].get() : nullptr;
}

float Mod::getStatMaximum(std::string_view stat) const
{
    auto it = statMaxima_.find(std::string(stat));
    return it == statMaxima_.end() ? 5.0f : it->second;
}

ax::Color3B Mod::getAllianceColour(std::string_view alliance) const
{
    auto it = alliances_.find(std::string(alliance));
    return it == alliances_.end() ? ax::Color3B(255, 255, 255) : it->second;
}

bool Mod::isAnimatedFogOfWarBaseTerrain(vdl::utils::StringPool::Handle terrain) const
{
    return std::find(animatedFogOfWarBaseTerrains_.begin(), animatedFogOfWarBaseTerrains_.end(), terrain) !=
        animatedFogOfWarBaseTerrains_.end();
}

float Mod::getDetailedViewThreshold() const
{
    const int setting = std::clamp(config_.getInt("detailed-view-threshold"), 0, 3);
    return static_cast<std::size_t>(setting) < detailedViewThresholds_.size() ? detailedViewThresholds_[static_cast<std::size_t>(setting)] : 0.0f;
}

} // namespace staticmodel
