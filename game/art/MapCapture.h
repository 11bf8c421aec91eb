// The map-image capture. Writing images of the whole map is a tool of the device build; here its
// operations exist for their callers and do nothing.
#pragma once

#include "staticmodel/Forward.h"

#include <string>

namespace art {

class MapCapture {
public:
    // The test command "mapImage": no image is written.
    void mapImage(const std::string& /*path*/) {}
    void scenarioLoaded(const staticmodel::World& /*world*/) {}
    void scenarioClosed() {}
};

} // namespace art
