// Reads and writes Deployment components.
#pragma once

#include "components/DeploymentComponent.h"
#include "components/KeyedFactory.h"

namespace components {

class DeploymentComponentFactory final : public keyed::KeyedFactory<DeploymentComponent> {};

} // namespace components
