// One model specification of the mod ("data/models/<name>.json"): what the art of an animated
// model is called. The presentation reads further keys as it needs them.
#pragma once

#include <string>

namespace staticmodel {

struct ModelSpec {
    std::string name; // the file name without folder and extension
};

} // namespace staticmodel
