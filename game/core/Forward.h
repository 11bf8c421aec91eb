// Forward declarations of the settings and the player roster, for the headers of other libraries
// that only name them.
#pragma once

namespace core {
class AccelerationControl;
class Config;
class PlayerFolder;
class PlayerRoster;
} // namespace core
