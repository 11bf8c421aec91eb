// The battle screen's default keyboard shortcuts for a mod: the list the key descriptions fall
// back on under the setting prefixes "bind-ingame " and "bind-ingame-alternate ", and that the
// keyboard settings screen searches by label.
#pragma once

#include "gameui/common/Forward.h"

#include "menuui/KeyDescriptions.h"

#include <string_view>
#include <vector>

namespace gameui {

// primaryDefault, alternateDefault (0: none), command (empty for pans), name (the label) and
// actionId (a `PanAction`: none for commands).
using InGameKeyBinding = vdl::utils::ConfigurableKey;

inline constexpr const char* kInGameBindingPrefix = "bind-ingame ";
inline constexpr const char* kInGameAlternateBindingPrefix = "bind-ingame-alternate ";

// The default list, in its fixed order, without the rows the mod's era leaves out.
std::vector<InGameKeyBinding> defaultInGameKeyBindings(const staticmodel::Mod& mod);

// The first record whose label is exactly `label`; null when none.
const InGameKeyBinding* findPairBySecond(const std::vector<InGameKeyBinding>& bindings, std::string_view label);

} // namespace gameui
