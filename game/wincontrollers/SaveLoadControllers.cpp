/*
 * Lists the local save slots and saves to or loads from the one the player picks. Both windows
 * share a base whose `fillSlots` reads each slot's file and passes the details to a panel of
 * widgets found by slot number; the mode decides how missing labels and empty slots are treated.
 * Saving over an existing game takes two steps, with the slot remembered between the question and
 * the answer. Slots count from 1, which leaves 0 free to mean that no slot is waiting.
 */
#include "wincontrollers/SaveLoadControllers.h"

#include "menuui/MessageWindows.h"
#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "core/session/Session.h"
#include "state/SaveFiles.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ScenarioDetails.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/WindowNames.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Text.h"
#include "utils/Log.h"
#include "utils/MessageCatalogue.h"
#include "wincontrollers/ScreenTexts.h"

namespace wincontrollers {

// Both windows and the slot list take the name from here, so a game saved in slot 2 is found again
// as "save_local_2.json".
std::string localSlotFileName(uint32_t slot)
{
    return "save_local_" + std::to_string(slot) + ".json";
}

std::string slotDifficultyName(int32_t level)
{
    static const char* const kNames[] = {"Casual", "Standard", "Hard", "COUNT"};
    // Level 3 is still inside the table and gives "COUNT"; -1 or 4 gives the bracketed text.
    return level >= 0 && level <= 3 ? kNames[level] : "[Unknown AIDifficulty]";
}

namespace {

// What a slot says of a battle that was no campaign's, by the kind its saved game records.
std::string kindName(const std::string& kind)
{
    // Kinds are compared by their text, and the English name is translated only on a match. A kind
    // that is not in the table gives an empty string, which leaves the campaign line blank.
    static const std::pair<const char*, const char*> kNames[] = {{core::battlekind::kNewGame, "New Game"},
        {core::battlekind::kQuickBattle, "Quick Battle"}, {core::battlekind::kArmyBuilder, "Army Builder"},
        {core::battlekind::kHotSeat, "Hot Seat"}};
    for (const auto& [known, name] : kNames)
        if (kind == known)
            return vdl::utils::translate(name);
    return std::string();
}

} // namespace

// Widgets are looked up by name plus slot number, so slot 2 in load mode uses "panelLoad2",
// "textTurn2" and "buttonLocal2". A layout may lack some of them, so the pointers can be null and
// are tested before each use.
SaveSlotPanel::SaveSlotPanel(ax::Node* root, int32_t mode, uint32_t slot, staticmodel::SideSpecList& sides)
    : m_mode(mode)
    , m_panel(menuui::findChildImageView(root, std::string(mode == kSaveMode ? "panelSave" : "panelLoad") + std::to_string(slot)))
    , m_title(menuui::findChildText(root, "textScenarioTitle" + std::to_string(slot)))
    , m_campaign(menuui::findChildText(root, "textCampaign" + std::to_string(slot)))
    , m_side(menuui::findChildText(root, "textSide" + std::to_string(slot)))
    , m_turn(menuui::findChildText(root, "textTurn" + std::to_string(slot)))
    , m_difficulty(menuui::findChildText(root, "textDifficulty" + std::to_string(slot)))
    , m_button(menuui::findChildButton(root, "buttonLocal" + std::to_string(slot)))
    , m_sides(&sides)
{
}

// The button is left out on purpose of the test: this asks only whether the panel can show the
// details itself. `fillSlots` uses the answer to decide whether the slot's label must carry the
// title.
bool SaveSlotPanel::isComplete() const
{
    return m_panel != nullptr && m_title != nullptr && m_campaign != nullptr && m_side != nullptr && m_turn != nullptr &&
           m_difficulty != nullptr;
}

void SaveSlotPanel::showDetails(const staticmodel::ScenarioDetails& details)
{
    if (m_title != nullptr)
        m_title->setString(details.title());
    // A campaign's battle shows just the word "Campaign"; otherwise the kind recorded in the saved
    // game is named, for example "Quick Battle".
    if (m_campaign != nullptr)
        m_campaign->setString(details.campaign() != nullptr ? vdl::utils::translate("Campaign") : kindName(details.battleKind()));
    if (m_turn != nullptr)
        m_turn->setString(formatMessage("Turn %i", details.gameTurn()));
    if (m_side != nullptr) {
        const std::string& code = details.phasingSideCode();
        // An empty code is not looked up, and a code without a specification is shown as it
        // stands.
        const staticmodel::SideSpec* spec = code.empty() ? nullptr : m_sides->get(code);
        m_side->setString(spec != nullptr ? spec->displayName : code);
    }
    if (m_difficulty != nullptr)
        m_difficulty->setString(slotDifficultyName(details.difficulty()));
    if (m_button != nullptr)
        m_button->setEnabled(true);
}

void SaveSlotPanel::showEmpty()
{
    if (m_panel != nullptr)
        m_panel->setVisible(false);
    // An empty slot can still be saved to, so its button is disabled only in load mode.
    if (m_mode == kLoadMode && m_button != nullptr)
        m_button->setEnabled(false);
}

// Only stores the references: the derived constructors call `fillSlots` themselves, since each has
// its own mode.
SaveSlotsController::SaveSlotsController(ax::Node* root, scripting::CommandManager& commands, core::Session& game,
    menuui::WindowManager& windows, components::BlueprintManager& blueprints,
    const staticmodel::CampaignList& campaigns, staticmodel::SideSpecList& sides)
    : m_root(root)
    , m_commands(commands)
    , m_game(game)
    , m_windows(windows)
    , m_blueprints(blueprints)
    , m_campaigns(campaigns)
    , m_sides(sides)
    , m_labelWord("Local")
{
}

void SaveSlotsController::fillSlots(int32_t mode)
{
    for (uint32_t n = 1; n <= kSlots; ++n) {
        if (ax::ui::Button* cloud = menuui::findChildButton(m_root, "buttonCloud" + std::to_string(n)))
            cloud->setVisible(false);
        if (ax::ui::Text* cloud = menuui::findChildText(m_root, "textCloud" + std::to_string(n)))
            cloud->setVisible(false);
    }
    m_panels.reserve(kSlots);
    for (uint32_t n = 1; n <= kSlots; ++n) {
        m_panels.emplace_back(m_root, mode, n, m_sides);
        SaveSlotPanel& panel = m_panels.back();
        ax::ui::Text* label = menuui::findChildText(m_root, "textLocal" + std::to_string(n));
        // In save mode a slot without a label is passed over before its file is looked at; in load
        // mode the label is optional and the panel is filled regardless.
        if (label == nullptr && mode == SaveSlotPanel::kSaveMode)
            continue;
        const std::string word = m_labelWord + " " + std::to_string(n);
        const std::string file = localSlotFileName(n);
        if (!state::savedGameExists(file)) {
            if (label != nullptr)
                label->setString(word);
            panel.showEmpty();
            continue;
        }
        // An unreadable file is only logged. The slot is still filled, with whatever the details
        // hold.
        staticmodel::ScenarioDetails details(state::savedGamePath(file), m_campaigns);
        if (details.sideCodes().empty())
            logger_log(LOGGER_WARNING, "Save slot %u: '%s' holds no saved game that can be read", n, file.c_str());
        std::string subtitle;
        // The title and campaign come from the scenario the battle started from, when the saved
        // game names one. This must run before the battle record is applied below, because the
        // record has the last word on the campaign.
        if (!details.originalState().empty()) {
            const staticmodel::ScenarioDetails start(details.originalState(), m_campaigns);
            details.setTitle(start.title());
            details.setOriginalState(start.originalState());
            details.setCampaign(start.campaign());
            subtitle = start.title();
        }
        // A saved game that records its kind is a campaign's battle only when it was started in one.
        if (details.hasBattleRecord())
            details.setCampaign(details.battleKind() == core::battlekind::kCampaign
                    ? m_campaigns.findByUniqueId(details.battleCampaignId())
                    : nullptr);
        // A complete panel has its own title line, so the label reads "Local 2". Otherwise the
        // starting scenario's title goes on a second line of the label.
        if (label != nullptr)
            label->setString(panel.isComplete() ? word : word + "\n" + subtitle);
        panel.showDetails(details);
    }
}

SaveGameController::SaveGameController(ax::Node* root, scripting::CommandManager& commands, core::Session& game,
    menuui::WindowManager& windows, components::BlueprintManager& blueprints,
    const staticmodel::CampaignList& campaigns, staticmodel::SideSpecList& sides, const staticmodel::Mod& mod)
    : SaveSlotsController(root, commands, game, windows, blueprints, campaigns, sides)
    , m_mod(mod)
{
    m_commands.registerCommand("saveGameCloud", [](uint32_t) {}, "", this);
    m_commands.registerCommand("saveGameLocal", [this](uint32_t slot) { saveGameLocal(slot); }, "", this);
    m_commands.registerCommand("confirmOverwrite", [this] { confirmOverwrite(); }, "", this);
    m_commands.registerCommand("cancelOverwrite", [this] { cancelOverwrite(); }, "", this);
    m_confirmPanel = menuui::findChildByName(m_root, "confirmOverwritePanel");
    m_confirmText = menuui::findChildText(m_root, "confirmOverwriteText");
    // Hidden until `saveGameLocal` has a question to ask.
    if (m_confirmPanel != nullptr)
        m_confirmPanel->setVisible(false);
    fillSlots(SaveSlotPanel::kSaveMode);
}

SaveGameController::~SaveGameController() = default;

// Saves at once or asks first. For an occupied slot 2 the first call stores 2 in `m_askedSlot`,
// shows the question and returns; `confirmOverwrite` then sets `m_overwriteSlot` to 2 and calls
// again, and this time the test lets it through.
void SaveGameController::saveGameLocal(uint32_t slot)
{
    const std::string file = localSlotFileName(slot);
    // A slot that holds a saved game is written over only when the player said so.
    if (slot != m_overwriteSlot && state::savedGameExists(file) && m_confirmPanel != nullptr) {
        m_askedSlot = slot;
        if (m_confirmText != nullptr)
            m_confirmText->setString(vdl::utils::translate("Local") + std::string(" ") + std::to_string(slot) + " " +
                vdl::utils::translate("holds a saved game.") + "\n" + vdl::utils::translate("Save over it?"));
        m_confirmPanel->setVisible(true);
        return;
    }
    // The player's consent is good for one attempt. It is cleared before saving, so a failed save
    // asks again as well.
    m_overwriteSlot = 0;
    if (m_game.saveGame(file) == core::Session::SaveOutcome::NotSaved) {
        // Closing as if it had worked would lose the player's game without a word.
        logger_log(LOGGER_WARNING, "Save: '%s' was not written", file.c_str());
        // The save window stays open behind the message, so the player can try another slot.
        MessageController::showMessage(
            m_windows, std::string(vdl::utils::translate(core::Session::kSaveRefused)) + "\n" + m_game.saveProblem());
        return;
    }
    // Read before the window goes with this controller.
    const bool waiting = m_game.hasPendingSave();
    menuui::WindowManager& windows = m_windows;
    // The menu's name needs `m_mod`, so it is worked out while this controller still exists. From
    // the first close on, only locals and the parameter are used.
    const std::string menu = staticmodel::battleMenuWindow(m_mod, false);
    windows.closeWindow(staticmodel::window::kSaveGame);
    windows.closeWindow(menu);
    // Back on the map, the player learns that the game is kept.
    MessageController::showMessage(windows, vdl::utils::translate(waiting ? kSaveWaitingText : kSavedText) +
        std::string(" ") + std::to_string(slot) + ".");
}

void SaveGameController::confirmOverwrite()
{
    // Copied first, because `cancelOverwrite` resets the asked slot to 0 while hiding the
    // question.
    const uint32_t slot = m_askedSlot;
    cancelOverwrite();
    // A confirmation with no question pending does nothing.
    if (slot == 0)
        return;
    m_overwriteSlot = slot;
    saveGameLocal(slot);
}

void SaveGameController::cancelOverwrite()
{
    // Forgetting the slot makes a later confirmation harmless until a new question is asked.
    m_askedSlot = 0;
    if (m_confirmPanel != nullptr)
        m_confirmPanel->setVisible(false);
}

LoadGameController::LoadGameController(ax::Node* root, scripting::CommandManager& commands, core::Session& game,
    menuui::WindowManager& windows, components::BlueprintManager& blueprints,
    const staticmodel::CampaignList& campaigns, staticmodel::SideSpecList& sides)
    : SaveSlotsController(root, commands, game, windows, blueprints, campaigns, sides)
{
    m_commands.registerCommand("loadGameCloud", [](uint32_t) {}, "", this);
    m_commands.registerCommand("loadGameLocal", [this](uint32_t slot) { loadGameLocal(slot); }, "", this);
    fillSlots(SaveSlotPanel::kLoadMode);
}

LoadGameController::~LoadGameController() = default;

void LoadGameController::loadGameLocal(uint32_t slot)
{
    const std::string file = localSlotFileName(slot);
    // Stops before the session is asked to load, so a missing file leaves the current game as it
    // is. Empty slots have their buttons disabled, but the command checks for itself.
    if (!state::savedGameExists(file)) {
        logger_log(LOGGER_WARNING, "Load: '%s' does not exist", file.c_str());
        return;
    }
    // The completion may come after this window has gone: it holds the window manager only.
    menuui::WindowManager& windows = m_windows;
    m_game.loadSavedGame(file, [&windows](bool ok) { windows.showWindowUnlessLoaded(staticmodel::window::kLoadGame, ok); });
}

} // namespace wincontrollers
