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

// The pending key is kept as a plain int that starts at 0, so None must stay 0. StartObject prints
// these numbers in its warnings.
enum Key : int {
    None = 0, HumanFirst = 1, Map = 2, Cols = 3, Rows = 4, BaseTerrain = 5, Hsttc = 6, Hexes = 7, T = 8, T2 = 9,
    T2v = 10, E = 11, S = 12, StaticItems = 13, Pos = 14, Spec = 15, Areas = 16, Dep = 17, Id = 18, N = 19, F = 20,
    Al = 22, Saf = 23, Depf = 24, Genre = 25
};

struct KeyName {
    const char* name;
    Key key;
};

// Matched exactly, case included. A new key needs a row here, an enumerator above, and a branch in
// the event method that receives its value.
constexpr KeyName kKeys[] = {
    {"humanfirst", HumanFirst}, {"map", Map}, {"cols", Cols}, {"rows", Rows}, {"baseterrain", BaseTerrain},
    {"hsttc", Hsttc}, {"hexes", Hexes}, {"t", T}, {"t2", T2}, {"t2v", T2v}, {"e", E}, {"s", S},
    {"staticitems", StaticItems}, {"pos", Pos}, {"spec", Spec}, {"areas", Areas}, {"dep", Dep}, {"id", Id},
    {"n", N}, {"f", F}, {"al", Al}, {"saf", Saf}, {"depf", Depf}, {"genre", Genre}};

} // namespace

WorldFileHandler::WorldFileHandler(const HexTerrainList& terrains, const SecondaryHexTerrainList& secondaryTerrains,
    StaticItemSpecManager& staticItemSpecs, std::size_t textLength)
    : m_terrains(terrains), m_secondaryTerrains(secondaryTerrains), m_staticItemSpecs(staticItemSpecs), m_textLength(textLength)
{
}

// Key() forwards here, so one method sees both keys and string values. A state that is waiting for
// text takes it first, even when it spells a key: after "s", the text "map" is side text. Taking a
// value resets the pending key to None, so that the next text is looked up as a key again. Text
// that no state claims goes to the table at the end.
bool WorldFileHandler::String(const char* text, unsigned length, bool)
{
    const std::string_view value(text, length);
    switch (m_state) {
    case State::TopLevel:
        // The value is dropped on purpose; without this branch it would be looked up as a key and
        // reported as unrecognised.
        if (m_pendingKey == Genre) {
            m_pendingKey = None;
            return true;
        }
        break;
    case State::Map:
        if (m_pendingKey == BaseTerrain) {
            m_contents.baseTerrain = vdl::utils::StringPool::intern(std::string(value));
            m_pendingKey = None;
            return true;
        }
        break;
    case State::Hex:
        if (m_pendingKey == S) {
            m_sideText.assign(value);
            m_pendingKey = None;
            return true;
        }
        break;
    case State::StaticItems:
        if (m_pendingKey == Spec) {
            // An empty spec stops the whole read, while an unknown name only loses that item when
            // its object closes.
            if (value.empty()) {
                logger_log(LOGGER_WARNING, "Empty string for spec");
                return false;
            }
            m_specName.assign(value);
            m_pendingKey = None;
            return true;
        }
        break;
    case State::Areas:
        // With no key pending, any text here is an area's name, so an area may be called "map" or
        // "t" without being mistaken for a key.
        if (m_pendingKey == None) {
            m_areaName.assign(value);
            return true;
        }
        break;
    case State::Deployments:
        if (m_pendingKey == N) {
            m_point.name.assign(value);
            m_pendingKey = None;
            return true;
        }
        break;
    case State::Depf:
        m_depfName.assign(value);
        return true;
    default:
        break;
    }

    for (const auto& key : kKeys) {
        if (value == key.name) {
            m_pendingKey = key.key;
            return true;
        }
    }
    // The unknown key's value must not be taken for the previous key's.
    m_pendingKey = None;
    logger_log(LOGGER_WARNING, "WorldBuilder: Unrecognised string '%s'", std::string(value).c_str());
    return true;
}

// Looks only at the pending key, not at the state; a bool after another key is ignored.
bool WorldFileHandler::Bool(bool value)
{
    if (m_pendingKey == HumanFirst) {
        m_contents.humanFirst = value;
        m_pendingKey = None;
    }
    return true;
}

// The state decides first and the pending key second; a number that fits neither is ignored and
// the parse goes on. Apart from Id, no branch clears the pending key: the next key's text replaces
// it.
bool WorldFileHandler::Uint(unsigned value)
{
    switch (m_state) {
    case State::Map:
        if (m_pendingKey == Cols)
            m_cols = value;
        else if (m_pendingKey == Rows)
            m_rows = value;
        else if (m_pendingKey == Hsttc) {
            // This is a count, so the full HexSideTerrainTypeCount is allowed. The terrain types
            // below are indexes and must stay under their counts, hence the >= there.
            if (value > static_cast<unsigned>(HexSideTerrainTypeCount)) {
                logger_log(LOGGER_WARNING, "WorldBuilder: Invalid hsttc %u (there are %d hex side terrain types)", value,
                    HexSideTerrainTypeCount);
                return false;
            }
            m_sideTypeCount = value;
        } else if (m_pendingKey == Saf)
            m_contents.saf = value == 1;
        break;
    case State::Hex:
        if (m_pendingKey == T) {
            if (value >= static_cast<unsigned>(HexTerrainTypeCount)) {
                logger_log(LOGGER_WARNING, "WorldBuilder: Invalid hex terrain type %u in hex %d", value, m_hexCounter);
                return false;
            }
            m_terrain = value;
        } else if (m_pendingKey == T2) {
            if (value >= static_cast<unsigned>(SecondaryHexTerrainTypeCount)) {
                logger_log(LOGGER_WARNING, "WorldBuilder: Invalid secondary hex terrain type %u in hex %d", value,
                    m_hexCounter);
                return false;
            }
            m_secondary = value;
        } else if (m_pendingKey == T2v)
            m_secondaryVariant = static_cast<int32_t>(value);
        else if (m_pendingKey == E)
            return readElevation(value);
        break;
    case State::StaticItemPos:
        nextPositionComponent(static_cast<float>(value));
        break;
    case State::Areas:
        if (m_pendingKey == None)
            m_areaHexes.insert(static_cast<int32_t>(value));
        break;
    case State::Deployments:
        if (m_pendingKey == Id) {
            m_point.id = static_cast<int32_t>(value);
            m_pendingKey = None;
        } else if (m_pointPositionCounter >= 0 || m_pointFacingCounter >= 0)
            nextDeploymentComponent(static_cast<float>(value));
        else if (m_pendingKey == Al)
            m_point.al = static_cast<int32_t>(value);
        break;
    case State::Depf:
        // A repeated name overwrites the earlier number.
        m_contents.depf[m_depfName] = static_cast<int32_t>(value);
        m_depfName.clear();
        break;
    default:
        break;
    }
    return true;
}

// RapidJSON sends non-negative integers that fit 32 bits to Uint, so only negative ones arrive
// here. That is why just the fields that accept a negative are handled.
bool WorldFileHandler::Int(int value)
{
    switch (m_state) {
    case State::Hex:
        if (m_pendingKey == E)
            return readElevation(value);
        break;
    case State::StaticItemPos:
        nextPositionComponent(static_cast<float>(value));
        break;
    case State::Areas:
        if (m_pendingKey == None)
            m_areaHexes.insert(value);
        break;
    case State::Deployments:
        if (m_pointPositionCounter >= 0 || m_pointFacingCounter >= 0)
            nextDeploymentComponent(static_cast<float>(value));
        break;
    default:
        break;
    }
    return true;
}

bool WorldFileHandler::Double(double value)
{
    // Only coordinates take a fraction; one given for another field is ignored. The range is
    // tested while the value is still a double, before it is narrowed to float, and a failure
    // leaves its text in the refusal for WorldBuilder to log.
    const bool coordinate = m_state == State::StaticItemPos ||
        (m_state == State::Deployments && (m_pointPositionCounter >= 0 || m_pointFacingCounter >= 0));
    if (coordinate && !vdl::utils::ranges::kWorldCoordinate.holds(value)) {
        m_refusal = fmt::format("coordinate {} is out of range {}", value, vdl::utils::ranges::kWorldCoordinate.text());
        return false;
    }
    if (m_state == State::StaticItemPos)
        nextPositionComponent(static_cast<float>(value));
    else if (m_state == State::Deployments && (m_pointPositionCounter >= 0 || m_pointFacingCounter >= 0))
        nextDeploymentComponent(static_cast<float>(value));
    return true;
}

// Takes a double so that the values of both Uint and Int fit without loss, and tests the range
// before the cast to int32_t.
bool WorldFileHandler::readElevation(double value)
{
    if (!vdl::utils::ranges::kElevation.holds(value)) {
        m_refusal = fmt::format("elevation 'e' {} of hex {} is out of range {}", value, m_hexCounter,
            vdl::utils::ranges::kElevation.text());
        return false;
    }
    m_height = static_cast<int32_t>(value);
    return true;
}

void WorldFileHandler::nextPositionComponent(float value)
{
    // The counter stops at 3, so a fourth number is ignored, and a short array leaves the
    // remaining components as StartObject reset them. It restarts with each item, not with each
    // array.
    if (m_itemPositionCounter == 0)
        m_itemPosition.x = value;
    else if (m_itemPositionCounter == 1)
        m_itemPosition.y = value;
    else if (m_itemPositionCounter == 2)
        m_itemPosition.z = value;
    if (m_itemPositionCounter < 3)
        ++m_itemPositionCounter;
}

void WorldFileHandler::nextDeploymentComponent(float value)
{
    // A counter of 0 or more means its array is open, and -1 means it is closed. StartArray opens
    // one of them and EndArray closes it, so callers must check that one is open before coming
    // here.
    if (m_pointPositionCounter >= 0) {
        if (m_pointPositionCounter == 0)
            m_point.position.x = value;
        else if (m_pointPositionCounter == 1)
            m_point.position.y = value;
        else if (m_pointPositionCounter == 2)
            m_point.position.z = value;
        if (m_pointPositionCounter < 3)
            ++m_pointPositionCounter;
    } else {
        if (m_pointFacingCounter == 0)
            m_point.facing.x = value;
        else if (m_pointFacingCounter == 1)
            m_point.facing.y = value;
        if (m_pointFacingCounter < 2)
            ++m_pointFacingCounter;
    }
}

bool WorldFileHandler::StartObject()
{
    switch (m_state) {
    case State::Start:
        m_state = State::TopLevel;
        return true;
    case State::TopLevel:
        if (m_pendingKey == Map) {
            m_state = State::Map;
        } else if (m_pendingKey == Areas) {
            m_state = State::Areas;
            // Area names are recognised by the absence of a pending key, so "areas" itself must
            // not stay pending.
            m_pendingKey = None;
            m_areaName.clear();
        } else if (m_pendingKey == Depf) {
            m_state = State::Depf;
            m_depfName.clear();
        } else {
            logger_log(LOGGER_WARNING, "WorldBuilder: Unrecognised object key %d", m_pendingKey);
        }
        return true;
    case State::Hexes:
        // Checked before the hex is read, because m_hexCounter is the index it would get: on a 3 x
        // 2 map the seventh object arrives with the counter at 6 and stops the parse. The product
        // is taken in 64 bits so that it can't overflow.
        if (m_grid && static_cast<int64_t>(m_hexCounter) >= static_cast<int64_t>(m_grid->cols()) * m_grid->rows()) {
            logger_log(LOGGER_WARNING, "WorldBuilder: More hexes than the %d x %d map holds", m_grid->cols(), m_grid->rows());
            return false;
        }
        m_state = State::Hex;
        // A key left out of the object reads as zero or empty text, not as the previous hex's
        // value.
        m_terrain = 0;
        m_secondary = 0;
        m_secondaryVariant = 0;
        m_height = 0;
        m_sideText.clear();
        return true;
    case State::StaticItems:
        m_specName.clear();
        m_itemPosition = ax::Vec3();
        m_itemPositionCounter = 0;
        return true;
    case State::Deployments:
        m_point = DeploymentPoint();
        m_pointPositionCounter = -1;
        m_pointFacingCounter = -1;
        return true;
    default:
        logger_log(LOGGER_WARNING, "WorldBuilder: Unrecognised object key %d", m_pendingKey);
        return true;
    }
}

bool WorldFileHandler::EndObject(unsigned)
{
    switch (m_state) {
    case State::TopLevel:
        m_state = State::Done;
        return true;
    case State::Map:
    case State::Areas:
    case State::Depf:
        m_state = State::TopLevel;
        return true;
    case State::Hex:
        m_state = State::Hexes;
        return addHex();
    case State::StaticItems:
        // Only items with a found spec are stored, which lets WorldBuilder use the spec without a
        // null test. An unknown name costs the item, not the file.
        if (const StaticItemSpec* spec = m_staticItemSpecs.get(m_specName))
            m_contents.staticItems.push_back(StaticItem{spec, m_itemPosition});
        else
            logger_log(LOGGER_WARNING, "Could not find a StaticItem called '%s'", m_specName.c_str());
        return true;
    case State::Deployments:
        // Points are keyed by id, so a later point with the same id replaces the earlier one.
        m_contents.deploymentPoints[m_point.id] = std::make_unique<DeploymentPoint>(m_point);
        return true;
    default:
        // Reached, for example, by an object inside a static item's "pos" array: StartObject only
        // warns about it, and its close stops the parse here.
        logger_log(LOGGER_WARNING, "WorldBuilder: EndObject: Unhandled state %d", static_cast<int>(m_state));
        return false;
    }
}

// Stricter than the scalar events: an array the layout does not expect returns false and ends the
// parse, where an unexpected number is just ignored.
bool WorldFileHandler::StartArray()
{
    switch (m_state) {
    case State::TopLevel:
        if (m_pendingKey == Dep) {
            m_state = State::Deployments;
            m_pendingKey = None;
            // A second "dep" list replaces the first, whereas a second "staticitems" list adds to
            // what is there.
            m_contents.deploymentPoints.clear();
            return true;
        }
        if (m_pendingKey == StaticItems) {
            m_state = State::StaticItems;
            return true;
        }
        return false;
    case State::Map:
        if (m_pendingKey != Hexes)
            return false;
        if (m_grid) {
            logger_log(LOGGER_WARNING, "WorldBuilder: The map has a second hex list");
            return false;
        }
        m_state = State::Hexes;
        // The size is fixed at this point, so "cols" and "rows" must come before "hexes" in the
        // map object. Multiplying as uint64_t keeps two 32-bit sizes from wrapping round to a
        // small, plausible count.
        m_validDimensions = m_cols > 0 && m_rows > 0 &&
            static_cast<uint64_t>(m_cols) * m_rows <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
        if (!m_validDimensions)
            logger_log(LOGGER_WARNING, "WorldBuilder: Invalid map dimensions.");
        if (m_validDimensions && static_cast<uint64_t>(m_cols) * m_rows > kMaxMapHexes) {
            m_refusal = fmt::format("the map of {} x {} hexes ({}) is larger than the largest the game plays, {} hexes",
                m_cols, m_rows, static_cast<uint64_t>(m_cols) * m_rows, kMaxMapHexes);
            return false;
        }
        // Made even for invalid dimensions, so that WorldBuilder passes its "No grid found" test
        // and stops at hasValidDimensions() without a second message.
        m_grid = std::make_unique<MapGrid>(static_cast<int32_t>(m_cols), static_cast<int32_t>(m_rows));
        // The text length caps the reservation, so a short file can't claim memory for a big map:
        // 10 x 10 hexes in a text of 60 characters reserve min(100, 31) = 31 places.
        if (m_validDimensions)
            m_contents.hexes.reserve(std::min<std::size_t>(static_cast<std::size_t>(m_cols) * m_rows, m_textLength / 2 + 1));
        return true;
    case State::StaticItems:
        if (m_pendingKey != Pos)
            return false;
        m_state = State::StaticItemPos;
        return true;
    case State::Areas:
        if (m_pendingKey != None)
            return false;
        m_areaHexes.clear();
        return true;
    case State::Deployments:
        if (m_pendingKey == F) {
            // The preset fills in for missing components: [0.5] gives a facing of (0.5, 1), and an
            // empty array gives (0, 1).
            m_point.facing = ax::Vec2(0.0f, 1.0f);
            m_pointFacingCounter = 0;
            m_pendingKey = None;
            return true;
        }
        if (m_pendingKey == Pos) {
            m_point.position = ax::Vec3();
            m_pointPositionCounter = 0;
            m_pendingKey = None;
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool WorldFileHandler::EndArray(unsigned)
{
    switch (m_state) {
    case State::Hexes:
        m_state = State::Map;
        break;
    case State::StaticItemPos:
        m_state = State::StaticItems;
        break;
    case State::Areas:
        // An area without a name or hexes is dropped, and of two areas with one name the first
        // stays. The index is the number of areas stored before it, so dropped ones leave no gap.
        if (!m_areaName.empty() && !m_areaHexes.empty() && m_contents.areas.count(m_areaName) == 0) {
            auto index = static_cast<int32_t>(m_contents.areas.size());
            m_contents.areas.emplace(m_areaName, std::make_unique<Area>(std::move(m_areaHexes), m_areaName, index));
        }
        m_areaName.clear();
        m_areaHexes.clear();
        break;
    case State::Deployments:
        // Three kinds of array end in this state. An open counter shows that a point's position or
        // facing has ended; with both closed it is the list of points itself.
        if (m_pointPositionCounter >= 0)
            m_pointPositionCounter = -1;
        else if (m_pointFacingCounter >= 0)
            m_pointFacingCounter = -1;
        else
            m_state = State::TopLevel;
        break;
    case State::StaticItems:
        m_state = State::TopLevel;
        break;
    default:
        break;
    }
    return true;
}

bool WorldFileHandler::addHex()
{
    const HexTerrain* terrain = m_terrains.get(static_cast<HexTerrainType>(m_terrain));
    const SecondaryHexTerrain* secondary = m_secondaryTerrains.get(static_cast<SecondaryHexTerrainType>(m_secondary));
    // A skipped hex does not advance the counter, so a list of exactly cols x rows objects ends up
    // short and WorldBuilder's count check refuses it.
    if (!m_grid || !m_validDimensions || !terrain || !secondary)
        return true; // the file is refused once the parse ends; keep reading for its messages
    const ax::Vec2 centre = Hex::pointForIndex(*m_grid, m_hexCounter);
    // Three bytes for every full four characters plus three for a partial group: 10 characters
    // give 2 * 3 + 3 = 9. The buffer is shared by all hexes and only grows, which avoids an
    // allocation per hex.
    const std::size_t needed = (m_sideText.size() / 4) * 3 + 3;
    if (m_scratch.size() < needed)
        m_scratch.resize(needed);
    m_contents.hexes.emplace_back(*terrain, *secondary, m_secondaryVariant, m_height,
                                  static_cast<int32_t>(m_sideTypeCount), m_sideText, centre, m_hexCounter, m_column,
                                  m_row, &m_scratch);
    // Hexes are listed row by row: with 3 columns, index 2 is column 2 of row 0 and index 3 is
    // column 0 of row 1. Column, row and counter must advance together.
    if (++m_column >= m_grid->cols()) {
        m_column = 0;
        ++m_row;
    }
    ++m_hexCounter;
    return true;
}

} // namespace staticmodel
