// Transports and what they carry. For a selected transport or a unit aboard one, the cargo
// buttons show the transport ("selectTransportButton") and one button per carried unit
// ("selectCargoButton0", 1, ...) with the unit's help picture as icon, plus "loadUnloadButton"
// when a Load or Unload order is possible ("selectTransport", "selectCargo" (index) and
// "loadUnload"). "loadIntoTransportButton" arms a load mode in which the in-game UI offers only
// the moves into a transport.
#pragma once

#include "gameui/common/Forward.h"

#include <cstdint>
#include <vector>

namespace gameui {

class HudOrders;
struct HudSignals;

class CargoButtons {
public:
    // Finds the buttons, hides them and gives each an empty icon; registers the commands. The
    // help pictures come from `entityInfo`.
    CargoButtons(const staticmodel::Mod& mod, const state::EntityManager& entities, ax::Node* root,
        const art::Frames& frames, scripting::CommandManager& commands, logic::PositionInfo& positions,
        HudSignals& signals, const logic::EntityInfo& entityInfo);
    ~CargoButtons();
    CargoButtons(const CargoButtons&) = delete;
    CargoButtons& operator=(const CargoButtons&) = delete;

    void setPossibleOrders(HudOrders* orders) { m_orders = orders; }
    void setWorld(const staticmodel::World* world) { m_world = world; }
    void refresh(int32_t entity);
    void selectTransport();
    // An index past the carried units is ignored.
    void selectCargo(uint32_t index);
    // The first Unload or Load entry, issued; the selection follows the units.
    void loadUnload();

    int32_t transport() const { return m_transport; }
    const std::vector<int32_t>& cargo() const { return m_cargo; }
    const std::vector<ax::Sprite*>& cargoIcons() const { return m_cargoIcons; }
    ax::Sprite* transportIcon() const { return m_transportIcon; }

private:
    void showUnitButton(ax::ui::Button& button, ax::Sprite* icon, uint32_t unit, bool selected, bool transport);
    void refreshLoadUnload();
    void hideAll();

    const staticmodel::Mod& m_mod;
    const state::EntityManager& m_entities;
    const art::Frames& m_frames;
    scripting::CommandManager& m_commands;
    HudSignals& m_signals;
    const logic::EntityInfo& m_entityInfo;
    ax::ui::Button* m_transportButton = nullptr;
    ax::ui::Button* m_loadUnloadButton = nullptr;
    ax::Sprite* m_transportIcon = nullptr;
    std::vector<ax::ui::Button*> m_cargoButtons;
    std::vector<ax::Sprite*> m_cargoIcons;
    HudOrders* m_orders = nullptr;
    const staticmodel::World* m_world = nullptr;
    int32_t m_selected = -1;
    int32_t m_transport = -1;
    std::vector<int32_t> m_cargo;
};

class LoadIntoTransportButton {
public:
    // The button is hidden when found.
    LoadIntoTransportButton(const state::EntityManager& entities, scripting::CommandManager& commands, ax::Node* root);

    // Disarms the load mode.
    void setPossibleOrders(HudOrders* orders);
    void refresh(int32_t entity);
    // Flips the mode while a move into a transport exists; disarms it otherwise.
    void toggleLoadMode();
    bool isLoadModeArmed() const { return m_armed; }

private:
    bool transportMoveExists() const;

    [[maybe_unused]] const state::EntityManager& m_entities;
    [[maybe_unused]] scripting::CommandManager& m_commands;
    HudOrders* m_orders = nullptr;
    ax::ui::Button* m_button;
    int32_t m_selected = -1;
    bool m_armed = false;
};

} // namespace gameui
