// Makes the disk look full to this process for the lifetime of the object: a write that would
// make any regular file longer than `room` bytes fails (the file size limit drops to `room`, and
// the signal that would end the process for it is ignored). Creating, renaming and removing files
// still work, as they mostly do on a full disk; pipes and terminals are not affected.
#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>

namespace vdl::test {

class FullDisk {
public:
    explicit FullDisk(rlim_t room = 0)
    {
        if (::getrlimit(RLIMIT_FSIZE, &m_limit) != 0)
            std::abort();
        rlimit full = m_limit;
        full.rlim_cur = room;
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        if (::setrlimit(RLIMIT_FSIZE, &full) != 0)
            std::abort();
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_signal);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit m_limit {};
    void (*m_signal)(int) = nullptr;
};

} // namespace vdl::test
