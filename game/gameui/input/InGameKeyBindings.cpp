/*
 * Turns one fixed table of shortcuts into the default key bindings for a mod.
 * defaultInGameKeyBindings walks the table in order, skips rows whose era rule conflicts with the
 * mod's era and copies the others into records; findPairBySecond then searches such a list by
 * label. A row carries either a command string or a pan direction, not both. Nothing is kept
 * between calls, so each call builds a new list.
 */
#include "gameui/input/InGameKeyBindings.h"

#include "gameui/input/MapInputPort.h"
#include "staticmodel/Mod.h"

namespace gameui {

namespace in_game_key_bindings {

enum class EraRule { All, NotSpaceOrModern, SpaceOrModernOnly };

struct Row {
    const char* label;
    int32_t primary;
    int32_t alternate;
    const char* command; // null for pan rows
    PanAction pan;
    EraRule era;
};

// Key codes are the engine's (menuui::KeyMap names them).
constexpr Row kRows[] = {
    {"End Turn", 164, 0, "endTurn();", PanAction::None, EraRule::All},
    {"Menu", 6, 0, "showMainMenu();", PanAction::None, EraRule::All},
    {"Select Next Unit", 59, 0, "selectNextEntity();", PanAction::None, EraRule::All},
    {"Confirm Combat", 128, 0, "combatConfirm();", PanAction::None, EraRule::All},
    {"Cancel", 7, 0, "cancel();", PanAction::None, EraRule::All},
    {"Toggle Combat Analysis", 126, 0, "toggleSetting(\"combat-analysis-enabled\");", PanAction::None, EraRule::All},
    {"Selected Unit Info", 132, 0, "selectedUnitInfo();", PanAction::None, EraRule::NotSpaceOrModern},
    {"Mount/Dismount", 129, 0, "changeFormation();", PanAction::None, EraRule::All},
    {"Pan Up", 146, 28, nullptr, PanAction::Up, EraRule::All},
    {"Pan Left", 124, 26, nullptr, PanAction::Left, EraRule::All},
    {"Pan Down", 142, 29, nullptr, PanAction::Down, EraRule::All},
    {"Pan Right", 127, 27, nullptr, PanAction::Right, EraRule::All},
    {"Zoom In", 89, 0, "zoomIn();", PanAction::None, EraRule::All},
    {"Zoom Out", 73, 0, "zoomOut();", PanAction::None, EraRule::All},
    {"Face Anti-Clockwise", 72, 0, "faceSnapping(-60.0);", PanAction::None, EraRule::SpaceOrModernOnly},
    {"Face Clockwise", 74, 0, "faceSnapping(60.0);", PanAction::None, EraRule::SpaceOrModernOnly},
};

} // namespace in_game_key_bindings

std::vector<InGameKeyBinding> defaultInGameKeyBindings(const staticmodel::Mod& mod)
{
    using namespace in_game_key_bindings;
    const bool spaceOrModern = mod.getEra() == staticmodel::Era::Space || mod.getEra() == staticmodel::Era::Modern;
    std::vector<InGameKeyBinding> bindings;
    for (const Row& row : kRows) {
        // A Space or Modern mod loses "Selected Unit Info" and gets 15 of the 16 rows; a mod of
        // another era loses the two facing rows and gets 14.
        if ((row.era == EraRule::NotSpaceOrModern && spaceOrModern) ||
            (row.era == EraRule::SpaceOrModernOnly && !spaceOrModern))
            continue;
        InGameKeyBinding binding;
        binding.primaryDefault = row.primary;
        binding.alternateDefault = row.alternate;
        // Pan rows hold a null command; the empty string keeps that null out of the record.
        binding.command = row.command != nullptr ? row.command : "";
        binding.name = row.label;
        // Pan rows give 1 to 4 and command rows 0, so a non-zero id marks a pan.
        binding.actionId = static_cast<int32_t>(row.pan);
        bindings.push_back(std::move(binding));
    }
    return bindings;
}

// The result points into the caller's vector, so it is valid only until that vector changes or is
// destroyed.
const InGameKeyBinding* findPairBySecond(const std::vector<InGameKeyBinding>& bindings, std::string_view label)
{
    for (const InGameKeyBinding& binding : bindings)
        if (binding.name == label)
            return &binding;
    return nullptr;
}

} // namespace gameui
