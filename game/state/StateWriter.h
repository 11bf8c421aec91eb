// Writes the whole game state as a state document, for saved games, the autosave and network
// challenge states: plain JSON, or the compressed ".bin" form.
//
// The document is built in memory first and the file replaced in one atomic step, so a failure
// at any point leaves the previous file as it was; every failure is logged and returned.
#pragma once

#include "core/Forward.h"
#include "utils/Files.h"

#include <cstddef>
#include <string>

namespace vdl::utils {
class JsonWriter;
}

namespace state {

class EntityFactory;
class ReplayState;
struct TurnRecords;

// Members a saved game carries beyond the state proper (written after "replay"): what the layers
// above the state remember and a loaded game needs to go on as the saved one would have. Readers
// that do not know a member skip it.
class StateAppendix {
public:
    virtual void writeMembers(vdl::utils::JsonWriter& writer) const = 0;

protected:
    ~StateAppendix() = default;
};

class EntityManager;
class SpawnableManager;

// Which form a save takes.
enum class SaveForm {
    Json,       // the text as it is, at the given path
    Compressed, // the ".bin" form, beside the given path with its extension replaced by ".bin"
};

class StateWriter {
public:
    // The "replay" object holds the saved turn records (their components written through
    // `entityFactory`) and the die's text when the game keeps it.
    StateWriter(const EntityManager& entities, const SpawnableManager& spawnables, const TurnRecords& records,
        const ReplayState& dice, const EntityFactory& entityFactory, const core::PlayerRoster& players);

    // The state document's text: "originalstate", "world", "script", "aiSides", "netSides",
    // "netInstanceID" (when there is one), "entities", "spawnable" and "replay", in that order,
    // then the appendix's members when one is given.
    std::string documentText(const std::string& originalStatePath, const std::string& worldName,
        const std::string& scriptName, const StateAppendix* appendix = nullptr) const;
    // Saves the document to `outputPath` (a ".bin" beside it for SaveForm::Compressed); not
    // written, with a log line, says why.
    vdl::utils::Written write(const std::string& outputPath, const std::string& originalStatePath, const std::string& worldName,
        const std::string& scriptName, SaveForm form, const StateAppendix* appendix = nullptr) const;

private:
    const EntityManager& m_entities;
    const SpawnableManager& m_spawnables;
    const TurnRecords& m_records;
    const ReplayState& m_dice;
    const EntityFactory& m_entityFactory;
    const core::PlayerRoster& m_players;
    // The size of the last document written, to size the next one's buffer.
    mutable size_t m_lastDocumentSize = 0;
};

} // namespace state
