// A multiplayer client talking to a fresh fake service, with frames to pump and a capture of the
// log, for the tests of the client's operations.
#pragma once

#include "net/Client.h"
#include "support/FakeService.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vdl::test {

class ClientFixture : public ::testing::Test {
protected:
    static constexpr const char* kProduct = "vandrel-test";

    ClientFixture()
    {
        fake.addUser("anna", "secret", "Anna A.");
        fake.addUser("ben", "hunter2", "Ben B.");
        fake.setVersionChecksum("1.2.3", 77);
        client = std::make_unique<net::Client>(kProduct, vdl::utils::VersionNumber(1, 2, 3));
        client->setVersionsFolder(folder.path() + "versions/");
        client->setDataFolder(folder.path());
    }

    // Logs "anna" in and pumps until the answer; whether it succeeded.
    bool logInAnna()
    {
        bool answered = false;
        bool ok = false;
        client->logIn("anna", "secret", "", client->getVersion(), "",
            [&](bool success, bool, const std::string&, int) {
                answered = true;
                ok = success;
            });
        return pump.runUntil([&] { return answered; }) && ok;
    }

    FakeService fake;
    ScopedServiceAddress address{fake};
    FramePump pump{fake};
    LogCapture log{LOGGER_DEBUG};
    TempFolder folder;
    std::unique_ptr<net::Client> client;
};

} // namespace vdl::test
