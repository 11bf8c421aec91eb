// The simple keys of data/mod.json: one row per key, giving the accessor, the key, how it is
// read and its default. Mod declares its members and accessors from this table and reads them
// from it, so a new switch is one line here.
//
// Kinds: TRUE_ONLY (true only when present and literally true), BOOL (a JSON boolean, else the
// default), INT (a 32-bit integer, else the default), NUMBER (any number as a float, else the
// default), OFFSET (an array of two numbers, else (0, 0)), RGB / RGBA (an array of 3 / 4
// integers, else the default), STRING (a string, else the default).
#pragma once

// X(kind, accessor, key, default)
#define VANDREL_MOD_SIMPLE_KEYS(X)                                                        \
    X(BOOL, forceTopDownCameraAngle, "forceTopDownCameraAngle", false)                      \
    X(RGB, getGeneralUIFontColour, "generaluifontcolour", (ax::Color3B{0, 0, 0}))          \
    X(OFFSET, getMorphOffset, "morphoffset", (ax::Vec2{}))                                  \
    X(OFFSET, getDisruptedOffset, "disruptedoffset", (ax::Vec2{}))                          \
    X(OFFSET, getWeaponIconOffset, "weaponiconoffset", (ax::Vec2{}))                        \
    X(OFFSET, getJoinedIconOffset, "joinediconoffset", (ax::Vec2{}))                        \
    X(OFFSET, getBuffIconSpacing, "bufficonspacing", (ax::Vec2{}))                          \
    X(STRING, getOverlayButtonsTexture, "overlayButtonsTexture", "core-ingame")             \
    X(STRING, getSideFlagsTexture, "sideFlagsTexture", "core-ingame")                       \
    X(INT, getStrategicEnemyDistance, "strategicEnemyDistance", 4)                          \
    X(TRUE_ONLY, healthBars, "healthBars", false)                                           \
    X(TRUE_ONLY, suppressHealthBarsIfMaxOne, "suppressHealthBarsIfMaxOne", false)           \
    X(TRUE_ONLY, suppressHitPointsIfMaxOne, "suppressHitPointsIfMaxOne", false)             \
    X(TRUE_ONLY, getBlockCapitalUnitStats, "blockCapitalUnitStats", false)                  \
    X(BOOL, showSelectionAllegiance, "showSelectionAllegiance", true)                       \
    X(TRUE_ONLY, showPreciseStats, "showPreciseStats", false)                               \
    X(OFFSET, getCombatAnalysisPadding, "combatAnalysisPadding", (ax::Vec2{}))              \
    X(OFFSET, getClockwiseButtonOffset, "clockwiseButtonOffset", (ax::Vec2{}))              \
    X(OFFSET, getClockwiseButtonOffsetLarge, "clockwiseButtonOffsetLarge", (ax::Vec2{}))    \
    X(OFFSET, getAnticlockwiseButtonOffset, "anticlockwiseButtonOffset", (ax::Vec2{}))      \
    X(OFFSET, getAnticlockwiseButtonOffsetLarge, "anticlockwiseButtonOffsetLarge", (ax::Vec2{})) \
    X(TRUE_ONLY, usesActionPoints, "actionPoints", false)                                   \
    X(TRUE_ONLY, hillsEndMovement, "hillsEndMovement", false)                               \
    X(TRUE_ONLY, unitsBecomeDisrupted, "unitsBecomeDisrupted", false)                       \
    X(TRUE_ONLY, usesCombinedNewGameWindow, "usesCombinedNewGameWindow", false)             \
    X(OFFSET, getLossesMetersOffset, "lossesMetersOffset", (ax::Vec2{}))                    \
    X(OFFSET, getLossExpectationMeterOffset, "lossExpectationMeterOffset", (ax::Vec2{}))    \
    X(OFFSET, getLossExpectationMeterIconOffset, "lossExpectationMeterIconOffset", (ax::Vec2{})) \
    X(OFFSET, getCombatPercentageOffset, "combatPercentageOffset", (ax::Vec2{}))            \
    X(RGB, getAreaOutlineColour, "areaoutlinecolour", (ax::Color3B{255, 127, 0}))           \
    X(RGB, getHexHighlightColourCharge, "hexhighlightcolourcharge", (ax::Color3B{255, 255, 0})) \
    X(RGBA, getLoadProgressColour, "loadprogresscolour", (ax::Color4B{255, 255, 255, 127})) \
    X(TRUE_ONLY, targetHighlightPercentage, "targetHighlightPercentage", false)             \
    X(NUMBER, getHelpUnitImageScale, "helpUnitImageScale", 1.5f)                            \
    X(NUMBER, getUphillCost, "uphillCost", 0.0f)                                            \
    X(NUMBER, getDownhillCost, "downhillCost", 0.0f)                                        \
    X(TRUE_ONLY, mixedWeaponGroups, "mixedWeaponGroups", false)                             \
    X(TRUE_ONLY, usesCautious, "usesCautious", false)                                       \
    X(TRUE_ONLY, usesSuppressed, "usesSuppressed", false)                                   \
    X(INT, getLongRangeCutoff, "longRangeCutoff", 1024)                                     \
    X(TRUE_ONLY, usesDeployment, "usesDeployment", false)                                   \
    X(TRUE_ONLY, showAllWeaponsInGroup, "showAllWeaponsInGroup", false)                     \
    X(TRUE_ONLY, showStatStrengthRange, "showStatStrengthRange", false)                     \
    X(TRUE_ONLY, showStatROFMoving, "showStatROFMoving", false)                             \
    X(TRUE_ONLY, showNormalTerrainValues, "showNormalTerrainValues", false)                 \
    X(TRUE_ONLY, restrictedChargeMoves, "restrictedChargeMoves", false)                     \
    X(TRUE_ONLY, usesFireTeamCombat, "fireTeamCombat", false)                               \
    X(TRUE_ONLY, autoSelectRangedWeapon, "autoSelectRangedWeapon", false)                   \
    X(STRING, getDeploymentPreviewTexture, "deploymentPreviewTexture", "help2-unit-images") \
    X(STRING, getMainMenuWindow, "mainMenuWindow", "main-menu")                             \
    X(INT, getMinArmySize, "minArmySize", 50)                                               \
    X(INT, getMaxArmySize, "maxArmySize", 200)                                              \
    X(INT, getArmySizeIncrement, "armySizeIncrement", 25)                                   \
    X(INT, getDefaultArmySize, "defaultArmySize", 200)                                      \
    X(INT, getMaxMergeHPInfantry, "maxMergeHPInfantry", 0)                                  \
    X(INT, getMaxMergeHPCavalry, "maxMergeHPCavalry", 0)                                    \
    X(INT, getMaxMergeHPArtillery, "maxMergeHPArtillery", 0)                                \
    X(TRUE_ONLY, directButtonCaptionsOK, "directButtonCaptionsOK", false)                   \
    X(TRUE_ONLY, floatingVPs, "floatingVPs", false)                                         \
    X(TRUE_ONLY, vpBasedScoreTally, "vpBasedScoreTally", false)                             \
    X(TRUE_ONLY, supportsSymbolView, "supportsSymbolView", false)                           \
    X(TRUE_ONLY, elevationColouring, "elevationColouring", false)                           \
    X(INT, getMinElevation, "minElevation", 0)                                              \
    X(INT, getOffMapSurfaceUnitRange, "offMapSurfaceUnitRange", 3)                          \
    X(BOOL, showModernUnitTerrain, "showModernUnitTerrain", true)                           \
    X(BOOL, indirectFireRequiresObserver, "indirectFireRequiresObserver", false)            \
    X(BOOL, lossesMetersUseAllianceColours, "lossesMetersUseAllianceColours", false)        \
    X(NUMBER, getOverwatchProbabilityThreshold, "overwatchProbabilityThreshold", 0.25f)     \
    X(BOOL, showOffMapArtillery, "showOffMapArtillery", false)                              \
    X(BOOL, uses3DLineOfSight, "use3DLineOfSight", false)                                   \
    X(BOOL, hideEnemyQuality, "hideEnemyQuality", false)                                    \
    X(BOOL, hideEnemyAmmo, "hideEnemyAmmo", false)                                          \
    X(BOOL, hideEnemyCautiousSuppressed, "hideEnemyCautiousSuppressed", false)              \
    X(STRING, getMultiplayerProduct, "multiplayerProduct", "")
