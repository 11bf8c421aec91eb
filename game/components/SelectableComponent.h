// The entity can be selected: its display name and its help entry (the Selectable component).
#pragma once

#include "components/KeyedComponent.h"
#include "utils/StringPool.h"

#include <string>

namespace components {

class SelectableComponent final : public keyed::KeyedComponent<SelectableComponent, ComponentType::Selectable> {
public:
    // "name" always, "help" when set and not empty; compares the text of `name` and the identity of `help`.
    static const keyed::Table<SelectableComponent>& keys();

    std::string name;                              // "name": shown for the selected entity
    vdl::utils::StringPool::Handle help = nullptr; // "help": the help entry; none when empty
};

} // namespace components
