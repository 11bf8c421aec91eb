// The sample mod's layout of a window as XML text, for tests that compile it into their own folder.
#pragma once

#include "base/Director.h"
#include "utils/Files.h"
#include "wrappers/WHttpClient.h"

#include <chrono>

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

// Lets every answer of the process's HTTP client reach its frame while the test's service and
// director are still there.
inline void deliverHttpAnswers()
{
    wrappers::WHttpClient* http = wrappers::WHttpClient::getInstance();
    for (int i = 0; i < 4; ++i) {
        http->waitUntil([http] { return http->transfersInFlight() == 0; }, std::chrono::seconds(30));
        ax::Director::getInstance()->mainLoop(0.016f);
    }
}

} // namespace wincontrollerstest
