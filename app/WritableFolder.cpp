/*
 * Makes two passes, over the folder itself and then over its "savedgames/", and looks for battle
 * logs only in the first. A file is picked by its name, then the kernel is asked whether the
 * process named there still exists or whether the file's lock can be taken. Without a clear answer
 * the file stays.
 */
#include "WritableFolder.h"

#include "utils/Files.h"
#include "utils/Log.h"
#include "utils/Strings.h"

#include <cerrno>
#include <limits>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace writable_folder {

// The process of a temporary file "<name>.tmp-PID" or "<name>.tmp-PID-N"; 0 for any other name.
pid_t temporaryFileProcess(const std::string& name)
{
    const size_t at = name.rfind(".tmp-");
    if (at == std::string::npos)
        return 0;
    const std::string tail = name.substr(at + 5);
    const size_t dash = tail.find('-');
    // "a.json.tmp-812-3" gives "812" and "3"; with no dash the whole tail is the pid, and the
    // counter "0" passes the digit check.
    const std::string pid = tail.substr(0, dash);
    const std::string counter = dash == std::string::npos ? std::string("0") : tail.substr(dash + 1);
    const auto digits = [](const std::string& text) {
        // At most ten digits, so std::stoll below cannot overflow and throw.
        return !text.empty() && text.size() <= 10 && text.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(pid) || !digits(counter))
        return 0;
    const long long value = std::stoll(pid);
    return value > 0 && value <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(value) : 0;
}

bool processIsGone(pid_t pid)
{
    // Signal 0 delivers nothing and only tests existence. EPERM means a live process of another
    // user, so ESRCH alone counts as gone.
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Whether nobody holds the battle log open for writing (its writer keeps it locked).
bool nobodyWrites(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // A log that cannot be opened counts as being written and is kept.
    if (fd < 0)
        return false;
    // LOCK_NB fails at once instead of waiting for the writer; the close drops a lock gained here.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

void tidy(const std::string& folder, bool battleLogs)
{
    for (const vdl::utils::DirectoryEntry& entry : vdl::utils::listDirectory(folder)) {
        if (entry.isFolder)
            continue;
        const std::string path = folder + entry.name;
        const pid_t writer = temporaryFileProcess(entry.name);
        if (writer > 0 && processIsGone(writer)) {
            if (::unlink(path.c_str()) == 0)
                logger_log(LOGGER_INFO, "Removed '%s', left by a write that did not finish", path.c_str());
        } else if (battleLogs && vdl::utils::startsWith(entry.name, "gamelog-") &&
                   vdl::utils::endsWith(entry.name, ".json") && nobodyWrites(path)) {
            if (::unlink(path.c_str()) == 0)
                logger_log(LOGGER_INFO, "Removed the battle log '%s', left unfinished by a run that ended abruptly",
                    path.c_str());
        }
    }
}

} // namespace writable_folder

void tidyWritableFolder(const std::string& libraryFolder)
{
    if (libraryFolder.empty())
        return;
    // Paths are joined by plain concatenation, so the folder must end in a slash.
    const std::string folder = libraryFolder.back() == '/' ? libraryFolder : libraryFolder + "/";
    writable_folder::tidy(folder, true);
    writable_folder::tidy(folder + "savedgames/", false);
}
