/*
 * Holds the battle screen's default key bindings as one constant table and turns it into a list
 * for the loaded mod. Each row pairs one or two keys with either a script command or a pan number,
 * and its era rule is checked against the mod before the row is copied. The list keeps the table's
 * order, and a binding can then be looked up by its label.
 */
#include "gameui/InGameKeyBindings.h"

#include "staticmodel/Mod.h"

namespace gameui {

namespace in_game_key_bindings {

// The two restricted values are opposites: where a row with one is kept, a row with the other is
// dropped.
enum class EraRule { All, NotSpaceOrModern, SpaceOrModernOnly };

// A row has either a command or a non-zero pan. An `alternate` of 0 means the row gives no second
// key.
struct Row {
    const char* label;
    int32_t primary;
    int32_t alternate;
    const char* command; // null for pan rows
    int32_t pan;
    EraRule era;
};

// Key codes are the engine's (menuui::KeyMap names them).
constexpr Row kRows[] = {
    {"End Turn", 164, 0, "endTurn();", 0, EraRule::All},
    {"Menu", 6, 0, "showMainMenu();", 0, EraRule::All},
    {"Select Next Unit", 59, 0, "selectNextEntity();", 0, EraRule::All},
    {"Confirm Combat", 128, 0, "combatConfirm();", 0, EraRule::All},
    {"Cancel", 7, 0, "cancel();", 0, EraRule::All},
    {"Toggle Combat Analysis", 126, 0, "toggleSetting(\"combat-analysis-enabled\");", 0, EraRule::All},
    {"Selected Unit Info", 132, 0, "selectedUnitInfo();", 0, EraRule::NotSpaceOrModern},
    {"Mount/Dismount", 129, 0, "changeFormation();", 0, EraRule::All},
    {"Pan Up", 146, 28, nullptr, 1, EraRule::All},
    {"Pan Left", 124, 26, nullptr, 3, EraRule::All},
    {"Pan Down", 142, 29, nullptr, 2, EraRule::All},
    {"Pan Right", 127, 27, nullptr, 4, EraRule::All},
    {"Zoom In", 89, 0, "zoomIn();", 0, EraRule::All},
    {"Zoom Out", 73, 0, "zoomOut();", 0, EraRule::All},
    {"Face Anti-Clockwise", 72, 0, "faceSnapping(-60.0);", 0, EraRule::SpaceOrModernOnly},
    {"Face Clockwise", 74, 0, "faceSnapping(60.0);", 0, EraRule::SpaceOrModernOnly},
};

} // namespace in_game_key_bindings

std::vector<InGameKeyBinding> defaultInGameKeyBindings(const staticmodel::Mod& mod)
{
    using namespace in_game_key_bindings;
    const bool spaceOrModern = mod.getEra() == staticmodel::Era::Space || mod.getEra() == staticmodel::Era::Modern;
    std::vector<InGameKeyBinding> bindings;
    for (const Row& row : kRows) {
        // In a Space or Modern mod "Selected Unit Info" is skipped, which leaves 15 of the 16
        // rows; in other eras the two facing rows go, which leaves 14.
        if ((row.era == EraRule::NotSpaceOrModern && spaceOrModern) ||
            (row.era == EraRule::SpaceOrModernOnly && !spaceOrModern))
            continue;
        InGameKeyBinding binding;
        binding.primaryDefault = row.primary;
        binding.alternateDefault = row.alternate;
        // Pan rows end up with an empty command, not a null one, and are told apart by `actionId`.
        binding.command = row.command != nullptr ? row.command : "";
        binding.name = row.label;
        binding.actionId = row.pan;
        bindings.push_back(std::move(binding));
    }
    return bindings;
}

// The match is exact, case included, and the first one wins; null when there is none. The pointer
// leads into `bindings`, so it must not be used after that vector changes or goes.
const InGameKeyBinding* findPairBySecond(const std::vector<InGameKeyBinding>& bindings, std::string_view label)
{
    for (const InGameKeyBinding& binding : bindings)
        if (binding.name == label)
            return &binding;
    return nullptr;
}

} // namespace gameui
