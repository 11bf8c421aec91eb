// Decides, for the next game, which army each side fields (the local player's army file, an army
// specification for a computer side, or a campaign's carried-over forces) and has the deployer
// place them once the scenario has loaded; keeps a campaign's core-force history and the list of
// recent campaign saves in step with saving and loading.
#pragma once

#include "armies/ArmyHistory.h"
#include "components/Forward.h"
#include "core/Forward.h"
#include "state/Forward.h"
#include "state/ParticipantValidator.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace net {
class Challenge;
class Client;
}

namespace armies {

class ArmyRandom;
class ArmySpec;
class ArmySpecList;
class Deployer;

struct PlayerChoice {
    std::string armyName;   // the human player's army file; empty for none
    std::string aiSpecName; // a computer side's army specification; empty for none
    int32_t maxPointsSize = 0;
};

class ArmySession final : public state::ParticipantValidator {
public:
    struct Deps {
        const staticmodel::Mod& mod;
        Deployer& deployer;
        components::BlueprintManager& blueprints;
        ArmySpecList& specs;
        ArmyRandom& random;
        const core::PlayerRoster& players;
        state::EntityManager& entities;
        const net::Client* client = nullptr;
        RecentCampaignSaves& recentSaves;
        const core::PlayerFolder* playerFolder = nullptr;
    };

    explicit ArmySession(const Deps& deps);
    ~ArmySession();

    void setNextArmySpecChoice(const std::vector<PlayerChoice>& choices, const net::Challenge* challenge);
    // Takes the lists (either may be none) and the campaign save they belong to.
    void setCarryOverForces(std::optional<CarriedUnits> core, std::optional<CarriedUnits> optional,
        const std::string& saveName);
    void startGame(const std::string& scenarioPath);
    // The loaded scenario's world for the deployer; none when the scenario closes.
    void setWorld(const staticmodel::World* world);
    // Gives every side entity the side definition of its army's specification.
    void validateParticipants(const std::map<uint32_t, components::AIDifficulty>& participants) override;
    // After a new scenario (not a restored game) has loaded: every side's army onto the map.
    void deployArmies();
    void recordCoreForce(CarriedUnits units, const std::string& scenarioPath);
    // The campaign history goes with a saved game: not written says why.
    vdl::utils::Written gameSaved(const std::string& name, bool isAutosave);
    vdl::utils::Written autosaved();
    void setSaveName(const std::string& name);
    void savedGameLoaded(bool loaded, const std::string& scenarioPath);
    std::string recentSaveFor(const staticmodel::Campaign& campaign) const;

    // ---- What tests and the screens look at ----
    uint32_t validatedStarts() const { return m_validatedStarts; }
    const std::vector<PlayerChoice>& nextChoices() const { return m_nextChoices; }
    const std::optional<CarriedUnits>& coreInUse() const { return m_core; }
    const std::optional<CarriedUnits>& optionalInUse() const { return m_optional; }
    const ArmyHistory* history() const { return m_history.get(); }
    const std::string& currentSaveName() const { return m_currentSaveName; }
    const std::vector<const ArmySpec*>& resolvedSpecs() const { return m_resolvedSpecs; }

private:
    // The campaign that holds a scenario path (with "data/"), or null.
    const staticmodel::Campaign* campaignOf(const std::string& scenarioPath) const;
    void loadHistory(const std::string& saveName);
    vdl::utils::Written writeHistory(const std::string& saveName);

    Deps m_deps;
    std::optional<CarriedUnits> m_core;
    std::optional<CarriedUnits> m_optional;
    std::unique_ptr<ArmyHistory> m_history;
    bool m_dirty = false;
    std::string m_currentSaveName;
    std::optional<CarriedUnits> m_pendingCore;
    std::optional<CarriedUnits> m_pendingOptional;
    std::string m_pendingSaveName;
    std::vector<PlayerChoice> m_nextChoices;
    const net::Challenge* m_challenge = nullptr;
    std::vector<const ArmySpec*> m_resolvedSpecs;
    uint32_t m_validatedStarts = 0;
};

} // namespace armies
