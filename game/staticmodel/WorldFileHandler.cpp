// The world file state machine.
//
// Keys arrive as strings; a recognised key becomes the pending key, and the next value event is
// interpreted by the current state and that key. Objects and arrays move between the states of
// the file's fixed layout (top level, map, hex list, hex, static items, areas, deployment points,
// depf). The hex list must describe exactly cols x rows hexes, each with terrain types inside the
// mod's tables; anything else refuses the file rather than building a World the rules would index
// out of bounds.
#include "staticmodel/WorldFileHandler.h"

#include "utils/FieldRange.h"

#include "staticmodel/HexTerrainList.h"
#include "staticmodel/MapLimits.h"
#include "staticmodel/SecondaryHexTerrainList.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "utils/Log.h"
#include "utils/StringPool.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace staticmodel {

namespace {

enum Key : int {
    None = 0, HumanFirst = 1, Map = 2, Cols = 3, Rows = 4, BaseTerrain = 5, Hsttc = 6, Hexes = 7, T = 8, T2 = 9,
    T2v = 10, E = 11, S = 12, StaticItems = 13, Pos = 14, Spec = 15, Areas = 16, Dep = 17, Id = 18, N = 19, F = 20,
    Al = 22, Saf = 23, Depf = 24, Genre = 25
};

struct KeyName {
    const char* name;
    Key key;
};

constexpr KeyName kKeys[] = {
    {"humanfirst", HumanFirst}, {"map", Map}, {"cols", Cols}, {"rows", Rows}, {"baseterrain", BaseTerrain},
    {"hsttc", Hsttc}, {"hexes", Hexes}, {"t", T}, {"t2", T2}, {"t2v", T2v}, {"e", E}, {"s", S},
    {"staticitems", StaticItems}, {"pos", Pos}, {"spec", Spec}, {"areas", Areas}, {"dep", Dep}, {"id", Id},
    {"n", N}, {"f", F}, {"al", Al}, {"saf", Saf}, {"depf", Depf}, {"genre", Genre}};

} // namespace

WorldFileHandler::WorldFileHandler(const HexTerrainList& terrains, const SecondaryHexTerrainList& secondaryTerrains,
    StaticItemSpecManager& staticItemSpecs, std::size_t textLength)
    : terrains_(terrains), secondaryTerrains_(secondaryTerrains), staticItemSpecs_(staticItemSpecs), textLength_(textLength)
{
}

bool WorldFileHandler::String(const char* text, unsigned length, bool)
{
    const std::string_view value(text, length);
    switch (state_) {
    case State::TopLevel:
        if (pendingKey_ == Genre) {
            pendingKey_ = None;
            return true;
        }
        break;
    case State::Map:
        if (pendingKey_ == BaseTerrain) {
            contents_.baseTerrain = vdl::utils::StringPool::intern(std::string(value));
            pendingKey_ = None;
            return true;
        }
        break;
    case State::Hex:
        if (pendingKey_ == S) {
            sideText_.assign(value);
            pendingKey_ = None;
            return true;
        }
        break;
    case State::StaticItems:
        if (pendingKey_ == Spec) {
            if (value.empty()) {
                logger_log(LOGGER_WARNING, "Empty string for spec");
                return false;
            }
            specName_.assign(value);
            pendingKey_ = None;
            return true;
        }
        break;
    case State::Areas:
        if (pendingKey_ == None) {
            areaName_.assign(value);
            return true;
        }
        break;
    case State::Deployments:
        if (pendingKey_ == N) {
            point_.name.assign(value);
            pendingKey_ = None;
            return true;
        }
        break;
    case State::Depf:
        depfName_.assign(value);
        return true;
    default:
        break;
    }

    for (const auto& key : kKeys) {
        if (value == key.name) {
            pendingKey_ = key.key;
            return true;
        }
    }
    // The unknown key's value must not be taken for the previous key's.
    pendingKey_ = None;
    logger_log(LOGGER_WARNING, "WorldBuilder: Unrecognised string '%s'", std::string(value).c_str());
    return true;
}

bool WorldFileHandler::Bool(bool value)
{
    if (pendingKey_ == HumanFirst) {
        contents_.humanFirst = value;
        pendingKey_ = None;
    }
    return true;
}

bool WorldFileHandler::Uint(unsigned value)
{
    switch (state_) {
    case State::Map:
        if (pendingKey_ == Cols)
            cols_ = value;
        else if (pendingKey_ == Rows)
            rows_ = value;
        else if (pendingKey_ == Hsttc) {
            if (value > static_cast<unsigned>(HexSideTerrainTypeCount)) {
                logger_log(LOGGER_WARNING, "WorldBuilder: Invalid hsttc %u (there are %d hex side terrain types)", value,
                    HexSideTerrainTypeCount);
                return false;
            }
            sideTypeCount_ = value;
        } else if (pendingKey_ == Saf)
            contents_.saf = value == 1;
        break;
    case State::Hex:
        if (pendingKey_ == T) {
            if (value >= static_cast<unsigned>(HexTerrainTypeCount)) {
                logger_log(LOGGER_WARNING, "WorldBuilder: Invalid hex terrain type %u in hex %d", value, hexCounter_);
                return false;
            }
            terrain_ = value;
        } else if (pendingKey_ == T2) {
            if (value >= static_cast<unsigned>(SecondaryHexTerrainTypeCount)) {
                logger_log(LOGGER_WARNING, "WorldBuilder: Invalid secondary hex terrain type %u in hex %d", value,
                    hexCounter_);
                return false;
            }
            secondary_ = value;
        } else if (pendingKey_ == T2v)
            secondaryVariant_ = static_cast<int32_t>(value);
        else if (pendingKey_ == E)
            return readElevation(value);
        break;
    case State::StaticItemPos:
        nextPositionComponent(static_cast<float>(value));
        break;
    case State::Areas:
        if (pendingKey_ == None)
            areaHexes_.insert(static_cast<int32_t>(value));
        break;
    case State::Deployments:
        if (pendingKey_ == Id) {
            point_.id = static_cast<int32_t>(value);
            pendingKey_ = None;
        } else if (pointPositionCounter_ >= 0 || pointFacingCounter_ >= 0)
            nextDeploymentComponent(static_cast<float>(value));
        else if (pendingKey_ == Al)
            point_.al = static_cast<int32_t>(value);
        break;
    case State::Depf:
        contents_.depf[depfName_] = static_cast<int32_t>(value);
        depfName_.clear();
        break;
    default:
        break;
    }
    return true;
}

bool WorldFileHandler::Int(int value)
{
    switch (state_) {
    case State::Hex:
        if (pendingKey_ == E)
            return readElevation(value);
        break;
    case State::StaticItemPos:
        nextPositionComponent(static_cast<float>(value));
        break;
    case State::Areas:
        if (pendingKey_ == None)
            areaHexes_.insert(value);
        break;
    case State::Deployments:
        if (pointPositionCounter_ >= 0 || pointFacingCounter_ >= 0)
            nextDeploymentComponent(static_cast<float>(value));
        break;
    default:
        break;
    }
    return true;
}

bool WorldFileHandler::Double(double value)
{
    const bool coordinate = state_ == State::StaticItemPos ||
        (state_ == State::Deployments && (pointPositionCounter_ >= 0 || pointFacingCounter_ >= 0));
    if (coordinate && !vdl::utils::ranges::kWorldCoordinate.holds(value)) {
        refusal_ = fmt::format("coordinate {} is out of range {}", value, vdl::utils::ranges::kWorldCoordinate.text());
        return false;
    }
    if (state_ == State::StaticItemPos)
        nextPositionComponent(static_cast<float>(value));
    else if (state_ == State::Deployments && (pointPositionCounter_ >= 0 || pointFacingCounter_ >= 0))
        nextDeploymentComponent(static_cast<float>(value));
    return true;
}

bool WorldFileHandler::readElevation(double value)
{
    if (!vdl::utils::ranges::kElevation.holds(value)) {
        refusal_ = fmt::format("elevation 'e' {} of hex {} is out of range {}", value, hexCounter_,
            vdl::utils::ranges::kElevation.text());
        return false;
    }
    height_ = static_cast<int32_t>(value);
    return true;
}

void WorldFileHandler::nextPositionComponent(float value)
{
    if (itemPositionCounter_ == 0)
        itemPosition_.x = value;
    else if (itemPositionCounter_ == 1)
        itemPosition_.y = value;
    else if (itemPositionCounter_ == 2)
        itemPosition_.z = value;
    if (itemPositionCounter_ < 3)
        ++itemPositionCounter_;
}

void WorldFileHandler::nextDeploymentComponent(float value)
{
    if (pointPositionCounter_ >= 0) {
        if (pointPositionCounter_ == 0)
            point_.position.x = value;
        else if (pointPositionCounter_ == 1)
            point_.position.y = value;
        else if (pointPositionCounter_ == 2)
            point_.position.z = value;
        if (pointPositionCounter_ < 3)
            ++pointPositionCounter_;
    } else {
        if (pointFacingCounter_ == 0)
            point_.facing.x = value;
        else if (pointFacingCounter_ == 1)
            point_.facing.y = value;
        if (pointFacingCounter_ < 2)
            ++pointFacingCounter_;
    }
}

bool WorldFileHandler::StartObject()
{
    switch (state_) {
    case State::Start:
        state_ = State::TopLevel;
        return true;
    case State::TopLevel:
        if (pendingKey_ == Map) {
            state_ = State::Map;
        } else if (pendingKey_ == Areas) {
            state_ = State::Areas;
            pendingKey_ = None;
            areaName_.clear();
        } else if (pendingKey_ == Depf) {
            state_ = State::Depf;
            depfName_.clear();
        } else {
            logger_log(LOGGER_WARNING, "WorldBuilder: Unrecognised object key %d", pendingKey_);
        }
        return true;
    case State::Hexes:
        if (grid_ && static_cast<int64_t>(hexCounter_) >= static_cast<int64_t>(grid_->cols()) * grid_->rows()) {
            logger_log(LOGGER_WARNING, "WorldBuilder: More hexes than the %d x %d map holds", grid_->cols(), grid_->rows());
            return false;
        }
        state_ = State::Hex;
        terrain_ = 0;
        secondary_ = 0;
        secondaryVariant_ = 0;
        height_ = 0;
        sideText_.clear();
        return true;
    case State::StaticItems:
        specName_.clear();
        itemPosition_ = ax::Vec3();
        itemPositionCounter_ = 0;
        return true;
    case State::Deployments:
        point_ = DeploymentPoint();
        pointPositionCounter_ = -1;
        pointFacingCounter_ = -1;
        return true;
    default:
        logger_log(LOGGER_WARNING, "WorldBuilder: Unrecognised object key %d", pendingKey_);
        return true;
    }
}

bool WorldFileHandler::EndObject(unsigned)
{
    switch (state_) {
    case State::TopLevel:
        state_ = State::Done;
        return true;
    case State::Map:
    case State::Areas:
    case State::Depf:
        state_ = State::TopLevel;
        return true;
    case State::Hex:
        state_ = State::Hexes;
        return addHex();
    case State::StaticItems:
        if (const StaticItemSpec* spec = staticItemSpecs_.get(specName_))
            contents_.staticItems.push_back(StaticItem{spec, itemPosition_});
        else
            logger_log(LOGGER_WARNING, "Could not find a StaticItem called '%s'", specName_.c_str());
        return true;
    case State::Deployments:
        contents_.deploymentPoints[point_.id] = std::make_unique<DeploymentPoint>(point_);
        return true;
    default:
        logger_log(LOGGER_WARNING, "WorldBuilder: EndObject: Unhandled state %d", static_cast<int>(state_));
        return false;
    }
}

bool WorldFileHandler::StartArray()
{
    switch (state_) {
    case State::TopLevel:
        if (pendingKey_ == Dep) {
            state_ = State::Deployments;
            pendingKey_ = None;
            contents_.deploymentPoints.clear();
            return true;
        }
        if (pendingKey_ == StaticItems) {
            state_ = State::StaticItems;
            return true;
        }
        return false;
    case State::Map:
        if (pendingKey_ != Hexes)
            return false;
        if (grid_) {
            logger_log(LOGGER_WARNING, "WorldBuilder: The map has a second hex list");
            return false;
        }
        state_ = State::Hexes;
        validDimensions_ = cols_ > 0 && rows_ > 0 &&
            static_cast<uint64_t>(cols_) * rows_ <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
        if (!validDimensions_)
            logger_log(LOGGER_WARNING, "WorldBuilder: Invalid map dimensions.");
        if (validDimensions_ && static_cast<uint64_t>(cols_) * rows_ > kMaxMapHexes) {
            refusal_ = fmt::format("the map of {} x {} hexes ({}) is larger than the largest the game plays, {} hexes",
                cols_, rows_, static_cast<uint64_t>(cols_) * rows_, kMaxMapHexes);
            return false;
        }
        grid_ = std::make_unique<MapGrid>(static_cast<int32_t>(cols_), static_cast<int32_t>(rows_));
        if (validDimensions_)
            contents_.hexes.reserve(std::min<std::size_t>(static_cast<std::size_t>(cols_) * rows_, textLength_ / 2 + 1));
        return true;
    case State::StaticItems:
        if (pendingKey_ != Pos)
            return false;
        state_ = State::StaticItemPos;
        return true;
    case State::Areas:
        if (pendingKey_ != None)
            return false;
        areaHexes_.clear();
        return true;
    case State::Deployments:
        if (pendingKey_ == F) {
            point_.facing = ax::Vec2(0.0f, 1.0f);
            pointFacingCounter_ = 0;
            pendingKey_ = None;
            return true;
        }
        if (pendingKey_ == Pos) {
            point_.position = ax::Vec3();
            pointPositionCounter_ = 0;
            pendingKey_ = None;
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool WorldFileHandler::EndArray(unsigned)
{
    switch (state_) {
    case State::Hexes:
        state_ = State::Map;
        break;
    case State::StaticItemPos:
        state_ = State::StaticItems;
        break;
    case State::Areas:
        if (!areaName_.empty() && !areaHexes_.empty() && contents_.areas.count(areaName_) == 0) {
            auto index = static_cast<int32_t>(contents_.areas.size());
            contents_.areas.emplace(areaName_, std::make_unique<Area>(std::move(areaHexes_), areaName_, index));
        }
        areaName_.clear();
        areaHexes_.clear();
        break;
    case State::Deployments:
        if (pointPositionCounter_ >= 0)
            pointPositionCounter_ = -1;
        else if (pointFacingCounter_ >= 0)
            pointFacingCounter_ = -1;
        else
            state_ = State::TopLevel;
        break;
    case State::StaticItems:
        state_ = State::TopLevel;
        break;
    default:
        break;
    }
    return true;
}

bool WorldFileHandler::addHex()
{
    const HexTerrain* terrain = terrains_.get(static_cast<HexTerrainType>(terrain_));
    const SecondaryHexTerrain* secondary = secondaryTerrains_.get(static_cast<SecondaryHexTerrainType>(secondary_));
    if (!grid_ || !validDimensions_ || !terrain || !secondary)
        return true; // the file is refused once the parse ends; keep reading for its messages
    const ax::Vec2 centre = Hex::pointForIndex(*grid_, hexCounter_);
    const std::size_t needed = (sideText_.size() / 4) * 3 + 3;
    if (scratch_.size() < needed)
        scratch_.resize(needed);
    contents_.hexes.emplace_back(*terrain, *secondary, secondaryVariant_, height_, static_cast<int32_t>(sideTypeCount_),
        sideText_, centre, hexCounter_, column_, row_, &scratch_);
    if (++column_ >= grid_->cols()) {
        column_ = 0;
        ++row_;
    }
    ++hexCounter_;
    return true;
}

} // namespace staticmodel
