/*
 * Checks that passwords are kept apart by user, that nothing is kept or logged without a session
 * bus, and that the real secret service gives a password back. The last check has two halves:
 * PrivateSecretService starts this program again on a private bus, and SecretServiceStore does the
 * work there. One environment variable links them, since it carries the password and its presence
 * tells each half whether it is inside.
 */
#include "net/PasswordStore.h"

#include "core/Config.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <random>

namespace {

using vdl::utils::PasswordStore;

TEST(PasswordStore, KeepsOnePasswordPerUserAndNoneForOthers)
{
    vdl::test::TempFolder settings;
    core::Config config(settings.path());
    PasswordStore store(config, std::make_unique<vdl::utils::MemoryPasswordBackend>());
    store.setPassword("anna", "first");
    // The second password replaces the first.
    store.setPassword("anna", "second");
    store.setPassword("ben", "other");
    EXPECT_EQ(store.getPassword("anna"), "second");
    EXPECT_EQ(store.getPassword("ben"), "other");
    EXPECT_EQ(store.getPassword("carl"), "");
}

TEST(PasswordStore, WithoutASessionBusNothingIsKept)
{
    vdl::test::ScopedEnvironment environment;
    // Both are removed because a session bus can be found through either: by its address or by its
    // socket in the runtime folder.
    environment.unset("DBUS_SESSION_BUS_ADDRESS");
    environment.unset("XDG_RUNTIME_DIR");
    vdl::test::LogCapture log;
    vdl::test::TempFolder settings;
    core::Config config(settings.path());
    PasswordStore store(config);
    store.setPassword("anna", "secret-never-kept");
    EXPECT_EQ(store.getPassword("anna"), "");
    // Storing and reading both meet the missing service, yet it is logged once.
    EXPECT_EQ(log.count("info: PasswordStore: no secret service in this session; the password is not kept"), 1u);
    EXPECT_FALSE(log.contains("secret-never-kept"));
}

// The real secret service: this program runs itself again inside a private message bus with a
// keyring daemon of its own (home and runtime folders in a temporary folder), where the case
// below stores and reads back a password.
constexpr const char* kInsideSession = "VANDREL_KEYRING_SESSION";

TEST(SecretServiceStore, KeepsAndReadsBackThePassword)
{
    if (std::getenv(kInsideSession) == nullptr)
        GTEST_SKIP() << "runs inside the private session of PrivateSecretService";
    vdl::test::TempFolder settings;
    core::Config config(settings.path());
    PasswordStore store(config);
    const std::string password = std::getenv(kInsideSession);
    store.setPassword("anna", password);
    EXPECT_EQ(store.getPassword("anna"), password);
    EXPECT_EQ(store.getPassword("ben"), "");
    PasswordStore later(config);
    EXPECT_EQ(later.getPassword("anna"), password) << "kept by the service, not by the object";
}

TEST(PrivateSecretService, RunsTheRealStore)
{
    if (std::getenv(kInsideSession) != nullptr)
        GTEST_SKIP() << "already inside";
    for (const char* tool : {"/usr/bin/dbus-run-session", "/usr/bin/gnome-keyring-daemon"})
        if (!std::filesystem::exists(tool))
            GTEST_SKIP() << tool << " is not installed";
    vdl::test::TempFolder home;
    std::filesystem::create_directories(home.path() + "run");
    std::filesystem::permissions(home.path() + "run", std::filesystem::perms::owner_all);
    std::mt19937_64 random(std::random_device{}());
    // Letters and digits only, so the shell command needs no quotes around it.
    const std::string password = "pw" + std::to_string(random());
    // Resolved here because in the shell /proc/self would be another process.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // env -i keeps the caller's own bus and keyring out. The keyring is unlocked before exec
    // replaces the shell with this program, whose path arrives as $0.
    const std::string command = "env -i PATH=/usr/bin:/bin HOME='" + home.path() + "' XDG_RUNTIME_DIR='" + home.path() +
        "run' " + kInsideSession + "=" + password +
        " dbus-run-session -- sh -c 'printf unlock | gnome-keyring-daemon --unlock --components=secrets >/dev/null "
        "&& exec \"$0\" --gtest_filter=SecretServiceStore.* --gtest_brief=1' '" + self + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // The exit status means something only after a normal exit.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
