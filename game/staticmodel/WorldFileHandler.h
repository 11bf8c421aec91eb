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
    std::unique_ptr<MapGrid>& grid() { return grid_; }
    WorldContents& contents() { return contents_; }
    // Whether the map's size is usable (positive, and the hex count fits 32 bits).
    bool hasValidDimensions() const { return validDimensions_; }
    // Why the read stopped at a number out of its field's range; empty otherwise.
    const std::string& refusal() const { return refusal_; }

private:
    std::string refusal_;
    bool addHex();
    // A hex's elevation within its range; false (the refusal kept) stops the read.
    bool readElevation(double value);
    void nextPositionComponent(float value);
    void nextDeploymentComponent(float value);

    const HexTerrainList& terrains_;
    const SecondaryHexTerrainList& secondaryTerrains_;
    StaticItemSpecManager& staticItemSpecs_;
    std::size_t textLength_;

    State state_ = State::Start;
    int pendingKey_ = 0;

    uint32_t cols_ = 0;
    uint32_t rows_ = 0;
    uint32_t sideTypeCount_ = 0;
    bool validDimensions_ = false;
    std::unique_ptr<MapGrid> grid_;

    // The hex being read and where the next one goes.
    int32_t hexCounter_ = 0;
    int32_t column_ = 0;
    int32_t row_ = 0;
    uint32_t terrain_ = 0;
    uint32_t secondary_ = 0;
    int32_t secondaryVariant_ = 0;
    int32_t height_ = 0;
    std::string sideText_;
    std::vector<std::uint8_t> scratch_;

    // The static item being read.
    std::string specName_;
    ax::Vec3 itemPosition_;
    int itemPositionCounter_ = 0;

    // The area being read.
    std::string areaName_;
    std::set<int32_t> areaHexes_;

    // The deployment point being read.
    DeploymentPoint point_;
    int pointPositionCounter_ = -1;
    int pointFacingCounter_ = -1;

    std::string depfName_;

    WorldContents contents_;
};

} // namespace staticmodel
