// What a modder may write at the top of data/mod.json: every key the reader takes, its form, the
// numbers it takes, its default and its meaning. The simple switches come from ModKeys.h (their
// meanings are below, one per key); the keys read by hand in Mod.cpp are listed here with what
// they hold. The reader warns of any other key (utils/UnknownKeys.h), and the reference page
// docs/formats/mod-keys.md is written from these tables (a test compares the two).
#pragma once

#include "utils/FieldRange.h"

#include <string>
#include <string_view>
#include <vector>

namespace staticmodel {

// X(key, meaning): the meaning of each key of VANDREL_MOD_SIMPLE_KEYS, in its order.
#define VANDREL_MOD_SIMPLE_KEY_MEANINGS(X)                                                                       \
    X("forceTopDownCameraAngle", "when true the height factor is 0: nothing is lifted by hill height on screen") \
    X("generaluifontcolour", "general UI text colour")                                                          \
    X("morphoffset", "position of the morph marker on a unit's stats overlay")                                  \
    X("disruptedoffset", "position of the disrupted marker on the stats overlay")                               \
    X("weaponiconoffset", "position of the weapon icon on the stats overlay")                                   \
    X("joinediconoffset", "position of the joined-units icon")                                                  \
    X("bufficonspacing", "spacing between buff icons")                                                          \
    X("overlayButtonsTexture", "sprite sheet of the map overlay buttons")                                       \
    X("sideFlagsTexture", "sprite sheet of the side flags")                                                     \
    X("strategicEnemyDistance", "enemy distance, in hexes, of the strategic-movement rules")                   \
    X("healthBars", "units show health bars on their stats overlay")                                           \
    X("suppressHealthBarsIfMaxOne", "no health bar for a unit whose maximum hit points are 1")                  \
    X("suppressHitPointsIfMaxOne", "no hit-points figure for such a unit")                                      \
    X("blockCapitalUnitStats", "unit statistics labels are shown in capital letters")                          \
    X("showSelectionAllegiance", "selection shows the unit's allegiance")                                       \
    X("showPreciseStats", "statistics views show exact values")                                                 \
    X("combatAnalysisPadding", "padding of the combat analysis panel")                                          \
    X("clockwiseButtonOffset", "position of the turn-clockwise button")                                         \
    X("clockwiseButtonOffsetLarge", "the same on large screens")                                                \
    X("anticlockwiseButtonOffset", "position of the turn-anticlockwise button")                                 \
    X("anticlockwiseButtonOffsetLarge", "the same on large screens")                                            \
    X("actionPoints", "units spend action points")                                                              \
    X("hillsEndMovement", "entering a hill ends a unit's movement")                                             \
    X("unitsBecomeDisrupted", "units can become disrupted")                                                     \
    X("usesCombinedNewGameWindow", "new games are started from the combined new-game window")                   \
    X("lossesMetersOffset", "position of the losses meters")                                                    \
    X("lossExpectationMeterOffset", "position of the loss expectation meter")                                   \
    X("lossExpectationMeterIconOffset", "position of its icon")                                                 \
    X("combatPercentageOffset", "position of the combat percentage text")                                       \
    X("areaoutlinecolour", "outline colour of map areas")                                                       \
    X("hexhighlightcolourcharge", "highlight colour of charge target hexes")                                    \
    X("loadprogresscolour", "colour of the load progress bar")                                                  \
    X("targetHighlightPercentage", "the target highlight shows the combat percentage")                          \
    X("helpUnitImageScale", "scale of unit images on the unit information window")                             \
    X("uphillCost", "movement cost of moving uphill")                                                           \
    X("downhillCost", "movement cost of moving downhill")                                                       \
    X("mixedWeaponGroups", "weapon groups may be mixed (read when entities are spawned)")                       \
    X("usesCautious", "the rules use the cautious state")                                                       \
    X("usesSuppressed", "the rules use the suppressed state")                                                   \
    X("longRangeCutoff", "long-range cutoff of ranged combat, in hexes")                                       \
    X("usesDeployment", "the rules use deployment")                                                             \
    X("showAllWeaponsInGroup", "weapon statistics list every weapon of a group")                                \
    X("showStatStrengthRange", "strength statistics show a range")                                              \
    X("showStatROFMoving", "rate-of-fire statistics show the moving rate")                                      \
    X("showNormalTerrainValues", "terrain views show the normal values")                                        \
    X("restrictedChargeMoves", "charge moves are restricted")                                                   \
    X("enemyZonesStopMoves", "with action points, a plain move may enter an enemy zone of control and ends there") \
    X("fireTeamCombat", "ranged combat is resolved per fire team")                                              \
    X("autoSelectRangedWeapon", "the ranged weapon is chosen automatically")                                    \
    X("deploymentPreviewTexture", "sprite sheet of the deployment previews")                                    \
    X("mainMenuWindow", "name of the main menu window")                                                         \
    X("minArmySize", "smallest army size in points")                                                            \
    X("maxArmySize", "largest army size; below minArmySize it becomes minArmySize (with a warning)")            \
    X("armySizeIncrement", "step of the army size")                                                             \
    X("defaultArmySize", "army size offered first")                                                             \
    X("maxMergeHPInfantry", "hit-point limit of merging infantry units")                                        \
    X("maxMergeHPCavalry", "the same limit for cavalry")                                                        \
    X("maxMergeHPArtillery", "the same limit for artillery")                                                    \
    X("directButtonCaptionsOK", "a window button may carry a literal caption")                                  \
    X("floatingVPs", "scored victory points appear as floating texts on the map")                              \
    X("vpBasedScoreTally", "the score tally is based on victory points")                                        \
    X("supportsSymbolView", "the map can be shown with unit symbols instead of models")                        \
    X("elevationColouring", "the map art colours hexes by elevation")                                           \
    X("minElevation", "lowest elevation of that colouring")                                                     \
    X("offMapSurfaceUnitRange", "range of off-map surface units, in hexes")                                    \
    X("showModernUnitTerrain", "modern units show their terrain in the unit information")                      \
    X("indirectFireRequiresObserver", "indirect fire needs an observing friendly unit")                         \
    X("lossesMetersUseAllianceColours", "losses meters take the alliance colours")                              \
    X("overwatchProbabilityThreshold", "overwatch fire only when its ranged-combat probability reaches this")   \
    X("showOffMapArtillery", "off-map artillery is shown")                                                      \
    X("use3DLineOfSight", "line of sight uses the three-dimensional rule")                                      \
    X("hideEnemyQuality", "limited information hides enemy quality")                                            \
    X("hideEnemyAmmo", "limited information hides enemy ammunition")                                            \
    X("hideEnemyCautiousSuppressed", "limited information hides enemy cautious and suppressed states")          \
    X("multiplayerProduct", "product name sent to the multiplayer service and written to battle logs")

// The keys Mod.cpp reads by hand. X(key, form, default, range, meaning); the range is
// kNoNumber for keys that hold no number of their own.
#define VANDREL_MOD_STRUCTURED_KEYS(X)                                                                                   \
    X("hexterrains", "array, required", "", kNoNumber, "hex terrain types and their tiles")                        \
    X("interpenetrationtypes", "object, required", "", kNoNumber, "which units may share or pass a hex")          \
    X("secondaryhexterrains", "object, required", "", kNoNumber, "secondary hex terrains (woods, towns, ...)")    \
    X("hexsideterrains", "object, required", "", kNoNumber, "hex-side terrains (rivers, walls, ...)")             \
    X("hillheight", "number, required", "", vdl::utils::ranges::kHillHeight,                                          \
        "height of one hill level in map units; heights become hill levels by rounding height / hillheight")         \
    X("physicsgroundscale", "number, required", "", vdl::utils::ranges::kPhysicsScale,                                \
        "ground scale of physical motion: gravity in map units is accelerationduetogravity over it")                 \
    X("accelerationduetogravity", "number, required", "", vdl::utils::ranges::kPhysicsScale,                          \
        "acceleration due to gravity of falling bombs and flying projectiles")                                       \
    X("generaluifont", "string, required", "", kNoNumber, "file name of the general UI font, under fonts/")       \
    X("hitpointsfont", "string, required", "", kNoNumber, "file name of the hit-points font, under fonts/")      \
    X("hitpointsfontsize", "unsigned integer, required", "", vdl::utils::ranges::kDrawnSize,                          \
        "hit-points font size, scaled by the display's content scale")                                               \
    X("generaluifontsize", "integer", "32", vdl::utils::ranges::kDrawnSize,                                           \
        "general UI font size, scaled by the general UI scale")                                                      \
    X("scenariolistfontsize", "unsigned integer", "the scaled general UI font size", vdl::utils::ranges::kDrawnSize,   \
        "font size of scenario lists (not scaled)")                                                                  \
    X("tankmodifiers", "object", "table of defaults", kNoNumber, "tank ranged modifier table")                   \
    X("napoleonicrangedmodifiers", "object", "table of defaults", kNoNumber, "Napoleonic ranged modifiers")      \
    X("napoleonicclosemodifiers", "object", "table of defaults", kNoNumber, "Napoleonic close modifiers")        \
    X("ancientclosemodifiers", "object", "table of defaults", kNoNumber, "Ancient close modifiers")              \
    X("napoleonictroops", "object", "built-in troop types", kNoNumber,                                           \
        "Napoleonic troop types and their result table")                                                             \
    X("ancienttroops", "object", "built-in troop types", kNoNumber, "Ancient troop types and their result table") \
    X("era", "string, required", "", kNoNumber,                                                                   \
        "Ancient, Medieval, Renaissance, Napoleonic, QSV, WW2, Space or Modern; another name warns and gives WW2")     \
    X("defaultTerrainTileset", "string", "green", kNoNumber,                                                     \
        "terrain tile set whose open tile gives the hex geometry")                                                   \
    X("campaigns", "array, required", "", kNoNumber, "campaign definitions")                                      \
    X("scenariopacks", "array", "none", kNoNumber, "scenario packs")                                              \
    X("achievements", "object, required", "", kNoNumber, "achievement definitions")                              \
    X("rdns", "string, required", "", kNoNumber, "reverse-domain name of the mod (read, not used further)")      \
    X("hudWindows", "array of strings, required", "", kNoNumber,                                                 \
        "names of the windows counted as HUD windows")                                                               \
    X("maxHealthBarValue", "integer, read when healthBars is true", "0", vdl::utils::ranges::kDrawnSize,              \
        "largest value one health bar shows (1 or less is taken as 1)")                                             \
    X("healthBarBorderSize", "integer, read when healthBars is true", "0", vdl::utils::ranges::kDrawnSize,            \
        "border width of a health bar (a negative value is taken as 0)")                                            \
    X("statMaxima", "object: stat name to number", "none (5 for every stat)", vdl::utils::ranges::kDrawnSize,         \
        "the largest value of each named statistic for bar displays")                                                \
    X("fogOfWarAnimations", "array of strings", "none", kNoNumber, "animation names of the fog of war (near)")    \
    X("fogOfWarAnimationsFar", "array of strings", "none", kNoNumber, "animation names of the fog of war (far)")  \
    X("animatedFogOfWarBaseTerrains", "array of strings", "none", kNoNumber,                                     \
        "hex terrain names over which the fog of war is animated")                                                   \
    X("cameraMapBorders", "object of numbers south, west, north, east (all four)",                                    \
        "south 1.775, west 1.5, north 1.775, east 1.5", vdl::utils::ranges::kFloat,                                   \
        "how far the camera may move past each map edge, in hex spacings")                                          \
    X("napoleonicmoralemodifiers", "object", "table of defaults", kNoNumber,                                     \
        "Napoleonic morale modifiers (also the leadership test modifiers)")                                         \
    X("weaponStatTypes", "array", "none", kNoNumber, "weapon statistics shown, in order")                        \
    X("unitStatTypes", "array", "none", kNoNumber, "unit statistics shown, in order")                            \
    X("lossesMeters", "array of objects", "none", kNoNumber, "losses-meter arcs")                                \
    X("detailedViewThresholdArray", "array of exactly four numbers", "[1.5, 2.5, 3.5, 999]",                          \
        vdl::utils::ranges::kFloat, "zoom thresholds of the detailed symbol view, one per detailed-view-threshold")   \
    X("alliances", "object: alliance name to {\"colour\": RGB}", "none (white)", kNoNumber,                      \
        "the colour of each alliance")                                                                               \
    X("multiplayerVersion", "string", "\"\"", kNoNumber,                                                          \
        "multiplayer content version: major.minor.patch, optionally after a v")                                      \
    X("qualityoffset", "offset", "(0, 0)", vdl::utils::ranges::kFloat, "position of the quality figure of a symbol")  \
    X("hitpointsfontoffset", "offset", "(0, 0)", vdl::utils::ranges::kFloat, "position of the hit-points figure")     \
    X("hitpointsfontoffsetlarge", "offset", "hitpointsfontoffset", vdl::utils::ranges::kFloat,                       \
        "the same on large screens")                                                                                 \
    X("lowammooffset", "offset", "(0, 0)", vdl::utils::ranges::kFloat, "position of the low-ammunition marker")       \
    X("statslayout", "object", "none", kNoNumber, "layout of a unit's stats overlay")                            \
    X("windowlayouts", "object", "built-in spacings", kNoNumber, "window spacings")                              \
    X("colours", "object", "built-in colours", kNoNumber, "hex highlight colours")

// The range of the keys that hold no number of their own (ModKeys.h's rows name it too).
inline constexpr vdl::utils::FieldRange kNoNumber{};

// One key of data/mod.json as the reference page shows it.
struct ModKeyDoc {
    // The name exactly as it stands in the JSON, letter case included; the tables mix styles such
    // as generaluifontcolour and healthBars, so it cannot be worked out from an accessor's name.
    // The string owns its text, and knownModKeys() keeps a view of it, so a ModKeyDoc in the
    // reference list must not be moved, copied over or renamed after the list is built. The fields
    // are filled by position from the macro rows: a field added or moved here needs the same
    // change in both push_back macros of ModKeyReference.cpp, where the compiler would not notice
    // two swapped strings.
    std::string key;
    // For a simple switch this is the fixed phrase of its kind, so BOOL gives "true or false"; for
    // a key read by hand it is the free text of its row. The word "required" in such a text is not
    // worked out from the fallback, so the two have to be kept in step by hand: hillheight says
    // "number, required" and has an empty fallback, while generaluifontsize says "integer" and has
    // "32". Making a key optional means changing both, or the page would contradict itself within
    // one row.
    std::string form;
    // Made from the low and high bounds of the row's FieldRange, and meant for display; the text
    // itself checks nothing. The range can speak of numbers inside a larger value:
    // cameraMapBorders is an object, yet its row names kFloat for the four borders it holds. A
    // structured row that names kNoNumber, such as hexterrains, leaves this empty even though
    // numbers may occur deeper in its content. When the reader's range for a key read by hand
    // changes, the range in the row has to change with it.
    std::string numbers; // "" when the key holds no number
    // Display text that is not parsed back into a value. Empty means the key is required, so an
    // optional key needs some words: "none" where nothing is read, or a quoted empty string as for
    // multiplayerVersion. Rows of keys read by hand repeat values set elsewhere and must be
    // changed together with them: "32" for generaluifontsize matches m_generalUIFontSize in Mod.h,
    // "[1.5, 2.5, 3.5, 999]" matches the initial m_detailedViewThresholds, and south 1.775, west
    // 1.5 match CameraMapBorders.
    std::string fallback;
    // For a simple switch this is looked up by key in VANDREL_MOD_SIMPLE_KEY_MEANINGS, so a new
    // switch needs a line there spelt just as in ModKeys.h; with buffIconSpacing in place of
    // bufficonspacing the cell would stay empty. Keys read by hand carry the meaning in their own
    // row. Some meanings lean on the row before them, such as "the same limit for cavalry" after
    // maxMergeHPInfantry or "position of its icon" after lossExpectationMeterOffset. The page
    // follows the row order of the key tables, so moving such a row means rewording it.
    std::string meaning;
};

// Every key the reader takes: the simple switches in their order, then the keys read by hand.
const std::vector<ModKeyDoc>& modKeyReference();

// The names of every key the reader takes, for the warning of an unknown one.
const std::vector<std::string_view>& knownModKeys();

// The reference page docs/formats/mod-keys.md, written from the tables.
std::string modKeyReferencePage();

} // namespace staticmodel
