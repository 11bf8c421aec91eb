// What the battle screen holds for one scenario, and its loan to the parts that show the battle:
// the battle's world and the local player's possible orders with the adapter the HUD's buttons
// read. The adapter is made once per battle and pointed at the turn's local player (who changes
// every turn of a hot-seat battle), so a part's pointer to it stays good for the whole battle.
// Every part that keeps the world or the orders gets them from one list (`lend`): when the
// scenario loads, when a state is written back, at each turn, when the window's controls are bound
// anew (unbinding takes them from the parts with the controls), and, as null, when the scenario
// closes, so nothing keeps a pointer into a closed battle. Main thread only.
#pragma once

#include "gameui/ActionFollowUp.h"
#include "gameui/common/BattlePorts.h"
#include "gameui/common/Forward.h"
#include "gameui/common/Signal.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace gameui {

class LocalPossibleOrders;
class RadarDot;

// What the scope works with besides the parts it lends the battle to.
struct BattleScopeServices {
    state::EntityManager& entities;
    core::PlayerManager& players;
    CameraHandler& camera;
    FacingView& facing;
    DeploymentView& deployment;
    systems::PlanViewSystem& plan;
    HelpUnitImages& helpImages;
    // The hexes' stacks a tap turns.
    StackManager& stacks;
    // Tells the units that still wait to arrive, which are not offered as ready.
    const systems::OffMapEntitySystem& offMap;
    // What the follow-ups of an action read and write besides the local player's orders.
    FollowUpServices followUp;
};

// Answers the turns', the selection's, the taps' and the script commands' questions on the battle's
// turn, the local player's orders, their issue and the unit they have selected, what follows an
// action, the local player's sight, the hexes' stacks and the loaded map
// (`TurnStatePort`).
class BattleScope final : public TurnStatePort {
public:
    // The display's hex highlight is lent to the deployment view, and the world to `queries`, while a
    // battle is loaded.
    BattleScope(const BattleScopeServices& services, HudParts& hud, SelectionDisplay& display, RadarDot& radar,
        BattleQueries& queries);
    ~BattleScope();
    BattleScope(const BattleScope&) = delete;
    BattleScope& operator=(const BattleScope&) = delete;

    // After a scenario or saved game was built.
    void load(const staticmodel::World& world);
    // After a state written back into the running scenario.
    void reload();
    // A turn starts: the orders go to the turn's local player and the selection is dropped.
    void beginTurn();
    // Told as a turn starts (and as a battle is loaded over the screen), once the orders are the
    // turn's local player's: the selection's offers and marks go. The selected unit stays only
    // when told true: the local side plays on, with its end-turn button shown.
    Signal<bool> turnBegan;
    // The scenario closes (its window's controls already gone).
    void close();
    // The world and the local player's orders (null: none) to every part that keeps them.
    void lend();

    const staticmodel::World* world() const { return m_world; }
    orders::PossibleOrders* possibleOrders() const { return m_possibleOrders; }
    // The adapter over `possibleOrders()` the HUD and the battle screen's parts read; null with it.
    HudOrders* localOrders() const override;
    components::TurnCounterComponent* turnCounter() const override;
    // The local player's units that can still act, those with a plan as `planned` says, leaving
    // out those still waiting to arrive; none without a local player.
    std::set<uint32_t> readyUnits(orders::PlannedUnits planned) const override;
    bool issuePlannedAttacks() override;
    bool continueAttackSequence(uint32_t unit) override;
    bool keepsSelection(uint32_t unit, const std::set<uint32_t>& ready) const override;
    void logSequenceSummary() override;
    // False without a local player.
    bool isSeen(int32_t hex) const override;
    // -1 without a map.
    int32_t stackTop(int32_t hex, int32_t selected) override;
    // False without a local player.
    bool selectToFace(int32_t unit) override;
    bool maySelect(int32_t unit) const override;
    bool mapReady() const override;
    // The hexes the local player sees; null without a local player.
    const std::vector<bool>* localVisibility() const;

private:
    // The turn's local player's possible orders, and the adapter pointed at them; true when the
    // local side changed.
    bool followLocalPlayer();
    void showLocalVisibility();
    // `beginTurn`, the selection kept only when `mayKeepSelection`.
    void startTurn(bool mayKeepSelection);

    BattleScopeServices m_services;
    HudParts& m_hud;
    SelectionDisplay& m_display;
    RadarDot& m_radar;
    BattleQueries& m_queries;
    const staticmodel::World* m_world = nullptr;
    orders::PossibleOrders* m_possibleOrders = nullptr;
    // Made with the battle's first local player and kept until it closes; it may still point at an
    // earlier player's orders (all kept by the player manager until the close) while there is none.
    std::unique_ptr<LocalPossibleOrders> m_orders;
};

} // namespace gameui
