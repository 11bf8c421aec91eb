// The window's, sound's, secret store's and network's libraries are opened on first use: a run
// that uses none of them must not map them, since each costs the process milliseconds of the
// loader's work at every start.
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ProgramLibrariesTest, VersionAndAHeadlessBattleMapNoWindowSoundSecretOrNetworkLibrary)
{
    const char* const openedOnFirstUse[] = {"libSDL2-2.0.so.0", "libopenal.so.1", "libasound.so.2", "libsndfile.so.1",
        "libsecret-1.so.0", "libcrypto.so.3", "libcurl.so.4"};
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {"--version", {"--version"}, 0},
        {"a headless battle, stopped after a computer side's first turns",
            {"--startlocal", "scenarios/quatre-bras", "--all-computer", "hard", "--seed", "1", "--max-steps", "1500"}, 3},
    };
    vdl::test::TempFolder home;
    vdl::test::TempFolder streams;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> argv{VANDREL_PROGRAM};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string err;
        // The loader names on standard error every object it maps, linked or opened later.
        const int status = vdl::test::runToEnd(argv,
            {"LD_DEBUG=files", "VANDREL_DOCUMENTS_DIR=" + home.path(), "DISPLAY=", "WAYLAND_DISPLAY="}, err,
            streams.file("out"));
        EXPECT_EQ(status, c.status) << err.substr(err.size() > 4000 ? err.size() - 4000 : 0);
        ASSERT_NE(err.find("file=libc.so.6"), std::string::npos) << "the loader's report is missing";
        for (const char* library : openedOnFirstUse)
            EXPECT_EQ(err.find(std::string("file=") + library), std::string::npos) << library << " was mapped";
    }
}

} // namespace
