// The battle event log: one JSON file per run of the program, in the library folder, recording the
// engine start, each scenario loaded, the orders given, what the rules and the event manager report
// while they are carried out, the battle report, the turns sent to the multiplayer service and the
// engine exit. At exit it is compressed with gzip and, when an after-action-report endpoint is
// configured, posted there. Nothing in the program reads it back.
//
// Records stream into a 64 KiB buffer and are written to the file when it fills, after each
// GameOver and EndTurn record, and at exit; no document tree is built.
#pragma once

#include "armies/ForceLog.h"
#include "components/Forward.h"
#include "core/Forward.h"
#include "gamerules/BattleLogSink.h"
#include "logic/Forward.h"
#include "orders/OrderType.h"
#include "replay/AttackSequenceSummary.h"
#include "replay/LogUploader.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include "base/Vec3.h"

#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace net {
class Client;
}
namespace scores {
class BattleReport;
}

namespace replay {

// The description of an order that the record needs; the order classes fill it (GameLogOrders.cpp).
struct OrderRecord {
    int32_t type = -1;               // OrderType
    uint32_t entity = 0xFFFFFFFFu;   // the ordered entity (the attacker of a ranged attack)
    uint32_t target = 0xFFFFFFFFu;   // RangedAttack: target; Load: cargo
    int32_t hex = -1;                // Move: destination; AttackHex: target hex; PathMove: last hex
    std::string weapon;              // RangedAttack, AttackHex
    std::string description;         // the order's own one-line description
};

// The record of an order object.
OrderRecord describeOrder(const orders::Order& order);

// What the log needs of a resolved modern ranged attack.
struct RangedAttackRecord {
    uint32_t attacker = 0xFFFFFFFFu;
    uint32_t defender = 0xFFFFFFFFu;
    std::string weapon;              // the weapon specification's name
    std::string weaponDisplayName;
    float expectedResult = 0.0f;
    float chance = 0.0f;             // the chance of no loss; the record writes 1 - chance
};

class GameLog final : public gamerules::BattleLogSink, public armies::ForceLog {
public:
    static constexpr size_t kBufferSize = 65536;

    struct Context {
        const state::EntityManager& entities;
        const staticmodel::Mod& mod;
        const logic::PositionInfo& positions;
        staticmodel::BlueprintHelp* help;      // may be null
        scripting::CommandManager& commands;
        const net::Client& client;
        const components::BlueprintManager& blueprints;
        scripting::Timer& timer;
    };

    explicit GameLog(const Context& context);
    ~GameLog() override;
    GameLog(const GameLog&) = delete;
    GameLog& operator=(const GameLog&) = delete;

    // The library folder + "gamelog-" + the local time "%Y-%m-%d_%H-%M-%S" + "-" + milliseconds
    // (three digits) + ".json".
    static std::string makeFileName();
    // Another file for the log (before setup), for tests and tools.
    void setFilePath(std::string path) { m_filePath = std::move(path); }
    const std::string& filePath() const { return m_filePath; }
    // The compressed log written at exit; empty before, and when none could be written.
    const std::string& compressedPath() const { return m_compressedPath; }

    // Opens the file, writes EngineStart and TerrainLoaded and listens to every event.
    void setup(scripting::EventManager& events);
    // The players and the entity questions, both built after the log.
    void setPlayerContext(const core::PlayerRoster& players, const logic::EntityInfo& entityInfo);
    // How the compressed log is posted at exit; without one nothing is sent.
    void setUploader(LogUploader* uploader) { m_uploader = uploader; }

    void logEvent(const scripting::EventData& event);
    void logScenarioLoaded(const staticmodel::World& world, const std::string& scenarioPath);
    void logOrderRecord(const OrderRecord& order, uint32_t side, bool fromRemoteOrReplay);
    void logRangedAttackRecord(const RangedAttackRecord& result);
    void logBattleReport(const scores::BattleReport& report);
    void logSendingTurn(int32_t phasingSide, int32_t turnNumber, int32_t winningSide, bool draw, int32_t stepIndex,
        const std::vector<float>& scores, const std::vector<bool>& resigned);
    void logTriggerEndedGame(const std::string& trigger);
    void logNotificationToAllPlayers(const std::string& text);
    void logNotificationToPlayer(uint32_t side, const std::string& text);
    void logObjectiveStateChange(uint32_t objective);
    void logAttackSequenceSummary(uint32_t side);
    void logOpenMenu(const std::string& window);
    void logDeployForce(uint32_t side, const armies::ArmySpecChoice& choice) override;
    // Closes, compresses and (with an endpoint) uploads the log. True: the program may end now.
    bool logEngineExit();

    // gamerules::BattleLogSink
    void logOrder(const orders::Order& order, uint32_t side, bool fromRemoteOrReplay) override;
    void logRangedAttack(const combat::RangedCombat& result) override;
    void markOverwatchAttack() override { m_overwatchNext = true; }
    void logRandomValues(const RandomValuesRecord& record) override;
    bool isExiting() const override { return m_sendingAtExit; }

    bool isOpen() const { return m_writer != nullptr; }
    // Orders logged per ordering side this run (remote and replayed ones not counted).
    const std::map<uint32_t, uint32_t>& ordersBySide() const { return m_ordersBySide; }
    // The same orders counted per side by kind (indexed by orders::OrderType).
    using OrderKindCounts = std::array<uint32_t, orders::kOrderTypeCount>;
    const std::map<uint32_t, OrderKindCounts>& ordersBySideAndKind() const { return m_ordersBySideAndKind; }
    const AttackSequenceSummary* attackSummary() const { return m_attackSummary.get(); }

private:
    using Writer = rapidjson::PrettyWriter<rapidjson::FileWriteStream>;

    // Writes "EngineExit", closes the file and compresses it; false when it could not be compressed.
    bool finishFile();
    void begin(const char* typeKey, const char* typeName);
    void end() { m_writer->EndObject(); }
    void flush();
    void key(const char* name) { m_writer->Key(name); }
    void string(const std::string& value) { m_writer->String(value.c_str(), static_cast<rapidjson::SizeType>(value.size())); }
    void number(float value) { m_writer->Double(static_cast<double>(value)); }
    void uint(uint32_t value) { m_writer->Uint(value); }
    void integer(int32_t value) { m_writer->Int(value); }

    uint32_t turnCounterEntity() const;
    void writeEngineStart();
    void writeTerrainLoaded();
    void writePosition(uint32_t entity, const char* suffix = "");
    void writeHexPosition(int32_t hex, const char* suffix, const float* z);
    void writeEntityType(uint32_t entity);
    void writeEntityDescription(uint32_t entity, bool withHitPoints);
    void writeContents(uint32_t entity);
    void writeVisibility(uint32_t side);
    void writeEventFields(const scripting::EventData& event, const scripting::EventType& type);
    // The fields of the events written by more than a line or two, one kind each.
    void writeHexChange(const scripting::EventData& event);
    void writeCapture(const scripting::EventData& event);
    void writeShot(const scripting::EventData& event);
    void writeBuffChange(const scripting::EventData& event);
    void writeAmmoChange(const scripting::EventData& event);
    void writeMoveEnd(const scripting::EventData& event);
    void writeByName(const scripting::EventData& event, const scripting::EventType& type);
    void writeEndTurnUsage();
    void noteFire(const scripting::EventData& event);
    bool isFlight(uint32_t entity) const;
    void sendLog();
    void sentLog(bool success, const std::string& details);

    const state::EntityManager& m_entities;
    const staticmodel::Mod& m_mod;
    const logic::PositionInfo& m_positions;
    staticmodel::BlueprintHelp* m_help;
    scripting::CommandManager& m_commands;
    const net::Client& m_client;
    const components::BlueprintManager& m_blueprints;
    scripting::Timer& m_timer;
    const core::PlayerRoster* m_players = nullptr;
    const logic::EntityInfo* m_entityInfo = nullptr;
    LogUploader* m_uploader = nullptr;
    scripting::EventManager* m_events = nullptr;

    std::string m_filePath;
    std::string m_compressedPath;
    std::array<bool, 60> m_recorded{};
    FILE* m_file = nullptr;
    std::unique_ptr<char[]> m_buffer;
    std::unique_ptr<rapidjson::FileWriteStream> m_stream;
    std::unique_ptr<Writer> m_writer;

    const staticmodel::World* m_world = nullptr;
    std::map<uint32_t, float> m_spawnHeights;
    ax::Vec3 m_lastOrderedPosition;
    bool m_suppressed = false;
    std::string m_currentStage;
    int32_t m_currentTurn = -1;
    int32_t m_currentPhasingSide = -1;
    int32_t m_previousTurn = -1;
    int32_t m_previousPhasingSide = -1;
    int32_t m_previousStage = 0;
    bool m_overwatchNext = false;
    int32_t m_retriesLeft = 0;
    int32_t m_uploadDone = 0;
    bool m_sendingAtExit = false;
    std::unique_ptr<AttackSequenceSummary> m_attackSummary;
    std::set<uint32_t> m_attackersThisTurn;
    std::map<uint32_t, uint32_t> m_ordersBySide;
    std::map<uint32_t, OrderKindCounts> m_ordersBySideAndKind;
    int32_t m_lastOrderSide = -1;
    int32_t m_firingEntity = -1;
    int32_t m_firingTarget = -1;
    ax::Vec3 m_firingPosition;
};

} // namespace replay
