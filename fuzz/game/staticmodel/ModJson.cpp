// Fuzz target: data/mod.json over arbitrary text. Any input must give a built or an unbuilt Mod,
// never a crash; every table stays readable either way. The settings, the side cache and the
// file the input is written to are made once; an input costs its write and the Mod it builds.
#include "../../FuzzFiles.h"
#include "../../QuietFuzzing.h"
#include "core/Config.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpecList.h"
#include "utils/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Setup {
    Setup()
        : folder(prepare())
        , file(folder + "mod.json")
        , config(folder)
        , fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644))
    {
        if (fd < 0) {
            std::perror("ModJson fuzz target: mod.json");
            std::abort();
        }
    }
    static std::string prepare()
    {
        setenv("VANDREL_RESOURCE_DIR", VANDREL_SOURCE_DIR, 0);
        logger_setLevel(LOGGER_FATAL);
        return vdl::fuzz::privateFolder("mod");
    }
    // Replaces the file's bytes with the input's, through the descriptor kept open.
    bool write(const uint8_t* data, size_t size) const
    {
        if (::ftruncate(fd, 0) != 0)
            return false;
        size_t done = 0;
        while (done < size) {
            const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    std::string folder;
    std::string file;
    staticmodel::SideSpecList sides;
    core::Config config;
    int fd;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    if (!setup.write(data, size))
        std::abort();
    staticmodel::Mod mod(setup.sides, staticmodel::ArtDefinition::Standard, setup.config, 1.5f, 2.0f, setup.file);
    (void)mod.getCampaignList().size();
    (void)mod.getDetailedViewThreshold();
    return 0;
}
