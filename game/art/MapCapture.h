// The map-image capture. Writing images of the whole map is a tool of the device build; here its
// operations exist for their callers and do nothing.
#pragma once

#include <string>

namespace staticmodel {
class World;
}

namespace art {

class MapCapture {
public:
    // The test command "mapImage": no image is written.
    void mapImage(const std::string& /*path*/) {}
    void scenarioLoaded(const staticmodel::World& /*world*/) {}
    void scenarioClosed() {}
};

} // namespace art
