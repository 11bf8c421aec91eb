// The streaming reader of one world file: a small state machine fed by RapidJSON's SAX events.
// WorldBuilder runs it; it collects the grid and the contents that the World then takes over.
#pragma once

#include "base/Vec2.h"
#include "base/Vec3.h"
#include "staticmodel/MapGrid.h"
#include "staticmodel/World.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace staticmodel {

class HexTerrainList;
class SecondaryHexTerrainList;
class StaticItemSpecManager;

class WorldFileHandler {
public:
    enum class State : int {
        Start = 0, TopLevel = 1, Map = 2, Hexes = 3, Hex = 4, StaticItems = 5, StaticItemPos = 6, Areas = 7,
        Done = 8, Deployments = 9, Depf = 10
    };

    // `textLength` bounds how many hexes the text can hold (each takes at least two characters).
    WorldFileHandler(const HexTerrainList& terrains, const SecondaryHexTerrainList& secondaryTerrains,
        StaticItemSpecManager& staticItemSpecs, std::size_t textLength);

    // ---- SAX events (true continues the parse) ----
    bool Null() { return true; }
    bool Bool(bool value);
    bool Int(int value);
    bool Uint(unsigned value);
    bool Int64(int64_t) { return true; }   // does not fit 32 bits: ignored
    bool Uint64(uint64_t) { return true; } // likewise
    bool Double(double value);
    bool RawNumber(const char*, unsigned, bool) { return true; }
    bool String(const char* text, unsigned length, bool copy);
    bool Key(const char* text, unsigned length, bool copy) { return String(text, length, copy); }
    bool StartObject();
    bool EndObject(unsigned memberCount);
    bool StartArray();
    bool EndArray(unsigned elementCount);

    // ---- Results ----
    // The grid, once the hex list began; null before.
    std::unique_ptr<MapGrid>& grid() { return m_grid; }
    WorldContents& contents() { return m_contents; }
    // Whether the map's size is usable (positive, and the hex count fits 32 bits).
    bool hasValidDimensions() const { return m_validDimensions; }
    // Why the read stopped at a number out of its field's range; empty otherwise.
    const std::string& refusal() const { return m_refusal; }

private:
    std::string m_refusal;
    bool addHex();
    // A hex's elevation within its range; false (the refusal kept) stops the read.
    bool readElevation(double value);
    void nextPositionComponent(float value);
    void nextDeploymentComponent(float value);

    const HexTerrainList& m_terrains;
    const SecondaryHexTerrainList& m_secondaryTerrains;
    StaticItemSpecManager& m_staticItemSpecs;
    std::size_t m_textLength;

    State m_state = State::Start;
    int m_pendingKey = 0;

    uint32_t m_cols = 0;
    uint32_t m_rows = 0;
    uint32_t m_sideTypeCount = 0;
    bool m_validDimensions = false;
    std::unique_ptr<MapGrid> m_grid;

    // The hex being read and where the next one goes.
    int32_t m_hexCounter = 0;
    int32_t m_column = 0;
    int32_t m_row = 0;
    uint32_t m_terrain = 0;
    uint32_t m_secondary = 0;
    int32_t m_secondaryVariant = 0;
    int32_t m_height = 0;
    std::string m_sideText;
    std::vector<std::uint8_t> m_scratch;

    // The static item being read.
    std::string m_specName;
    ax::Vec3 m_itemPosition;
    int m_itemPositionCounter = 0;

    // The area being read.
    std::string m_areaName;
    std::set<int32_t> m_areaHexes;

    // The deployment point being read.
    DeploymentPoint m_point;
    int m_pointPositionCounter = -1;
    int m_pointFacingCounter = -1;

    std::string m_depfName;

    WorldContents m_contents;
};

} // namespace staticmodel
