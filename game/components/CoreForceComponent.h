// Marks a unit of a campaign's core force with the name the campaign keeps it under between
// scenarios.
#pragma once

#include "components/KeyedComponent.h"
#include "utils/StringPool.h"

namespace components {

class CoreForceComponent final : public keyed::KeyedComponent<CoreForceComponent, ComponentType::CoreForce> {
public:
    // The keys of the saved form.
    static const keyed::Table<CoreForceComponent>& keys();

    vdl::utils::StringPool::Handle persistentName = nullptr; // "p"
};

} // namespace components
