// The simple keys of data/mod.json: one row per key, giving the accessor, the key, how it is
// read and its default. Mod declares its members and accessors from this table and reads them
// from it, so a new switch is one line here.
//
// The range is what a number of the key may be (utils/FieldRange.h); a number outside it refuses
// the file. Keys that hold no number have kNoNumber.
//
// Kinds: TRUE_ONLY (true only when present and literally true), BOOL (a JSON boolean, else the
// default), INT (a 32-bit integer, else the default), NUMBER (any number as a float, else the
// default), OFFSET (an array of two numbers, else (0, 0)), RGB / RGBA (an array of 3 / 4
// integers, else the default), STRING (a string, else the default).
#pragma once

// X(kind, accessor, key, default, range)
#define VANDREL_MOD_SIMPLE_KEYS(X)                                                        \
    X(BOOL, forceTopDownCameraAngle, "forceTopDownCameraAngle", false, kNoNumber)           \
    X(RGB, getGeneralUIFontColour, "generaluifontcolour", (ax::Color3B{0, 0, 0}), kNoNumber) \
    X(OFFSET, getMorphOffset, "morphoffset", (ax::Vec2{}), kFloat)                          \
    X(OFFSET, getDisruptedOffset, "disruptedoffset", (ax::Vec2{}), kFloat)                  \
    X(OFFSET, getWeaponIconOffset, "weaponiconoffset", (ax::Vec2{}), kFloat)                \
    X(OFFSET, getJoinedIconOffset, "joinediconoffset", (ax::Vec2{}), kFloat)                \
    X(OFFSET, getBuffIconSpacing, "bufficonspacing", (ax::Vec2{}), kFloat)                  \
    X(STRING, getOverlayButtonsTexture, "overlayButtonsTexture", "core-ingame", kNoNumber)  \
    X(STRING, getSideFlagsTexture, "sideFlagsTexture", "core-ingame", kNoNumber)            \
    X(INT, getStrategicEnemyDistance, "strategicEnemyDistance", 4, kHexDistance)            \
    X(TRUE_ONLY, healthBars, "healthBars", false, kNoNumber)                                \
    X(TRUE_ONLY, suppressHealthBarsIfMaxOne, "suppressHealthBarsIfMaxOne", false, kNoNumber) \
    X(TRUE_ONLY, suppressHitPointsIfMaxOne, "suppressHitPointsIfMaxOne", false, kNoNumber)  \
    X(TRUE_ONLY, getBlockCapitalUnitStats, "blockCapitalUnitStats", false, kNoNumber)       \
    X(BOOL, showSelectionAllegiance, "showSelectionAllegiance", true, kNoNumber)            \
    X(TRUE_ONLY, showPreciseStats, "showPreciseStats", false, kNoNumber)                    \
    X(OFFSET, getCombatAnalysisPadding, "combatAnalysisPadding", (ax::Vec2{}), kFloat)      \
    X(OFFSET, getClockwiseButtonOffset, "clockwiseButtonOffset", (ax::Vec2{}), kFloat)      \
    X(OFFSET, getClockwiseButtonOffsetLarge, "clockwiseButtonOffsetLarge", (ax::Vec2{}), kFloat) \
    X(OFFSET, getAnticlockwiseButtonOffset, "anticlockwiseButtonOffset", (ax::Vec2{}), kFloat) \
    X(OFFSET, getAnticlockwiseButtonOffsetLarge, "anticlockwiseButtonOffsetLarge", (ax::Vec2{}), kFloat) \
    X(TRUE_ONLY, usesActionPoints, "actionPoints", false, kNoNumber)                        \
    X(TRUE_ONLY, hillsEndMovement, "hillsEndMovement", false, kNoNumber)                    \
    X(TRUE_ONLY, unitsBecomeDisrupted, "unitsBecomeDisrupted", false, kNoNumber)            \
    X(TRUE_ONLY, usesCombinedNewGameWindow, "usesCombinedNewGameWindow", false, kNoNumber)  \
    X(OFFSET, getLossesMetersOffset, "lossesMetersOffset", (ax::Vec2{}), kFloat)            \
    X(OFFSET, getLossExpectationMeterOffset, "lossExpectationMeterOffset", (ax::Vec2{}), kFloat) \
    X(OFFSET, getLossExpectationMeterIconOffset, "lossExpectationMeterIconOffset", (ax::Vec2{}), kFloat) \
    X(OFFSET, getCombatPercentageOffset, "combatPercentageOffset", (ax::Vec2{}), kFloat)    \
    X(RGB, getAreaOutlineColour, "areaoutlinecolour", (ax::Color3B{255, 127, 0}), kNoNumber) \
    X(RGB, getHexHighlightColourCharge, "hexhighlightcolourcharge", (ax::Color3B{255, 255, 0}), kNoNumber) \
    X(RGBA, getLoadProgressColour, "loadprogresscolour", (ax::Color4B{255, 255, 255, 127}), kNoNumber) \
    X(TRUE_ONLY, targetHighlightPercentage, "targetHighlightPercentage", false, kNoNumber)  \
    X(NUMBER, getHelpUnitImageScale, "helpUnitImageScale", 1.5f, kDrawnSize)                \
    X(NUMBER, getUphillCost, "uphillCost", 0.0f, kMoveCost)                                 \
    X(NUMBER, getDownhillCost, "downhillCost", 0.0f, kMoveCost)                             \
    X(TRUE_ONLY, mixedWeaponGroups, "mixedWeaponGroups", false, kNoNumber)                  \
    X(TRUE_ONLY, usesCautious, "usesCautious", false, kNoNumber)                            \
    X(TRUE_ONLY, usesSuppressed, "usesSuppressed", false, kNoNumber)                        \
    X(INT, getLongRangeCutoff, "longRangeCutoff", 1024, kHexDistance)                       \
    X(TRUE_ONLY, usesDeployment, "usesDeployment", false, kNoNumber)                        \
    X(TRUE_ONLY, showAllWeaponsInGroup, "showAllWeaponsInGroup", false, kNoNumber)          \
    X(TRUE_ONLY, showStatStrengthRange, "showStatStrengthRange", false, kNoNumber)          \
    X(TRUE_ONLY, showStatROFMoving, "showStatROFMoving", false, kNoNumber)                  \
    X(TRUE_ONLY, showNormalTerrainValues, "showNormalTerrainValues", false, kNoNumber)      \
    X(TRUE_ONLY, restrictedChargeMoves, "restrictedChargeMoves", false, kNoNumber)          \
    X(TRUE_ONLY, enemyZonesStopMoves, "enemyZonesStopMoves", false, kNoNumber)              \
    X(TRUE_ONLY, usesFireTeamCombat, "fireTeamCombat", false, kNoNumber)                    \
    X(TRUE_ONLY, autoSelectRangedWeapon, "autoSelectRangedWeapon", false, kNoNumber)        \
    X(STRING, getDeploymentPreviewTexture, "deploymentPreviewTexture", "help2-unit-images", kNoNumber) \
    X(STRING, getMainMenuWindow, "mainMenuWindow", "main-menu", kNoNumber)                  \
    X(INT, getMinArmySize, "minArmySize", 50, kArmyPoints)                                  \
    X(INT, getMaxArmySize, "maxArmySize", 200, kArmyPoints)                                 \
    X(INT, getArmySizeIncrement, "armySizeIncrement", 25, kArmyPoints)                      \
    X(INT, getDefaultArmySize, "defaultArmySize", 200, kArmyPoints)                         \
    X(INT, getMaxMergeHPInfantry, "maxMergeHPInfantry", 0, kHitPoints)                      \
    X(INT, getMaxMergeHPCavalry, "maxMergeHPCavalry", 0, kHitPoints)                        \
    X(INT, getMaxMergeHPArtillery, "maxMergeHPArtillery", 0, kHitPoints)                    \
    X(TRUE_ONLY, directButtonCaptionsOK, "directButtonCaptionsOK", false, kNoNumber)        \
    X(TRUE_ONLY, floatingVPs, "floatingVPs", false, kNoNumber)                              \
    X(TRUE_ONLY, vpBasedScoreTally, "vpBasedScoreTally", false, kNoNumber)                  \
    X(TRUE_ONLY, supportsSymbolView, "supportsSymbolView", false, kNoNumber)                \
    X(TRUE_ONLY, elevationColouring, "elevationColouring", false, kNoNumber)                \
    X(INT, getMinElevation, "minElevation", 0, kElevation)                                  \
    X(INT, getOffMapSurfaceUnitRange, "offMapSurfaceUnitRange", 3, kHexDistance)            \
    X(BOOL, showModernUnitTerrain, "showModernUnitTerrain", true, kNoNumber)                \
    X(BOOL, indirectFireRequiresObserver, "indirectFireRequiresObserver", false, kNoNumber) \
    X(BOOL, lossesMetersUseAllianceColours, "lossesMetersUseAllianceColours", false, kNoNumber) \
    X(NUMBER, getOverwatchProbabilityThreshold, "overwatchProbabilityThreshold", 0.25f, kProbability) \
    X(BOOL, showOffMapArtillery, "showOffMapArtillery", false, kNoNumber)                   \
    X(BOOL, uses3DLineOfSight, "use3DLineOfSight", false, kNoNumber)                        \
    X(BOOL, hideEnemyQuality, "hideEnemyQuality", false, kNoNumber)                         \
    X(BOOL, hideEnemyAmmo, "hideEnemyAmmo", false, kNoNumber)                               \
    X(BOOL, hideEnemyCautiousSuppressed, "hideEnemyCautiousSuppressed", false, kNoNumber)   \
    X(STRING, getMultiplayerProduct, "multiplayerProduct", "", kNoNumber)
