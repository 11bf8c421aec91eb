// A side (nation or faction) that scenarios can field ("data/sides/<code>.json").
#pragma once

#include <string>

namespace staticmodel {

struct SideSpec {
    std::string code;
    std::string displayName;
    std::string collective;
    std::string fallbackCode;
};

} // namespace staticmodel
