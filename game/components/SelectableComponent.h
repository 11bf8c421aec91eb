// The entity can be selected: its display name and its help entry (the Selectable component).
#pragma once

#include "components/Component.h"
#include "utils/StringPool.h"

#include <string>

namespace components {

class SelectableComponent final : public Component {
public:
    static constexpr ComponentType kType = ComponentType::Selectable;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Compares the text of `name` and the identity of `help`.
    bool equals(const Component& other) const override;

    std::string name;                              // "name": shown for the selected entity
    vdl::utils::StringPool::Handle help = nullptr; // "help": the help entry, none when empty
};

} // namespace components
