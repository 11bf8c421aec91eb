// Reads the "replay" object of a state document into the turn records and the die, so that an
// interrupted network game resumes where it stopped. Values mean nothing here; they are restored
// unchanged. Unknown keys are skipped with their values.
#pragma once

#include "components/DraftEntity.h"
#include "components/Forward.h"
#include "utils/JsonHandler.h"

#include <cstdint>
#include <set>
#include <string>

namespace state {

class EntityFactory;
class ReplayState;
struct TurnRecords;

class ReplayBuilder : public vdl::utils::JsonHandler {
public:
    ReplayBuilder(EntityFactory& entityFactory, TurnRecords& records, ReplayState& dice,
        components::BlueprintManager& blueprints);

    // Back to the top of a replay object, and the saved turn records cleared.
    void reset();

    // ---- Reading (pushed after the opening brace of "replay"; pops at its closing brace) ----
    bool onInt(int32_t value) override;
    bool onUint(uint32_t value) override;
    bool onString(const char* chars, uint32_t length, bool copy) override;
    bool onStartObject() override;
    bool onEndObject(uint32_t memberCount) override;
    bool onStartArray() override;
    bool onEndArray(uint32_t elementCount) override;
    bool onNull() override;
    bool onBool(bool value) override;
    bool onDouble(double value) override;
    bool childFinished(vdl::utils::JsonHandler* child) override;
    std::string name() const override { return "ReplayBuilder"; }
    // The parse stopped: the entity factory lets go of the remembered entity's draft.
    void abandon() override;

private:
    enum class Level { Top, LastMoved, LastAttack };
    enum class Key { None, Lm, Lr, Lra, Lrai, Lrd, Loa, Lrwg, Ds, Blueprint, E, C, Hi, Unknown };

    Key keyFor(std::string_view text) const;
    bool integer(int64_t value, bool isSigned);
    // A value of an unknown key: skipped, with everything inside it.
    bool skipped(bool opens);
    bool skippedScalar();

    EntityFactory& m_entityFactory;
    TurnRecords& m_records;
    ReplayState& m_dice;
    components::BlueprintManager& m_blueprints;

    Level m_level = Level::Top;
    Key m_pendingKey = Key::None;
    int m_skipDepth = 0;
    bool m_inHexes = false;
    uint32_t m_lmId = 0xFFFFFFFFu;
    const components::Blueprint* m_lmBlueprint = nullptr;
    bool m_lmRead = false;
    std::set<int32_t> m_hexes;
    components::DraftEntity m_draft;
};

} // namespace state
