/*
 * Keeps the local player's results in memory, keyed by scenario path, and mirrors them in a JSON
 * file. Construction reads that file, or sets it aside if it is unusable, then builds the
 * statistics from its "stats" part, and last imports the older encrypted file if no JSON file was
 * there. Adding a score merges it into its scenario's collection and writes everything out again,
 * results and statistics together, so the statistics must exist before the first score is added.
 */
#include "scores/LocalPlayerCollection.h"

#include "scores/LegacyScores.h"
#include "staticmodel/ScenarioDetails.h"
#include "utils/Files.h"
#include "utils/JsonDepth.h"
#include "utils/Log.h"

#include <rapidjson/error/en.h>

#include <cstdio>
#include <fstream>

namespace scores {

namespace {

// A result object of the file; false when a field is missing or not a whole number.
bool readScore(const rapidjson::Value& value, ScenarioScore& score)
{
    if (!value.IsObject())
        return false;
    struct Field {
        const char* key;
        int32_t* target;
    } fields[] = {{"score", &score.score}, {"maxScore", &score.maxScore}, {"medalCount", &score.medalCount},
        {"greatestDifficulty", &score.greatestDifficulty}};
    // All four numbers are required. A failure part way leaves the earlier ones already set, so
    // the caller must drop the score on false.
    for (const Field& field : fields) {
        const auto found = value.FindMember(field.key);
        if (found == value.MemberEnd() || !found->value.IsInt())
            return false;
        *field.target = found->value.GetInt();
    }
    return true;
}

// Fills the collection of one scenario from its "nonai" and "ai" objects, whose member names are
// side numbers. A missing kind is accepted as having no results; one malformed entry fails the
// whole scenario.
bool readCollection(const std::string& path, const rapidjson::Value& value, ScenarioScoreCollection& collection)
{
    if (!value.IsObject())
        return false;
    for (const char* kind : {"nonai", "ai"}) {
        const auto found = value.FindMember(kind);
        if (found == value.MemberEnd())
            continue;
        if (!found->value.IsObject())
            return false;
        const bool aiGame = kind[0] == 'a';
        for (const auto& member : found->value.GetObject()) {
            char* end = nullptr;
            const unsigned long side = std::strtoul(member.name.GetString(), &end, 10);
            auto score = std::make_unique<ScenarioScore>();
            // The name must be a number to its last character: "12" gives side 12, while "12x" and
            // an empty name are refused.
            if (end == member.name.GetString() || *end != '\0' || !readScore(member.value, *score))
                return false;
            score->scenarioPath = path;
            score->side = static_cast<uint32_t>(side);
            score->aiGame = aiGame;
            // Two names can give the same side, such as "1" and "01"; the first one read stays.
            if (!collection.find(score->side, aiGame))
                collection.add(std::move(score));
        }
    }
    return true;
}

} // namespace

LocalPlayerCollection::LocalPlayerCollection(const LocalPlayerContext& context)
    : m_folder(context.folder)
    , m_path(context.folder + kFileName)
    , m_legacyKeyText(context.legacyKeyText)
{
    rapidjson::Document document;
    // Remembered before the file may be renamed below, so that a file set aside as unreadable
    // doesn't count as absent and start the import.
    const bool exists = vdl::utils::fileExists(m_path);
    const rapidjson::Value* stats = nullptr;
    if (exists) {
        // A file too large to read, named with its size by the read, goes aside like a broken one.
        std::string text;
        if (vdl::utils::readDocumentFile(m_path, text) != vdl::utils::DocumentRead::TooLarge && load(text, document)) {
            // A successful load guarantees that the root is an object, which FindMember needs. The
            // pointer taken here refers into the local document, which therefore has to live until
            // the statistics are constructed.
            const auto found = document.FindMember("stats");
            if (found != document.MemberEnd())
                stats = &found->value;
        } else {
            // Loading stores scenarios as it goes, so those read before the bad one are still here
            // and have to be removed.
            m_collections.clear();
            keepUnreadableFileAside();
        }
    }
    // Null is passed for the stored statistics when there was no file, when it was set aside, or
    // when it has no "stats" member.
    m_stats = std::make_unique<PlayerStats>(context.definitions, context.entities, context.players, context.events,
        stats, context.achievements);
    // Has to follow the creation of the statistics: each imported score is saved at once, and
    // saving writes them too.
    if (!exists)
        importLegacyScores(context.blueprints, context.campaigns);
}

// Parses the text into the caller's document and fills the collections from it. An empty
// "collection" object is valid; a missing one, or one of another type, is a failure.
bool LocalPlayerCollection::load(const std::string& text, rapidjson::Document& document)
{
    const vdl::utils::JsonParseResult parsed = vdl::utils::parseJsonDocument(document, text);
    if (!parsed) {
        const vdl::utils::TextPosition where = vdl::utils::textPosition(text, parsed.offset);
        logger_log(LOGGER_WARNING, "LocalPlayer: Error parsing '%s': %s   line %d, col %d", m_path.c_str(),
            parsed.reason().c_str(), where.line, where.col);
        return false;
    }
    const rapidjson::Value* collection = nullptr;
    if (document.IsObject()) {
        const auto found = document.FindMember("collection");
        if (found != document.MemberEnd() && found->value.IsObject())
            collection = &found->value;
    }
    if (!collection) {
        logger_log(LOGGER_WARNING, "LocalPlayer: '%s' holds no score collection", m_path.c_str());
        return false;
    }
    for (const auto& member : collection->GetObject()) {
        const std::string path = member.name.GetString();
        auto scenario = std::make_unique<ScenarioScoreCollection>();
        if (!readCollection(path, member.value, *scenario)) {
            logger_log(LOGGER_WARNING, "LocalPlayer: '%s' has an unreadable result for '%s'", m_path.c_str(), path.c_str());
            return false;
        }
        // If the file names a path twice, emplace keeps the first entry and drops the later one.
        m_collections.emplace(path, std::move(scenario));
    }
    return true;
}

void LocalPlayerCollection::keepUnreadableFileAside() const
{
    std::string aside = m_path + kUnreadableSuffix;
    // Looks for a free name so that an earlier set-aside file isn't overwritten: ".unreadable"
    // first, then ".unreadable-1", ".unreadable-2" and so on.
    for (int n = 1; vdl::utils::fileExists(aside); ++n)
        aside = m_path + kUnreadableSuffix + "-" + std::to_string(n);
    if (vdl::utils::renameFile(m_path, aside) == 0)
        logger_log(LOGGER_WARNING, "LocalPlayer: kept the unreadable scores file as '%s'; starting with no scores", aside.c_str());
    else
        logger_log(LOGGER_ERROR, "LocalPlayer: could not move the unreadable scores file '%s' aside", m_path.c_str());
}

vdl::utils::Written LocalPlayerCollection::addScore(std::unique_ptr<ScenarioScore> score)
{
    // A new path gets a null entry here, which must be filled at once because saving and counting
    // dereference every entry. The path is read before the score is moved away.
    auto& collection = m_collections[score->scenarioPath];
    if (!collection)
        collection = std::make_unique<ScenarioScoreCollection>();
    collection->add(std::move(score));
    return save();
}

vdl::utils::Written LocalPlayerCollection::save() const
{
    rapidjson::StringBuffer buffer;
    PlayerStats::Writer writer(buffer);
    writer.SetIndent(' ', 4);
    writer.StartObject();
    writer.Key("collection");
    writer.StartObject();
    for (const auto& [path, collection] : m_collections) {
        writer.Key(path.c_str(), static_cast<rapidjson::SizeType>(path.size()));
        writer.StartObject();
        // Both kinds are written even when empty. The keys and the four numbers below must match
        // what readCollection and readScore expect, since one missing number makes the next start
        // reject the whole file.
        for (const bool aiGame : {true, false}) {
            writer.Key(aiGame ? "ai" : "nonai");
            writer.StartObject();
            for (const auto& [side, score] : aiGame ? collection->aiScores() : collection->nonAIScores()) {
                writer.Key(std::to_string(side).c_str());
                writer.StartObject();
                writer.Key("score");
                writer.Int(score->score);
                writer.Key("maxScore");
                writer.Int(score->maxScore);
                writer.Key("medalCount");
                writer.Int(score->medalCount);
                writer.Key("greatestDifficulty");
                writer.Int(score->greatestDifficulty);
                writer.EndObject();
            }
            writer.EndObject();
        }
        writer.EndObject();
    }
    writer.EndObject();
    writer.Key("stats");
    // Follows directly on its key, so the statistics have to write exactly one JSON value here.
    m_stats->save(writer);
    writer.EndObject();

    // The old file stays whole until the new one is completely on disk.
    vdl::utils::Written written = vdl::utils::replaceFileContents(m_path, std::string_view(buffer.GetString(), buffer.GetSize()));
    if (!written)
        logger_log(LOGGER_WARNING, "LocalPlayer: could not write '%s' (%s); the previous scores file is kept",
            m_path.c_str(), written.why.c_str());
    return written;
}

const ScenarioScoreCollection* LocalPlayerCollection::find(const std::string& scenarioPath) const
{
    const auto found = m_collections.find(scenarioPath);
    return found == m_collections.end() ? nullptr : found->second.get();
}

// Counts each side of a scenario separately. With stored difficulties 0, 1 and 2, asking for 1
// gives 2.
int32_t LocalPlayerCollection::countAIGamesAtDifficulty(int32_t difficulty) const
{
    int32_t count = 0;
    for (const auto& [path, collection] : m_collections) {
        for (const auto& [side, score] : collection->aiScores()) {
            if (score->greatestDifficulty >= difficulty)
                ++count;
        }
    }
    return count;
}

// Does nothing without an older file, a usable key or a successful decryption. The first score
// added creates the current file, so the next start no longer comes here; if no result was found,
// no file is written and the import is tried again.
void LocalPlayerCollection::importLegacyScores(const components::BlueprintManager& blueprints,
    const staticmodel::CampaignList& campaigns)
{
    const std::string path = m_folder + kLegacyFileName;
    if (!vdl::utils::fileExists(path))
        return;
    // The key is the player's configuration, never part of the program.
    const std::vector<uint8_t> key = legacyKeyBytes(m_legacyKeyText);
    if (key.empty()) {
        logger_log(LOGGER_INFO, "LocalPlayer: no key for the older scores file is set (setting \"legacy-scores-key\"); "
                                "'%s' is not imported", path.c_str());
        return;
    }
    size_t size = 0;
    const auto bytes = vdl::utils::readBinaryFile(path, size);
    std::string plain;
    if (!bytes || !decryptLegacyScores(std::vector<uint8_t>(bytes.get(), bytes.get() + size), key, plain))
        return;
    // Of the parsed file just the results are taken over, not its alias or achievement values. The
    // loop keeps the temporary result alive because it binds directly to its member.
    for (const ImportedScenarioScore& older : parseLegacyScores(plain).scores) {
        auto score = std::make_unique<ScenarioScore>();
        score->scenarioPath = mapLegacyScenarioPath(older.scenarioPath);
        // The scenario is looked up by the mapped path, not the older one.
        const staticmodel::ScenarioDetails details(score->scenarioPath, campaigns);
        for (const auto& [side, code] : details.sideCodes()) {
            // The older file names a side by code, and several sides may share one. The lowest
            // number wins, with 0 meaning none chosen yet: matches 3 and then 2 end at 2.
            if (code == older.sideCode && (score->side == 0 || side < score->side))
                score->side = side;
        }
        score->score = older.score;
        score->maxScore = older.maxScore;
        score->medalCount = older.medalCount;
        score->aiGame = true;
        // Difficulties outside 0 to 2 become 1, so 7 and -1 both give 1. A result without the
        // field was parsed as 0 and stays 0.
        score->greatestDifficulty = older.greatestDifficulty >= 0 && older.greatestDifficulty <= 2 ? older.greatestDifficulty : 1;
        addScore(std::move(score));
    }
}

} // namespace scores
