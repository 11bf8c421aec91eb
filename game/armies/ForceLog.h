#pragma once

#include <cstdint>

namespace armies {

class ArmySpecChoice;

// Where the deployer records each army it deploys: the battle log, which stands above the armies.
class ForceLog {
public:
    virtual void logDeployForce(uint32_t side, const ArmySpecChoice& choice) = 0;

protected:
    ~ForceLog() = default;
};

} // namespace armies
