// The save and load windows ("save-game", "load-game"): four local slots, each one file
// "save_local_<n>.json" of the saved-games folder, shown with what the saved game holds (scenario,
// campaign, side to move, turn, computer level). The session saves and loads; these screens choose
// the file, show the slots and close or reopen windows. The cloud row is not offered here: its
// controls are hidden and its two commands do nothing.
#pragma once

#include "menuui/WindowController.h"
#include "wincontrollers/Forward.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wincontrollers {

// The file of local slot `slot` ("save_local_2.json"); any number is accepted.
std::string localSlotFileName(uint32_t slot);
// The computer level's name as a slot shows it (not translated): "Casual", "Standard", "Hard",
// "COUNT", else "[Unknown AIDifficulty]".
std::string slotDifficultyName(int32_t level);

// One slot's controls, found once under the window's root; missing ones are skipped.
class SaveSlotPanel {
public:
    static constexpr int32_t kSaveMode = 0;
    static constexpr int32_t kLoadMode = 1;

    SaveSlotPanel(ax::Node* root, int32_t mode, uint32_t slot, staticmodel::SideSpecList& sides);

    // The panel, title, campaign, side, turn and difficulty controls all exist (the button does not count).
    bool isComplete() const;
    void showDetails(const staticmodel::ScenarioDetails& details);
    // An empty slot: the panel hidden; in the load window the button disabled too.
    void showEmpty();

    ax::ui::ImageView* panel() const { return m_panel; }
    ax::ui::Button* button() const { return m_button; }

private:
    int32_t m_mode;
    ax::ui::ImageView* m_panel;
    ax::ui::Text* m_title;
    ax::ui::Text* m_campaign;
    ax::ui::Text* m_side;
    ax::ui::Text* m_turn;
    ax::ui::Text* m_difficulty;
    ax::ui::Button* m_button;
    staticmodel::SideSpecList* m_sides;
};

// What the two windows share: the slots filled when the window opens.
class SaveSlotsController : public WindowController {
public:
    static constexpr uint32_t kSlots = 4;

    ax::Node* getRootNode() override { return m_root; }
    void windowClosing() override {}
    const std::vector<SaveSlotPanel>& panels() const { return m_panels; }

protected:
    SaveSlotsController(ax::Node* root, scripting::CommandManager& commands, core::Session& game,
        menuui::WindowManager& windows, components::BlueprintManager& blueprints,
        const staticmodel::CampaignList& campaigns, staticmodel::SideSpecList& sides);
    // Hides the cloud row and fills the slot panels (after the commands are registered).
    void fillSlots(int32_t mode);

    ax::Node* m_root;
    scripting::CommandManager& m_commands;
    core::Session& m_game;
    menuui::WindowManager& m_windows;
    components::BlueprintManager& m_blueprints;
    const staticmodel::CampaignList& m_campaigns;
    std::vector<SaveSlotPanel> m_panels;
    staticmodel::SideSpecList& m_sides;
    // Passed once through the catalogue when the program starts, before any catalogue is loaded.
    std::string m_labelWord;
};

class SaveGameController final : public SaveSlotsController {
public:
    SaveGameController(ax::Node* root, scripting::CommandManager& commands, core::Session& game,
        menuui::WindowManager& windows, components::BlueprintManager& blueprints,
        const staticmodel::CampaignList& campaigns, staticmodel::SideSpecList& sides, const staticmodel::Mod& mod);
    ~SaveGameController() override;

    // What the message over the map says after a save (followed by the slot's number and ".").
    static constexpr const char* kSavedText = "The game is saved in Local";
    static constexpr const char* kSaveWaitingText = "The game will be saved, once the action under way ends, in Local";

    // Saves into slot n; a slot that holds a saved game asks first ("confirmOverwrite" saves over
    // it, "cancelOverwrite" keeps it). The window and the main menu close when the game was (or
    // will be) written, and a message says so, or that it was not.
    void saveGameLocal(uint32_t slot);
    void confirmOverwrite();
    void cancelOverwrite();
    // The slot the question is asked for; 0 when none is.
    uint32_t askedSlot() const { return m_askedSlot; }

private:
    const staticmodel::Mod& m_mod;
    ax::Node* m_confirmPanel = nullptr;
    ax::ui::Text* m_confirmText = nullptr;
    uint32_t m_askedSlot = 0;
    uint32_t m_overwriteSlot = 0; // the slot the player agreed to save over
};

class LoadGameController final : public SaveSlotsController {
public:
    LoadGameController(ax::Node* root, scripting::CommandManager& commands, core::Session& game,
        menuui::WindowManager& windows, components::BlueprintManager& blueprints,
        const staticmodel::CampaignList& campaigns, staticmodel::SideSpecList& sides);
    ~LoadGameController() override;

    // Loads slot n; a missing file is a warning and the window stays; a failed load shows the
    // window again.
    void loadGameLocal(uint32_t slot);
};

} // namespace wincontrollers
