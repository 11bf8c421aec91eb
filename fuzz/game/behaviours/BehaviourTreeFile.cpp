// Fuzzes the behaviour-tree files of a mod (data/behaviours/<name>.json): any text must give a
// tree or a logged refusal, never a crash. Each input is written to a file in a private
// resource folder, read through the tree library as a unit's tree is.
#include "../../FuzzFiles.h"
#include "../../QuietFuzzing.h"

#include "../../../tests/support/NodeServiceStandIns.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "core/Config.h"
#include "platform/FileUtils.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpecList.h"
#include "utils/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// What the library builds nodes with: an empty store and a mod of defaults (the private folder
// holds no mod file). No node is ticked here.
struct TreeServices {
    explicit TreeServices(const std::string& settings)
        : config(settings)
        , mod(sides, staticmodel::ArtDefinition::Standard, config, 1.0f, 1.0f)
        , standIns(mod)
    {
    }

    staticmodel::SideSpecList sides;
    core::Config config;
    staticmodel::Mod mod;
    vdl::test::DetachedNodeServices standIns;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        logger_setLevel(LOGGER_FATAL + 1);
        const std::string root = vdl::fuzz::privateFolder("behaviours");
        std::filesystem::create_directories(root + "data/behaviours");
        std::filesystem::create_directories(root + "settings");
        // Read before the file utilities are first made.
        setenv("VANDREL_RESOURCE_DIR", root.c_str(), 1);
        return root + "data/behaviours/";
    }();
    static TreeServices services(folder + "../../settings/");
    vdl::fuzz::writeWholeFile(folder + "tree.json", data, size);
    behaviours::BehaviourTreeLibrary library(services.standIns.services());
    (void)library.getTree("tree");
    // The file utilities remember where a name resolved; the next input starts afresh.
    ax::FileUtils::getInstance()->purgeCachedEntries();
    return 0;
}
