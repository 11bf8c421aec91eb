// The first problem the game logs while one is watched: the line that names the file and the
// reason when a mod, a scenario or a saved game does not load, for a one-line message to the user.
// Watchers nest: each hands every line on to the one it replaced.
#pragma once

#include <algorithm>
#include <string>

#include "utils/Log.h"

namespace vdl::utils {

class FirstProblem {
public:
    FirstProblem() { m_previous = logger_setWatcher(LoggerWatcher{&FirstProblem::hear, this}); }
    ~FirstProblem() { logger_setWatcher(m_previous); }
    FirstProblem(const FirstProblem&) = delete;
    FirstProblem& operator=(const FirstProblem&) = delete;

    // The first message logged at error or above, else the first at warning, empty when none was:
    // a load that fails logs its reason as an error, and the notes logged before it (a warning about
    // data still read) are not that reason. A message of several lines (the script reader's: what
    // failed, the file, then where and why) is joined into one, up to its first blank line (after
    // which come explanations such as the tokens read).
    const std::string& text() const { return m_error.empty() ? m_text : m_error; }

    static std::string oneLine(const std::string& message)
    {
        std::string line;
        size_t start = 0;
        while (start <= message.size()) {
            const size_t end = std::min(message.find('\n', start), message.size());
            if (end == start)
                break;
            if (!line.empty())
                line += line.back() == ':' ? " " : ": ";
            line.append(message, start, end - start);
            start = end + 1;
        }
        return line;
    }

private:
    static void hear(void* context, unsigned level, const char* message, size_t length)
    {
        auto* self = static_cast<FirstProblem*>(context);
        if (self->m_previous.hear != nullptr)
            self->m_previous.hear(self->m_previous.context, level, message, length);
        std::string& kept = level >= LOGGER_ERROR ? self->m_error : self->m_text;
        if (level < LOGGER_WARNING || !kept.empty())
            return;
        kept = oneLine(std::string(message, length));
    }

    LoggerWatcher m_previous;
    std::string m_text;
    std::string m_error;
};

} // namespace vdl::utils
