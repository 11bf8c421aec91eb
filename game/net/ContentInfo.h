// What the local game content is, for the web service and an external launcher: the scenario
// details (every scenario the mod offers, and those the service knew before that it no longer
// offers, marked inactive) and the Force Builder details (the data packs' Force Builder
// scenarios, the eras and the nations), both as JSON texts indented by four blanks; and the
// local data hash sent when this build's version is added to the service, built once.
//
// Lists of folders are read in name order, so the texts repeat from run to run.
#pragma once

#include "staticmodel/Forward.h"

#include <memory>
#include <string>

namespace net {

class ContentHash;

class ContentInfo {
public:
    // `dataFolder`: where the base file "content-info-<product>-base.json" is read (the writable
    // data folder when empty). Scenario and data files are read below the executable's folder.
    ContentInfo(const staticmodel::Mod& mod, staticmodel::SideSpecList& sides, std::string dataFolder = std::string());
    ~ContentInfo();
    ContentInfo(const ContentInfo&) = delete;
    ContentInfo& operator=(const ContentInfo&) = delete;

    std::string getScenarioDetailsJson();
    std::string getForceBuilderDetailsJson();
    // Built on the first call and kept for the run.
    ContentHash& getLocalContentHash();

private:
    const staticmodel::Mod& m_mod;
    staticmodel::SideSpecList& m_sides;
    std::string m_dataFolder;
    std::unique_ptr<ContentHash> m_localHash;
};

} // namespace net
