// The sample mod's layout of a window as XML text, for tests that compile it into their own folder.
#pragma once

#include "utils/Files.h"

#include <fstream>
#include <sstream>
#include <string>

namespace wincontrollerstest {

inline std::string sampleLayoutXml(const std::string& window)
{
    std::ifstream in(vdl::utils::getExecutableDirectory() + "data/ui/" + window + ".lyd");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace wincontrollerstest
