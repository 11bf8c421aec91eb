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

// The process's HTTP client hands its answers to this test's director (it keeps the last one it
// was given, which an earlier test may have ended).
inline void answerHttpInThisDirector()
{
    wrappers::WHttpClient::getInstance()->setScheduler(ax::Director::getInstance()->getScheduler());
}

// Lets every answer of the process's HTTP client reach its frame before the test's director goes:
// an answer queued for a director that is gone would be handed out in place of a later test's.
inline void deliverHttpAnswers()
{
    wrappers::WHttpClient* http = wrappers::WHttpClient::getInstance();
    for (int i = 0; i < 4; ++i) {
        http->waitUntil([http] { return http->transfersInFlight() == 0; }, std::chrono::seconds(30));
        ax::Director::getInstance()->mainLoop(0.016f);
    }
}

} // namespace wincontrollerstest
