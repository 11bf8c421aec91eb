/*
 * Turns the current game state into one JSON document and stores it on disk, as plain text or
 * compressed. write() first gets the complete text from documentText(), which gathers it from the
 * entity, spawnable, turn record, dice and player objects given to the constructor, and only then
 * goes to the disk. StateBuilder reads such a document in one streaming pass, so the members reach
 * it in the order they are written here.
 */
#include "state/StateWriter.h"

#include "core/PlayerRoster.h"
#include "platform/FileUtils.h"
#include "state/EntityManager.h"
#include "state/SaveFiles.h"
#include "state/SpawnableManager.h"
#include "state/ReplayState.h"
#include "state/TurnRecords.h"
#include "utils/JsonWriter.h"
#include "utils/Log.h"

#include <optional>
#include <vector>

namespace state {

StateWriter::StateWriter(const EntityManager& entities, const SpawnableManager& spawnables,
    const TurnRecords& records, const ReplayState& dice, const EntityFactory& entityFactory,
    const core::PlayerRoster& players)
    : m_entities(entities)
    , m_spawnables(spawnables)
    , m_records(records)
    , m_dice(dice)
    , m_entityFactory(entityFactory)
    , m_players(players)
{
}

std::string StateWriter::documentText(const std::string& originalStatePath, const std::string& worldName,
    const std::string& scriptName, const StateAppendix* appendix) const
{
    // Side entities in ascending identifier order, so equal states save to equal text.
    const std::vector<EntityID> sides = m_entities.holdersInIdOrder(components::ComponentType::Side);

    vdl::utils::JsonWriter writer;
    // The last document's size plus a margin: a save is usually close to the one before it, so
    // the text is written into one buffer instead of growing through copies.
    writer.reserve(m_lastDocumentSize + m_lastDocumentSize / 8 + 1024);
    writer.startObject();
    writer.key("originalstate");
    writer.string(originalStatePath);
    writer.key("world");
    writer.string(worldName);
    writer.key("script");
    writer.string(scriptName);
    writer.key("aiSides");
    writer.startArray();
    // A side that is neither computer-played nor has a user name appears in neither "aiSides" nor
    // "netSides".
    for (EntityID side : sides)
        if (m_players.isAI(side))
            writer.uint32(side);
    writer.endArray();
    writer.key("netSides");
    writer.startObject();
    for (EntityID side : sides) {
        const std::string user = m_players.getUserName(side);
        if (!user.empty()) {
            // JSON member names are strings, so the identifier is written in decimal: side 3 with
            // user "guest" becomes "3":"guest", while "aiSides" holds plain numbers.
            writer.key(std::to_string(side));
            writer.string(user);
        }
    }
    writer.endObject();
    if (!m_players.netInstanceID().empty()) {
        writer.key("netInstanceID");
        writer.string(m_players.netInstanceID());
    }
    writer.key("entities");
    writer.startArray();
    m_entities.writeEntities(writer);
    writer.endArray();
    writer.key("spawnable");
    writer.startObject();
    m_spawnables.write(writer);
    writer.endObject();
    writer.key("replay");
    writer.startObject();
    m_records.write(writer, m_entityFactory);
    // Without a saved dice state "ds" is left out entirely, not written as an empty string.
    if (const std::optional<std::string> dice = m_dice.savedDiceState()) {
        writer.key("ds");
        writer.string(*dice);
    }
    writer.endObject();
    // The appendix writes straight into the still open top-level object, so it must add complete
    // key and value pairs, under names not used above.
    if (appendix != nullptr)
        appendix->writeMembers(writer);
    writer.endObject();
    std::string text = writer.takeText();
    // Sizes the next call's buffer: after a text of 80000 bytes it reserves 80000 + 10000 + 1024 =
    // 91024.
    m_lastDocumentSize = text.size();
    return text;
}

vdl::utils::Written StateWriter::write(const std::string& outputPath, const std::string& originalStatePath,
    const std::string& worldName, const std::string& scriptName, SaveForm form, const StateAppendix* appendix) const
{
    const std::string text = documentText(originalStatePath, worldName, scriptName, appendix);
    std::vector<unsigned char> file;
    // Compression comes before any file access, so a failure here leaves an existing save as it
    // was. This failure is only returned, not logged.
    if (form == SaveForm::Compressed && !encodeBinState(text, file))
        return {false, "it could not be compressed"};
    // A compressed save goes to the path binPathFor() derives, which is also the one named in the
    // warning below.
    const std::string path = form == SaveForm::Json ? outputPath : binPathFor(outputPath);
    vdl::utils::Written written = form == SaveForm::Json ? vdl::utils::replaceFileContents(path, text)
                                                         : vdl::utils::replaceFileContents(path, file.data(), file.size());
    if (!written)
        logger_log(LOGGER_WARNING, "StateWriter: could not save '%s': %s", path.c_str(), written.why.c_str());
    return written;
}

} // namespace state
