// Fuzzes the web service's answers: any body, however damaged, must give the operations' readers
// a value or none and never crash: the envelope, the log-in, users, version checksums and a
// synced-file listing all read from it.
#include "../../QuietFuzzing.h"

#include "net/Answers.h"
#include "net/PlayerList.h"
#include "utils/Log.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        logger_setLevel(LOGGER_FATAL + 1);
        return true;
    }();
    (void)quiet;
    net::ServiceAnswer answer;
    net::parseServiceAnswer(data, size, "fuzz", answer);
    const net::LogInAnswer logIn = net::readLogInAnswer(answer.value, answer.result);
    (void)logIn;
    if (answer.value) {
        net::PlayerList players;
        net::readUsers(*answer.value, players);
        std::unordered_map<std::string, uint64_t> checks;
        net::readVersionChecks(*answer.value, checks);
    }
    net::SyncedFileMap files;
    net::readSyncedFileListing(answer.value, files);
    return 0;
}
