// The fixed terrain enumerations of hexes and hex sides, with their name tables.
#pragma once

#include "staticmodel/NameTable.h"

#include <cstdint>

namespace staticmodel {

// The ground of a hex.
enum class HexTerrainType : int32_t { Open, Beach, Water, Impassable, Blocked };
inline constexpr int HexTerrainTypeCount = 5;
inline constexpr NameTable<HexTerrainType, 5> hexTerrainTypeNames{
    "[Unknown HexTerrainType]", {"Open", "Beach", "Water", "Impassable", "Blocked"}};

// What lies on top of the ground of a hex.
enum class SecondaryHexTerrainType : int32_t {
    None, LightWoods, DenseWoods, Marsh, Scrub, Rocks, Impassable, Fields, MediumWoods
};
inline constexpr int SecondaryHexTerrainTypeCount = 9;
inline constexpr NameTable<SecondaryHexTerrainType, 9> secondaryHexTerrainTypeNames{
    "[Unknown SecondaryHexTerrainType]",
    {"None", "LightWoods", "DenseWoods", "Marsh", "Scrub", "Rocks", "Impassable", "Fields", "MediumWoods"}};

// What runs along or across one side of a hex; a side may carry several at once.
enum class HexSideTerrainType : int32_t {
    Road, DefensiveWall, Palisade, Stream, Ditch, FarmWall, Fence, Railroad, PavedRoad, EdgeStream, EdgeRiver,
    Hedge, Trail, Motorway
};
inline constexpr int HexSideTerrainTypeCount = 14;
inline constexpr NameTable<HexSideTerrainType, 14> hexSideTerrainTypeNames{
    "[Unknown HexSideTerrainType]",
    {"Road", "DefensiveWall", "Palisade", "Stream", "Ditch", "FarmWall", "Fence", "Railroad", "PavedRoad",
     "EdgeStream", "EdgeRiver", "Hedge", "Trail", "Motorway"}};

// How a hex-side terrain acts; fixed per type (see hexSideTerrainEffectOf).
enum class HexSideTerrainEffectType : int32_t { Path, HexTerrain, EdgeNonDirected, EdgeDirected };
inline constexpr NameTable<HexSideTerrainEffectType, 4> hexSideTerrainEffectTypeNames{
    "[Unknown HexSideTerrainEffectType]", {"Path", "HexTerrain", "EdgeNonDirected", "EdgeDirected"}};

// How the map art draws a hex-side terrain.
enum class HexSideTerrainDrawMode : int32_t {
    None, WholeHex64, Overlay64, EdgeNonJoining, EdgeJoiningNonDirected, EdgeJoiningDirected, EdgeStream
};
inline constexpr NameTable<HexSideTerrainDrawMode, 7> hexSideTerrainDrawModeNames{
    "[Unknown HexSideTerrainDrawMode]",
    {"None", "WholeHex64", "Overlay64", "EdgeNonJoining", "EdgeJoiningNonDirected", "EdgeJoiningDirected",
     "EdgeStream"}};

enum class TerrainEndsMovement : int32_t { None, OnEnter, OnEnterAndLeave };
inline constexpr NameTable<TerrainEndsMovement, 3> terrainEndsMovementNames{
    "[Unknown TerrainEndsMovement]", {"None", "OnEnter", "OnEnterAndLeave"}};

enum class TerrainCover : int32_t { None, Partial, Full };
inline constexpr NameTable<TerrainCover, 3> terrainCoverNames{"[Unknown TerrainCover]", {"None", "Partial", "Full"}};

// How a secondary terrain is drawn.
enum class TerrainTiles : int32_t { None, WholeHex, Overlay };
inline constexpr NameTable<TerrainTiles, 3> terrainTilesNames{"[Unknown TerrainTiles]", {"None", "WholeHex", "Overlay"}};

// The fixed effect of each hex-side terrain type.
constexpr HexSideTerrainEffectType hexSideTerrainEffectOf(HexSideTerrainType type)
{
    switch (type) {
    case HexSideTerrainType::Road:
    case HexSideTerrainType::Railroad:
    case HexSideTerrainType::PavedRoad:
    case HexSideTerrainType::Trail:
    case HexSideTerrainType::Motorway:
        return HexSideTerrainEffectType::Path;
    case HexSideTerrainType::Stream:
    case HexSideTerrainType::Ditch:
        return HexSideTerrainEffectType::HexTerrain;
    case HexSideTerrainType::DefensiveWall:
    case HexSideTerrainType::Palisade:
        return HexSideTerrainEffectType::EdgeDirected;
    default:
        return HexSideTerrainEffectType::EdgeNonDirected;
    }
}

} // namespace staticmodel
