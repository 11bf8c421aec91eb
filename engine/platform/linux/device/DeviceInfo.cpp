/*
 * Holds the process's one device object, created on first use.
 */
#include "platform/linux/device/DeviceInfo.h"

namespace ax {

DeviceInfo& DeviceInfo::getCurrent() {
  static DeviceInfo device;
  return device;
}

}  // namespace ax
