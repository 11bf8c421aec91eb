// How and when a unit that is not on the map at the start arrives.
#pragma once

#include "components/KeyedComponent.h"
#include "utils/StringPool.h"

#include <cstdint>

namespace components {

class DeploymentComponent final : public keyed::KeyedComponent<DeploymentComponent, ComponentType::Deployment> {
public:
    // The keys of the saved form, in written order.
    static const keyed::Table<DeploymentComponent>& keys();

    uint32_t cost = 0;             // "c": action points the side needs to deploy it
    uint32_t turn = 0;             // "t": first game turn it may deploy; 0 in the pre-game deployment
    bool mayDeploy = false;        // "md": its arrival roll has succeeded
    bool deployed = false;         // "d"
    int32_t arrivalChance = -1;    // "ra": percent per end of turn; rolled only when above 0
    vdl::utils::StringPool::Handle area = nullptr;            // "ap": deployment area it arrives in
    vdl::utils::StringPool::Handle alternativeArea = nullptr; // "aa"
};

} // namespace components
